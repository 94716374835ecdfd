// Element-wise sum, difference and product, scaling and the dot product.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "recording_vector.hpp"
#include "test_support.hpp"
#include "vector_checks.hpp"
#include "vector_mod.hpp"

using namespace VECTORCLASS_MOD;
using namespace test_support;

namespace {

using namespace vector_checks;


enum class Op { plus, minus, times };

VECTORCLASS apply(Op op, const VECTORCLASS& a, const VECTORCLASS& b) {
    switch (op) {
        case Op::plus: return a.VECTORPLUSVECTOR(b);
        case Op::minus: return a.VECTORMINUSVECTOR(b);
        case Op::times: return a.VECTORXVECTORVECTOR(b);
    }
    // The switch covers all the enumerators; this return keeps control from running off the end
    // for any other value.
    return VECTORCLASS();
}

const char* name(Op op) { return op == Op::plus ? "plus" : op == Op::minus ? "minus" : "times"; }

}  // namespace

TEST(ElementwiseArithmetic, ValuesAreOneRoundedOperationPerElement) {
    struct Case {
        Op op;
        std::vector<double> a, b, expected;
    };
    // The rows go beyond plain sums: 1e308 + 1e308 exceeds the largest double and gives infinity,
    // infinity minus infinity gives NaN, and -0.0 - 0.0 keeps its negative sign. 0.1 + 0.2 and 0.1
    // * 3.0 both round to 0.30000000000000004, so a result computed in another precision or
    // rounded twice could show up here.
    const Case cases[] = {
        {Op::plus, {1.0, 2.0, 3.0}, {0.5, 0.25, -3.0}, {1.5, 2.25, 0.0}},
        {Op::plus, {0.1}, {0.2}, {0.30000000000000004}},
        {Op::plus, {1e308, kInf, kInf, kNaN, -0.0}, {1e308, 1.0, -kInf, 1.0, -0.0}, {kInf, kInf, kNaN, kNaN, -0.0}},
        {Op::minus, {1.0, 2.0}, {3.0, 5.0}, {-2.0, -3.0}},
        {Op::minus, {kInf, 1.0, -0.0, -1e308}, {kInf, kNaN, 0.0, 1e308}, {kNaN, kNaN, -0.0, -kInf}},
        {Op::times, {1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}, {4.0, 10.0, 18.0}},
        {Op::times, {1e200, kInf, 0.0, -0.0, 0.1}, {1e200, 0.0, -1.0, 0.0, 3.0},
         {kInf, kNaN, -0.0, -0.0, 0.30000000000000004}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.op));
        const VECTORCLASS a = own(c.a);
        const VECTORCLASS b = own(c.b);
        const Snapshot a0 = snapshot(a), b0 = snapshot(b);
        const VECTORCLASS r = apply(c.op, a, b);
        EXPECT_TRUE(is_new_vector(r, c.expected));
        scribble(r);
        // Compared after scribble(r) and not straight after the operation, so the check also
        // covers whatever that call does to storage the result might share with an operand.
        EXPECT_EQ(snapshot(a), a0);
        EXPECT_EQ(snapshot(b), b0);
    }
}

