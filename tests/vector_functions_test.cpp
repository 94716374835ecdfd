// Element-wise mathematical functions: VINVSQRT, VSQRT, VPOWX, VCOS, VSIN,
// VINV and VABS.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "recording_vector.hpp"
#include "test_support.hpp"
#include "vector_checks.hpp"
#include "vector_mod.hpp"
#include "vml.hpp"

using namespace VECTORCLASS_MOD;
using namespace test_support;

namespace {

using namespace vector_checks;


// Each operation with the layer function whose values it must give.
struct Function {
    const char* name;
    // The reference to the base type keeps the dynamic type of a RecordingVector passed in, so its
    // calls are still logged; a by-value parameter would lose it.
    VECTORCLASS (*op)(const VECTORCLASS&);
    void (*layer)(std::int32_t, const double*, double*);
};

// The names are also data: LengthGoesThroughTheTable builds its expected log entry from them.
// VPOWX fixes the exponent 3.0 on both sides, and the two must change together.
const Function kFunctions[] = {
    {"VINVSQRT", [](const VECTORCLASS& x) { return x.VINVSQRT(); }, vml::vdInvSqrt},
    {"VSQRT", [](const VECTORCLASS& x) { return x.VSQRT(); }, vml::vdSqrt},
    {"VPOWX", [](const VECTORCLASS& x) { return x.VPOWX(3.0); },
     [](std::int32_t n, const double* a, double* r) { vml::vdPowx(n, a, 3.0, r); }},
    {"VCOS", [](const VECTORCLASS& x) { return x.VCOS(); }, vml::vdCos},
    {"VSIN", [](const VECTORCLASS& x) { return x.VSIN(); }, vml::vdSin},
    {"VINV", [](const VECTORCLASS& x) { return x.VINV(); }, vml::vdInv},
    {"VABS", [](const VECTORCLASS& x) { return x.VABS(); }, vml::vdAbs},
};

// The layer function applied to each element on its own.
std::vector<double> one_by_one(const Function& f, const std::vector<double>& x) {
    std::vector<double> r(x.size());
    // With a count of 1 no value can depend on a neighbour or on its place in the array, which
    // makes this a reference for the call on a whole vector.
    for (std::size_t i = 0; i < x.size(); ++i) f.layer(1, &x[i], &r[i]);
    return r;
}

}  // namespace

