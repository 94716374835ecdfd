// A vector type derived from VECTORCLASS that records every call made through
// its operation table, then runs the vector type's own operation. Tests use
// it to see which calls an operation makes through the table, and in which
// order; calls made directly do not appear.
#pragma once

#include <string>
#include <vector>

#include "vector_mod.hpp"

// Each override logs its own name first and then runs the base operation. When a base operation
// calls another one on the same object through the table, that inner call lands in an override
// here as well, so its entry follows the outer one.
class RecordingVector : public VECTORCLASS_MOD::VECTORCLASS {
public:
    using VECTORCLASS = VECTORCLASS_MOD::VECTORCLASS;

    // One shared log, so that calls on several vectors appear in one order.
    // Each entry is "<name>.<OPERATION>".
    explicit RecordingVector(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(&log) {}

    // The qualified call bypasses the table. An unqualified one would be dispatched back to this
    // override and recurse without end. The same holds for the overrides below.
    void VECTORASSIGNARRAY(Array1D<const double> a) override { note("VECTORASSIGNARRAY"); VECTORCLASS::VECTORASSIGNARRAY(a); }
    void VECTORASSIGNVECTOR(const VECTORCLASS& o) override { note("VECTORASSIGNVECTOR"); VECTORCLASS::VECTORASSIGNVECTOR(o); }
    void VECTORASSIGNSCALAR(double v) override { note("VECTORASSIGNSCALAR"); VECTORCLASS::VECTORASSIGNSCALAR(v); }
    void ARRAYASSIGNVECTOR(Array1D<double> a) const override { note("ARRAYASSIGNVECTOR"); VECTORCLASS::ARRAYASSIGNVECTOR(a); }
    // The result is a plain VECTORCLASS, not a recording one. If a records and a + b + c is built
    // step by step, the first sum is logged, but the second runs on the plain result and leaves no
    // entry.
    VECTORCLASS VECTORPLUSVECTOR(const VECTORCLASS& o) const override { note("VECTORPLUSVECTOR"); return VECTORCLASS::VECTORPLUSVECTOR(o); }
    VECTORCLASS VECTORMINUSVECTOR(const VECTORCLASS& o) const override { note("VECTORMINUSVECTOR"); return VECTORCLASS::VECTORMINUSVECTOR(o); }
    VECTORCLASS SCALARXVECTOR(double f) const override { note("SCALARXVECTOR"); return VECTORCLASS::SCALARXVECTOR(f); }
    VECTORCLASS VECTORXVECTORVECTOR(const VECTORCLASS& o) const override { note("VECTORXVECTORVECTOR"); return VECTORCLASS::VECTORXVECTORVECTOR(o); }
    double VECTORXVECTORSCALAR(const VECTORCLASS& o) const override { note("VECTORXVECTORSCALAR"); return VECTORCLASS::VECTORXVECTORSCALAR(o); }
    std::int32_t LENGTH() const override { note("LENGTH"); return VECTORCLASS::LENGTH(); }
    VECTORCLASS* APPEND(const VECTORCLASS& o) const override { note("APPEND"); return VECTORCLASS::APPEND(o); }
    void LINK(Array1D<double> a) override { note("LINK"); VECTORCLASS::LINK(a); }
    bool ISEMPTY() const override { note("ISEMPTY"); return VECTORCLASS::ISEMPTY(); }
    VECTORCLASS* SUPPRESSROW(Array1D<const bool> s) const override { note("SUPPRESSROW"); return VECTORCLASS::SUPPRESSROW(s); }
    double VMAX() const override { note("VMAX"); return VECTORCLASS::VMAX(); }
    double VMAXABS(std::int32_t& p) const override { note("VMAXABS"); return VECTORCLASS::VMAXABS(p); }
    void VUNITVECTOR() override { note("VUNITVECTOR"); VECTORCLASS::VUNITVECTOR(); }
    VECTORCLASS VINVSQRT() const override { note("VINVSQRT"); return VECTORCLASS::VINVSQRT(); }
    VECTORCLASS VSQRT() const override { note("VSQRT"); return VECTORCLASS::VSQRT(); }
    VECTORCLASS VPOWX(double e) const override { note("VPOWX"); return VECTORCLASS::VPOWX(e); }
    VECTORCLASS VCOS() const override { note("VCOS"); return VECTORCLASS::VCOS(); }
    VECTORCLASS VSIN() const override { note("VSIN"); return VECTORCLASS::VSIN(); }
    VECTORCLASS VINV() const override { note("VINV"); return VECTORCLASS::VINV(); }
    double VNORM() const override { note("VNORM"); return VECTORCLASS::VNORM(); }
    VECTORCLASS VABS() const override { note("VABS"); return VECTORCLASS::VABS(); }
    Array1D<double> RAW() const override { note("RAW"); return VECTORCLASS::RAW(); }
    // The table has two dispose entries. They are logged under separate names, so a test can tell
    // which of them a caller went through.
    void DISPOSEVECTOR() override { note("DISPOSEVECTOR"); VECTORCLASS::DISPOSEVECTOR(); }
    void DISPOSEVECTOR_AGAIN() override { note("DISPOSEVECTOR_AGAIN"); VECTORCLASS::DISPOSEVECTOR_AGAIN(); }

    const std::string& name() const { return name_; }

private:
    // Const because the const operations log as well: the push changes the shared vector, not this
    // object. For a vector named "a", VNORM adds "a.VNORM".
    void note(const char* operation) const { log_->push_back(name_ + "." + operation); }

    std::string name_;
    // Not owned. The log must outlive the vectors that write to it, since even a const operation
    // appends through this pointer.
    std::vector<std::string>* log_;
};