TEST(ScalarTimesVector, EachElementTimesTheFactor) {
    struct Case {
        double factor;
        std::vector<double> x, expected;
    };
    // A factor of 0.0 must still be multiplied out: infinity gives NaN and -2.0 gives -0.0, so
    // simply filling the result with zeros would fail. In the last row 1e300 * 1e10 is beyond the
    // range of a double and becomes infinity.
    const Case cases[] = {
        {2.0, {1.0, -3.0, 0.5}, {2.0, -6.0, 1.0}},
        {0.1, {3.0}, {0.30000000000000004}},
        {0.0, {kInf, 1.0, -2.0, kNaN}, {kNaN, 0.0, -0.0, kNaN}},
        {kInf, {0.0, 2.0, -1e-300}, {kNaN, kInf, -kInf}},
        {1e300, {1e10}, {kInf}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        const VECTORCLASS x = own(c.x);
        const Snapshot x0 = snapshot(x);
        const VECTORCLASS r = x.SCALARXVECTOR(c.factor);
        EXPECT_TRUE(is_new_vector(r, c.expected));
        scribble(r);
        EXPECT_EQ(snapshot(x), x0);
    }
}

TEST(DotProduct, SumsTheProductsInIndexOrderFromPositiveZero) {
    struct Case {
        std::vector<double> a, b;
        double expected;
    };
    // In the second row 1.0e16 + 1.0 rounds back to 1.0e16, as doubles of that size are 2 apart,
    // and subtracting 1.0e16 leaves 0.0. In the third the only product is -0.0: added to a
    // starting value of +0.0 it gives +0.0, while a sum started from the first product would stay
    // -0.0. In the last, 1e308 + 1e308 is already infinite, so the third term cannot bring it back
    // to 1e308.
    const Case cases[] = {
        {{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}, 32.0},
        {{1.0e16, 1.0, -1.0e16}, {1.0, 1.0, 1.0}, 0.0},  // 1.0 with any other order or compensation
        {{-1.0}, {0.0}, +0.0},
        {{-1.0, 2.0}, {0.0, -0.0}, +0.0},
        {{1.0, kNaN}, {1.0, 1.0}, kNaN},
        {{1.0, 1.0}, {kNaN, 1.0}, kNaN},
        {{kInf, 1.0}, {1.0, 1.0}, kInf},
        {{kInf, -kInf}, {1.0, 1.0}, kNaN},
        {{kInf}, {0.0}, kNaN},
        {{1e308, 1e308, -1e308}, {1.0, 1.0, 1.0}, kInf},  // overflow in the running sum stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "expected " << c.expected);
        const VECTORCLASS a = own(c.a);
        const VECTORCLASS b = own(c.b);
        const Snapshot a0 = snapshot(a), b0 = snapshot(b);
        const double s = a.VECTORXVECTORSCALAR(b);
        // A plain comparison would not do: NaN is unequal to itself, and 0.0 equals -0.0. The bits
        // are printed because a wrong sign of zero or a last-digit difference is easily missed in
        // decimal.
        EXPECT_TRUE(same(s, c.expected)) << s << " bits " << std::hex << bits(s);
        EXPECT_EQ(snapshot(a), a0);
        EXPECT_EQ(snapshot(b), b0);
    }
}

TEST(ElementwiseArithmetic, EmptyAndZeroLengthOperandsGiveZeroLengthResults) {
    VECTORCLASS zero_a = own({}), zero_b = own({});
    VECTORCLASS empty_a, empty_b;
    // Keeps the two kinds of operand apart: a vector made from no elements is not empty in the
    // sense of ISEMPTY, whereas a default-constructed one is.
    ASSERT_FALSE(zero_a.ISEMPTY());
    // All four combinations of the two kinds, and then one empty vector used as both operands.
    const std::pair<const VECTORCLASS*, const VECTORCLASS*> pairs[] = {
        {&empty_a, &empty_b}, {&empty_a, &zero_b}, {&zero_a, &empty_b}, {&zero_a, &zero_b}, {&empty_a, &empty_a}};
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(::testing::Message() << (a->ISEMPTY() ? "empty" : "zero") << " with "
                                          << (b->ISEMPTY() ? "empty" : "zero"));
        const Snapshot a0 = snapshot(*a), b0 = snapshot(*b);
        for (Op op : {Op::plus, Op::minus, Op::times}) {
            SCOPED_TRACE(name(op));
            EXPECT_TRUE(is_new_vector(apply(op, *a, *b), {}));
        }
        // Comparing bits rejects a sum of -0.0, which an ordinary comparison would accept.
        EXPECT_EQ(bits(a->VECTORXVECTORSCALAR(*b)), bits(+0.0));
        EXPECT_EQ(snapshot(*a), a0);
        EXPECT_EQ(snapshot(*b), b0);
    }
    for (const VECTORCLASS* x : {&empty_a, &zero_a}) {
        const Snapshot x0 = snapshot(*x);
        EXPECT_TRUE(is_new_vector(x->SCALARXVECTOR(2.0), {}));
        EXPECT_EQ(snapshot(*x), x0);
    }
}