TEST(ElementwiseFunctions, QuotedValues) {
    struct Case {
        const char* what;
        VECTORCLASS (*op)(const VECTORCLASS&);
        std::vector<double> x, expected;
    };
    // In the VPOWX extremes, 1e200 squared would be 1e400, above the largest double, hence +inf;
    // 1e-200 squared would be 1e-400, below the smallest subnormal, hence 0.
    const Case cases[] = {
        {"VINVSQRT", [](const VECTORCLASS& x) { return x.VINVSQRT(); }, {4.0, 16.0}, {0.5, 0.25}},
        {"VSQRT", [](const VECTORCLASS& x) { return x.VSQRT(); }, {4.0, 16.0, 0.25}, {2.0, 4.0, 0.5}},
        {"VPOWX 2", [](const VECTORCLASS& x) { return x.VPOWX(2.0); }, {3.0, -2.0}, {9.0, 4.0}},
        {"VPOWX 2, extremes", [](const VECTORCLASS& x) { return x.VPOWX(2.0); }, {1e200, 1e-200, -kInf, kNaN},
         {kInf, 0.0, kInf, kNaN}},
        {"VPOWX 3", [](const VECTORCLASS& x) { return x.VPOWX(3.0); }, {2.0, 0.5}, {8.0, 0.125}},
        {"VCOS", [](const VECTORCLASS& x) { return x.VCOS(); }, {0.0}, {1.0}},
        {"VSIN", [](const VECTORCLASS& x) { return x.VSIN(); }, {0.0}, {0.0}},
        {"VINV", [](const VECTORCLASS& x) { return x.VINV(); }, {4.0, -0.5}, {0.25, -2.0}},
        {"VABS", [](const VECTORCLASS& x) { return x.VABS(); }, {-1.5, 2.0, -kInf, -0.0, kNaN},
         {1.5, 2.0, kInf, +0.0, kNaN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VECTORCLASS x = own(c.x);
        EXPECT_TRUE(is_new_vector(c.op(x), c.expected));
    }
}

TEST(ElementwiseFunctions, AbsoluteValueClearsTheSignBitOfANaN) {
    const double negative_nan = std::bit_cast<double>(std::uint64_t{0xFFF8000000000123});
    const VECTORCLASS x = own({negative_nan});
    const VECTORCLASS r = x.VABS();
    ASSERT_EQ(r.LENGTH(), 1);
    // Compares raw bits because same() accepts one NaN for another and would miss the sign. Only
    // the top bit may differ from the input: 0xFFF8... becomes 0x7FF8..., and the payload 0x123
    // stays.
    EXPECT_EQ(bits(r.M_RAW(1)), std::uint64_t{0x7FF8000000000123});
}

// Element i of the result is the layer's value at element i of THIS alone;
// THIS keeps its array and values, and the result shares no storage with it.
TEST(ElementwiseFunctions, EachElementFromItsOwnElementAlone) {
    const std::vector<double> x = {0.25, 2.0, 9.0, 100.0, 0.75};
    for (const Function& f : kFunctions) {
        SCOPED_TRACE(f.name);
        const VECTORCLASS v = own(x);
        const Snapshot v0 = snapshot(v);
        const VECTORCLASS r = f.op(v);
        EXPECT_TRUE(is_new_vector(r, one_by_one(f, x)));
        // No input is -7, so if r shared storage with v, these writes would show up in the second
        // snapshot.
        scribble(r);
        EXPECT_EQ(snapshot(v), v0);
    }
}

TEST(ElementwiseFunctions, EmptyAndZeroLengthGiveZeroLengthResults) {
    // Two different states: empty has no array at all, while zero holds an array of no elements.
    // Both must give a result that does hold an array, since is_new_vector rejects an empty one
    // before it looks at the length.
    const VECTORCLASS empty;
    const VECTORCLASS zero = own({});
    ASSERT_FALSE(zero.ISEMPTY());
    for (const Function& f : kFunctions) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(is_new_vector(f.op(empty), {}));
        EXPECT_TRUE(empty.ISEMPTY());
        EXPECT_TRUE(is_new_vector(f.op(zero), {}));
        EXPECT_FALSE(zero.ISEMPTY());
    }
}

// A linked THIS is read in its own index order whatever the distance between
// the caller's elements; the result is consecutive and numbered from 1, and
// the caller's array is not touched.
TEST(ElementwiseFunctions, LinkedOperandsAreReadInIndexOrder) {
    // The third layout starts at position 6 and steps by -3, so it reads positions 6, 3, 0: 0.25,
    // 2, 9. The fillers -9 and -1 do not occur in the expected input, so a wrong stride gives
    // other values.
    const LinkedLayout layouts[] = {
        {"every second", {0.25, -9.0, 2.0, -9.0, 9.0, -9.0}, 0, 2},
        {"reversed", {9.0, 2.0, 0.25}, 2, -1},
        {"every third, reversed", {9.0, -1.0, -1.0, 2.0, -1.0, -1.0, 0.25}, 6, -3},
    };
    const std::vector<double> x = {0.25, 2.0, 9.0};  // what each layout holds
    for (const LinkedLayout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        std::vector<double> caller = layout.storage;
        VECTORCLASS l;
        l.LINK(Array1D<double>(caller.data() + layout.first, 3, layout.stride));
        const Snapshot l0 = snapshot(l);
        // Proves the layout itself first; a wrong offset or stride in the table stops here instead
        // of looking like a failure of the functions.
        ASSERT_EQ(l0.values, bits(x));
        for (const Function& f : kFunctions) {
            SCOPED_TRACE(f.name);
            const VECTORCLASS r = f.op(l);
            EXPECT_TRUE(is_new_vector(r, one_by_one(f, x)));
            scribble(r);
        }
        // Compares the whole array, gaps included, so a stray write between the linked elements is
        // caught too.
        EXPECT_EQ(bits(caller), bits(layout.storage));
        EXPECT_EQ(snapshot(l), l0);
    }
}

TEST(ElementwiseFunctions, LengthGoesThroughTheTable) {
    std::vector<std::string> log;
    RecordingVector v("v", log);
    const double values[] = {1.0, 4.0};
    v.VECTORASSIGNARRAY(Array1D<const double>(values, 2));
    for (const Function& f : kFunctions) {
        SCOPED_TRACE(f.name);
        // Drops the entries of the previous function and, on the first pass, anything logged while
        // v was being filled.
        log.clear();
        const VECTORCLASS r = f.op(v);
        EXPECT_EQ(r.LENGTH(), 2);
        EXPECT_EQ(log, (std::vector<std::string>{std::string("v.") + f.name, "v.LENGTH"}));
    }
}

TEST(FunctionsStorage, AFailedRequestEndsTheRun) {
    for (const char* scenario : {"functions_sin_result_storage_fails", "functions_sin_scratch_fails"}) {
        SCOPED_TRACE(scenario);
        // The failure ends the process, so the scenario runs in a child and the test judges its
        // error output and exit status.
        const ChildResult r = run_scenario(scenario);
        expect_run_end(r, Stream::err, "insufficient virtual memory\n", fatal::kDiagnosticStatus);
    }
}
