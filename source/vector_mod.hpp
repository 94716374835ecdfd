// VECTORCLASS: a vector of doubles numbered from 1.
//
// The one field, M_RAW, refers to the elements. A vector is
//   - empty: M_RAW unset (ISEMPTY true, LENGTH 0);
//   - holding its own array: consecutive doubles the vector type acquired;
//   - linked: a caller's array laid under it by LINK, with the caller's
//     distance between elements; never released by the vector type.
// A vector holding an array of zero elements is not empty. A vector linked
// over elements of its own array (a view or a section of it) keeps that
// array alive, and releases it when it next gives up its array: on
// DISPOSEVECTOR, an assignment of another length, a LINK elsewhere, or its
// end. M_RAW.owned() tells whether a vector holds storage of its own.
// LENGTH ends the run for an M_RAW of more than 2,147,483,647 elements, so
// no operation ever works with a count that does not fit.
//
// The operations form one table, the virtual functions below in their fixed
// order. "Through the table" is a virtual call; where an operation must use
// the vector type's own routine whatever the dynamic type, it calls it
// qualified (VECTORCLASS::...). Vector values are move-only: an operation that
// returns a new vector hands over its array.
//
// Errors end the run: "FATAL.VECT.1" for a scalar assigned to an empty vector,
// "FATAL.VECT.2" for operands of different lengths, a bounds diagnostic for
// an element outside its array, "insufficient virtual memory" for a storage
// request that cannot be met.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "checked_array.hpp"

namespace VECTORCLASS_MOD {

class VECTORCLASS {
public:
    Array1D<double> M_RAW;

    VECTORCLASS() noexcept = default;
    VECTORCLASS(VECTORCLASS&& other) noexcept;
    VECTORCLASS& operator=(VECTORCLASS&& other) noexcept;
    VECTORCLASS(const VECTORCLASS&) = delete;
    VECTORCLASS& operator=(const VECTORCLASS&) = delete;

    // --- The operation table, in its order. ---
    // Assignments.
    virtual void VECTORASSIGNARRAY(Array1D<const double> ARRAY);
    virtual void VECTORASSIGNVECTOR(const VECTORCLASS& OTHER);
    virtual void VECTORASSIGNSCALAR(double VALUE);
    virtual void ARRAYASSIGNVECTOR(Array1D<double> ARRAY) const;
    // Arithmetic; new vectors, except the dot product.
    virtual VECTORCLASS VECTORPLUSVECTOR(const VECTORCLASS& OTHER) const;
    virtual VECTORCLASS VECTORMINUSVECTOR(const VECTORCLASS& OTHER) const;
    virtual VECTORCLASS SCALARXVECTOR(double FACTOR) const;
    virtual VECTORCLASS VECTORXVECTORVECTOR(const VECTORCLASS& OTHER) const;
    virtual double VECTORXVECTORSCALAR(const VECTORCLASS& OTHER) const;
    virtual std::int32_t LENGTH() const;
    // A new vector object holding this vector's elements, then OTHER's.
    virtual VECTORCLASS* APPEND(const VECTORCLASS& OTHER) const;
    virtual void LINK(Array1D<double> ARRAY);
    virtual bool ISEMPTY() const;
    // A new vector object without the elements whose flag is true.
    virtual VECTORCLASS* SUPPRESSROW(Array1D<const bool> SUPPRESS) const;
    virtual double VMAX() const;
    virtual double VMAXABS(std::int32_t& POSITION) const;
    virtual void VUNITVECTOR();
    // Element-wise functions; new vectors.
    virtual VECTORCLASS VINVSQRT() const;
    virtual VECTORCLASS VSQRT() const;
    virtual VECTORCLASS VPOWX(double EXPONENT) const;
    virtual VECTORCLASS VCOS() const;
    virtual VECTORCLASS VSIN() const;
    virtual VECTORCLASS VINV() const;
    virtual double VNORM() const;
    virtual VECTORCLASS VABS() const;
    // A view sharing the vector's array, numbered from 1; unset for an empty vector.
    virtual Array1D<double> RAW() const;
    virtual void DISPOSEVECTOR();
    // The table holds DISPOSEVECTOR a second time; calls use the first entry.
    virtual void DISPOSEVECTOR_AGAIN();
    // --- End of the table. ---

    // Releases the storage of the vector's own that it still holds.
    virtual ~VECTORCLASS();

    // Vector objects come from the toolkit's storage, like their arrays.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p) noexcept;
};

// --- Routines outside the table, called directly. ---

// A new vector object holding max(NELEM, 0) elements, each VALUE.
VECTORCLASS* VECTORCONSTRUCTOR(std::int32_t NELEM, double VALUE);
// Disposes V's array through its table, releases the object, unsets V.
// Does nothing when V is unset.
void DESTROY_VECTOR(VECTORCLASS*& V);

// Owns a vector object handed out by reference and destroys it with
// DESTROY_VECTOR when the owner ends, however that comes about.
struct DestroyVector {
    void operator()(VECTORCLASS* v) const { DESTROY_VECTOR(v); }
};
using VectorObject = std::unique_ptr<VECTORCLASS, DestroyVector>;
// Gives THIS an array of LENGTH(OTHER) elements unless it already has that many.
void VECTORASSIGNMENTLHSPREPROCESSING(VECTORCLASS& THIS, const VECTORCLASS& OTHER);
// Returns only when the two lengths are equal; "FATAL.VECT.2" otherwise.
void VECTORDIMENSIONCHECK(const VECTORCLASS& THIS, const VECTORCLASS& OTHER);
// Scales THIS in place by the reciprocal of its norm.
void NORMALIZE(VECTORCLASS& THIS);

// An array of max(count, 0) uninitialised consecutive doubles, numbered from 1,
// acquired as the vector type acquires its own arrays: a vector holding it
// releases it like any array of its own.
Array1D<double> acquire_vector_array(std::int32_t count);

}  // namespace VECTORCLASS_MOD