// Linked operands are read in their own index order whatever the distance
// between the caller's elements; results are consecutive and numbered from
// 1, and the caller's array is not touched.
TEST(ElementwiseArithmetic, LinkedOperandsAreReadInIndexOrder) {
    // Each row gives the caller's elements, the index of the vector's first element and the
    // distance to the next. For the third row, starting at index 5 with distance -2 visits indices
    // 5, 3 and 1, which hold 1.0, 2.0 and 3.0. The 9.0 entries lie outside the vector, so reading
    // one by mistake changes a result.
    const LinkedLayout layouts[] = {
        {"every second", {1.0, 9.0, 2.0, 9.0, 3.0, 9.0}, 0, 2},
        {"reversed", {3.0, 2.0, 1.0}, 2, -1},
        {"every second, reversed", {9.0, 3.0, 9.0, 2.0, 9.0, 1.0}, 5, -2},
        {"consecutive, inside a larger array", {9.0, 1.0, 2.0, 3.0, 9.0}, 1, 1},
    };
    const std::vector<double> x = {1.0, 2.0, 3.0};  // what each layout holds
    for (const LinkedLayout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        // A separate copy is linked, so layout.storage remains untouched as the reference for the
        // comparison at the end of the round.
        std::vector<double> caller = layout.storage;
        VECTORCLASS l;
        l.LINK(Array1D<double>(caller.data() + layout.first, 3, layout.stride));
        const VECTORCLASS o = own({10.0, 20.0, 30.0});
        const Snapshot l0 = snapshot(l);
        // Confirms that the layout itself presents 1, 2, 3 before any arithmetic relies on it.
        ASSERT_EQ(l0.values, bits(x));

        // The linked vector takes each side in turn, since THIS and OTHER are read separately. For
        // the difference the order also shows in the sign: 1 - 10 = -9 one way and 10 - 1 = 9 the
        // other.
        EXPECT_TRUE(is_new_vector(l.VECTORPLUSVECTOR(o), {11.0, 22.0, 33.0}));
        EXPECT_TRUE(is_new_vector(o.VECTORPLUSVECTOR(l), {11.0, 22.0, 33.0}));
        EXPECT_TRUE(is_new_vector(l.VECTORMINUSVECTOR(o), {-9.0, -18.0, -27.0}));
        EXPECT_TRUE(is_new_vector(o.VECTORMINUSVECTOR(l), {9.0, 18.0, 27.0}));
        EXPECT_TRUE(is_new_vector(l.VECTORXVECTORVECTOR(o), {10.0, 40.0, 90.0}));
        EXPECT_TRUE(is_new_vector(o.VECTORXVECTORVECTOR(l), {10.0, 40.0, 90.0}));
        EXPECT_TRUE(is_new_vector(l.VECTORMINUSVECTOR(l), {0.0, 0.0, 0.0}));
        EXPECT_TRUE(is_new_vector(l.SCALARXVECTOR(0.5), {0.5, 1.0, 1.5}));
        // 1 * 10 + 2 * 20 + 3 * 30 = 140; the linked vector with itself gives 1 + 4 + 9 = 14.
        EXPECT_EQ(bits(l.VECTORXVECTORSCALAR(o)), bits(140.0));
        EXPECT_EQ(bits(o.VECTORXVECTORSCALAR(l)), bits(140.0));
        EXPECT_EQ(bits(l.VECTORXVECTORSCALAR(l)), bits(14.0));

        // Covers the whole of the caller's array, including the 9.0 entries between and around the
        // linked elements.
        EXPECT_EQ(bits(caller), bits(layout.storage));
        EXPECT_EQ(snapshot(l), l0);
    }
}

TEST(ElementwiseArithmetic, SameVectorAsBothOperands) {
    const VECTORCLASS v = own({1.5, -2.0});
    EXPECT_TRUE(is_new_vector(v.VECTORPLUSVECTOR(v), {3.0, -4.0}));
    EXPECT_TRUE(is_new_vector(v.VECTORMINUSVECTOR(v), {0.0, 0.0}));
    EXPECT_TRUE(is_new_vector(v.VECTORXVECTORVECTOR(v), {2.25, 4.0}));
    // 1.5 * 1.5 + 2.0 * 2.0 = 2.25 + 4.0, which is exact in binary.
    EXPECT_EQ(bits(v.VECTORXVECTORSCALAR(v)), bits(6.25));
}

TEST(VectorFatalCodes, OperandsOfDifferentLengthsEndTheRunBeforeAnyStorageRequest) {
    for (const char* scenario :
         {"arithmetic_plus_lengths_3_2", "arithmetic_minus_lengths_3_2", "arithmetic_times_lengths_3_2",
          "arithmetic_dot_lengths_3_2", "arithmetic_dot_lengths_2_3", "arithmetic_plus_empty_1",
          "arithmetic_minus_empty_1", "arithmetic_times_empty_1", "arithmetic_dot_empty_1"}) {
        SCOPED_TRACE(scenario);
        // The scenario runs in a child process because the error ends the whole process, which
        // would take the test program with it.
        const ChildResult r = run_scenario(scenario);
        // Standard error must be empty as well, so a run that ended with the storage diagnostic
        // instead of the length code would fail here.
        expect_run_end(r, Stream::out, " FATAL.VECT.2\r\n", fatal::kVectorCodeStatus);
    }
}

TEST(ArithmeticStorage, AFailedRequestEndsTheRun) {
    for (const char* scenario :
         {"arithmetic_plus_result_storage_fails", "arithmetic_plus_scratch_of_this_fails",
          "arithmetic_times_scratch_of_other_fails", "arithmetic_scale_work_vector_storage_fails"}) {
        SCOPED_TRACE(scenario);
        const ChildResult r = run_scenario(scenario);
        expect_run_end(r, Stream::err, "insufficient virtual memory\n", fatal::kDiagnosticStatus);
    }
}

TEST(ArithmeticStorage, ContiguousOperandsAreHandedOverWithoutScratchCopies) {
    const ChildResult r = run_scenario("arithmetic_contiguous_operands_take_no_scratch");
    // The line on standard error together with status 0 shows that the scenario ran to its end and
    // no storage request failed on the way.
    expect_run_end(r, Stream::err, "scenario returned\n", 0);
}

// Which calls go through the operation table (and so reach a derived type's
// override), and in which order.
TEST(ArithmeticCalls, LengthsAndProductsGoThroughTheTable) {
    std::vector<std::string> log;
    // Both vectors write to the same log, so the entries show the order of calls across the two
    // objects. The log is declared first and therefore outlives them.
    RecordingVector a("a", log), b("b", log);
    const double av[] = {1.0, 2.0}, bv[] = {3.0, 4.0};
    a.VECTORASSIGNARRAY(Array1D<const double>(av, 2));
    b.VECTORASSIGNARRAY(Array1D<const double>(bv, 2));
    // Calls made through the base type reach the recording overrides only by virtual dispatch, so
    // the first entry of each log below shows that the operation itself is in the table.
    const VECTORCLASS& ta = a;

    using Log = std::vector<std::string>;
    log.clear();
    VECTORDIMENSIONCHECK(a, b);
    EXPECT_EQ(log, (Log{"a.LENGTH", "b.LENGTH"}));

    log.clear();
    EXPECT_TRUE(is_new_vector(ta.VECTORPLUSVECTOR(b), {4.0, 6.0}));
    // After the operation's own entry come the two lengths read by the dimension check, THIS
    // before OTHER, and then one more length of THIS.
    EXPECT_EQ(log, (Log{"a.VECTORPLUSVECTOR", "a.LENGTH", "b.LENGTH", "a.LENGTH"}));

    log.clear();
    EXPECT_TRUE(is_new_vector(ta.VECTORMINUSVECTOR(b), {-2.0, -2.0}));
    EXPECT_EQ(log, (Log{"a.VECTORMINUSVECTOR", "a.LENGTH", "b.LENGTH", "a.LENGTH"}));

    log.clear();
    EXPECT_TRUE(is_new_vector(ta.VECTORXVECTORVECTOR(b), {3.0, 8.0}));
    // The last length here is asked of OTHER, not of THIS as in the sum and the difference.
    EXPECT_EQ(log, (Log{"a.VECTORXVECTORVECTOR", "a.LENGTH", "b.LENGTH", "b.LENGTH"}));

    log.clear();
    EXPECT_TRUE(is_new_vector(ta.SCALARXVECTOR(3.0), {3.0, 6.0}));
    // With a single operand there is no dimension check, hence one length and no more.
    EXPECT_EQ(log, (Log{"a.SCALARXVECTOR", "a.LENGTH"}));

    // The product is asked of OTHER, with THIS as its operand.
    log.clear();
    EXPECT_EQ(bits(ta.VECTORXVECTORSCALAR(b)), bits(11.0));
    // The inner product has b as THIS and a as OTHER, so its check reads b before a and its last
    // length comes from a, the same pattern as in the element-wise product above. The value is 1 *
    // 3 + 2 * 4 = 11.
    EXPECT_EQ(log, (Log{"a.VECTORXVECTORSCALAR", "b.VECTORXVECTORVECTOR", "b.LENGTH", "a.LENGTH", "a.LENGTH"}));
}
