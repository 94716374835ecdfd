// Concatenation (APPEND) and removal of flagged elements (SUPPRESSROW).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "recording_vector.hpp"
#include "test_support.hpp"
#include "vector_checks.hpp"
#include "vector_mod.hpp"

using namespace VECTORCLASS_MOD;
using namespace test_support;
using namespace vector_checks;

namespace {

// NaNs with payloads and both signs: copies must keep every bit.
const double kNaNA = std::bit_cast<double>(std::uint64_t{0x7FF8000000000ABCu});
// Sign bit set and payload 1, against a clear sign and payload 0xABC in kNaNA, so a copy that
// swaps, merges or normalises the two is noticed.
const double kNaNB = std::bit_cast<double>(std::uint64_t{0xFFF8000000000001u});

// Stricter than a comparison with same(): the bits must match even for NaNs, because APPEND and
// SUPPRESSROW only copy. An empty vector fails even when no elements are expected; the result must
// then hold a zero-length array.
void expect_elements(const VECTORCLASS& v, const std::vector<double>& expected, const std::string& where) {
    ASSERT_FALSE(v.ISEMPTY()) << where;
    ASSERT_EQ(v.LENGTH(), static_cast<std::int32_t>(expected.size())) << where;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(bits(v.M_RAW(static_cast<std::int64_t>(i) + 1)), bits(expected[i]))
            << where << " element " << i + 1;
}

// A result as the operations must make it: a plain vector holding an array
// of its own, consecutive, numbered from 1, sharing nothing with `operand`.
void expect_fresh(const VECTORCLASS* result, const VECTORCLASS& operand, const std::string& where) {
    ASSERT_NE(result, nullptr) << where;
    // typeid of a dereferenced polymorphic object gives its dynamic type, so a result created as
    // the operand's derived type would fail here.
    EXPECT_EQ(typeid(*result), typeid(VECTORCLASS)) << where;
    EXPECT_TRUE(result->M_RAW.owned()) << where;
    EXPECT_EQ(result->M_RAW.stride(), 1) << where;
    EXPECT_EQ(result->M_RAW.lower(), 1) << where;
    EXPECT_FALSE(result->M_RAW.overlaps(operand.M_RAW)) << where;
}

}  // namespace

TEST(Append, JoinsTheElementsOfThisThenOther) {
    struct Case {
        Elements first, second;
        std::vector<double> expected;
    };
    // Empty and zero-length operands are separate cases, yet both contribute no elements. Even
    // empty + empty must give a vector holding a zero-length array. The NaN case mixes signs,
    // infinities and -0.0 to show that bits are carried over, not recomputed.
    const Case cases[] = {
        {std::vector{1.0, 2.0, 3.0}, std::vector{4.0, 5.0}, {1.0, 2.0, 3.0, 4.0, 5.0}},
        {kEmpty, kEmpty, {}},
        {kZeroLength, kZeroLength, {}},
        {kEmpty, std::vector{7.0, 8.0}, {7.0, 8.0}},
        {std::vector{7.0, 8.0}, kEmpty, {7.0, 8.0}},
        {kZeroLength, std::vector{7.0}, {7.0}},
        {std::vector{kNaNA, kInf, -kInf}, std::vector{-0.0, kNaNB}, {kNaNA, kInf, -kInf, -0.0, kNaNB}},
    };
    for (const Case& c : cases) {
        const std::string where = show(c.first) + " + " + show(c.second);
        // Declared inside the loop because fill does nothing for kEmpty; a vector reused from the
        // case before would still hold its old elements.
        VECTORCLASS a, b;
        fill(a, c.first);
        fill(b, c.second);
        VECTORCLASS* r = a.APPEND(b);
        expect_fresh(r, a, where);
        expect_fresh(r, b, where);
        expect_elements(*r, c.expected, where);
        if (c.first) expect_elements(a, *c.first, where + ": THIS unchanged");
        if (c.second) expect_elements(b, *c.second, where + ": OTHER unchanged");
        // !c.first is true only for kEmpty, so this also checks that APPEND neither gives an empty
        // operand an array nor takes the array from a zero-length one.
        EXPECT_EQ(a.ISEMPTY(), !c.first) << where;
        EXPECT_EQ(b.ISEMPTY(), !c.second) << where;
        DESTROY_VECTOR(r);
    }
}

TEST(Append, AVectorJoinedToItself) {
    const double values[] = {1.0, 2.0};
    VECTORCLASS v;
    v.VECTORASSIGNARRAY(Array1D<const double>(values, 2));
    // THIS and OTHER are the same object, so its elements must be read twice: 2 + 2 = 4 elements,
    // with the original left intact.
    VECTORCLASS* r = v.APPEND(v);
    expect_fresh(r, v, "(1, 2) + itself");
    expect_elements(*r, {1.0, 2.0, 1.0, 2.0}, "(1, 2) + itself");
    DESTROY_VECTOR(r);

    double caller[] = {1.0, 2.0, 3.0};
    VECTORCLASS reversed;
    reversed.LINK(Array1D<double>(caller + 2, 3, -1));
    r = reversed.APPEND(reversed);
    expect_fresh(r, reversed, "reversed + itself");
    expect_elements(*r, {3.0, 2.0, 1.0, 3.0, 2.0, 1.0}, "reversed + itself");
    DESTROY_VECTOR(r);
}

TEST(Append, LinkedOperandsAreReadThroughTheirStrideAndNotShared) {
    double caller[] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};
    VECTORCLASS odd, backwards, half;
    odd.LINK(Array1D<double>(caller, 5, 2));            // (1, 3, 5, 7, 9)
    // Starts at position 9 and steps by -3: positions 9, 6, 3, 0. It shares positions 0 and 6 with
    // odd, so the two linked operands overlap in the caller's array.
    backwards.LINK(Array1D<double>(caller + 9, 4, -3));  // (10, 7, 4, 1)
    const double point_five = 0.5;
    half.VECTORASSIGNARRAY(Array1D<const double>(&point_five, 1));

    VECTORCLASS* r = odd.APPEND(half);
    expect_fresh(r, odd, "strided + (0.5)");
    expect_elements(*r, {1.0, 3.0, 5.0, 7.0, 9.0, 0.5}, "strided + (0.5)");
    DESTROY_VECTOR(r);

    r = odd.APPEND(backwards);
    expect_fresh(r, odd, "strided + reversed");
    expect_elements(*r, {1.0, 3.0, 5.0, 7.0, 9.0, 10.0, 7.0, 4.0, 1.0}, "strided + reversed");
    // Element 1 was copied from caller[0], and element 6, the first after odd's five, from
    // caller[9]. Writing to them must leave both sources as they were.
    r->M_RAW(1) = -1.0;
    r->M_RAW(6) = -10.0;
    EXPECT_EQ(bits(caller[0]), bits(1.0));
    EXPECT_EQ(bits(caller[9]), bits(10.0));
    // The opposite direction: caller[2] is the source of element 2, and caller[6] that of elements
    // 4 and 7, yet the result must still show 3 and 7.
    caller[2] = 33.0;
    caller[6] = 77.0;
    expect_elements(*r, {-1.0, 3.0, 5.0, 7.0, 9.0, -10.0, 7.0, 4.0, 1.0}, "after the caller's array changed");
    DESTROY_VECTOR(r);
}

namespace {

struct Suppression {
    Elements in;
    std::vector<bool> flags;
    std::vector<double> expected;
};

}  // namespace

// Only the flags 1 to LENGTH count; flags beyond the length, true or false,
// change nothing.
TEST(SuppressRow, KeepsExactlyTheElementsWhoseFlagIsFalse) {
    // Flag i decides element i, and true removes it: (F, T, F, T) on (10, 20, 30, 40) keeps 10 and
    // 30. With five flags for three elements, the last two are ignored.
    const Suppression cases[] = {
        {std::vector{10.0, 20.0, 30.0, 40.0}, {false, true, false, true}, {10.0, 30.0}},
        {std::vector{10.0, 20.0, 30.0}, {true, true, true}, {}},
        {std::vector{10.0, 20.0, 30.0}, {false, false, false}, {10.0, 20.0, 30.0}},
        {std::vector{10.0, 20.0, 30.0}, {false, true, false, false, false}, {10.0, 30.0}},
        {std::vector{10.0, 20.0, 30.0}, {false, true, false, true}, {10.0, 30.0}},
        {std::vector{10.0, 20.0, 30.0}, {false, false, false, true, true}, {10.0, 20.0, 30.0}},
        {std::vector{10.0, 20.0, 30.0}, {true, true, true, true, true}, {}},
        {std::vector{kNaNA, -0.0, 1.0, kInf, -kInf, kNaNB}, {false, false, true, false, false, false},
         {kNaNA, -0.0, kInf, -kInf, kNaNB}},
        {kEmpty, {}, {}},
        {kEmpty, {true, true}, {}},
        {kZeroLength, {}, {}},
        {kZeroLength, {true}, {}},
    };
    for (const Suppression& c : cases) {
        std::string where = show(c.in) + " flags";
        for (bool f : c.flags) where += f ? " T" : " F";
        // std::vector<bool> packs its values and has no bool array to point at, so the flags are
        // copied into a plain one. A case with more than eight flags needs a larger array here.
        bool flags[8] = {};
        for (std::size_t i = 0; i < c.flags.size(); ++i) flags[i] = c.flags[i];
        VECTORCLASS v;
        fill(v, c.in);
        // The view covers just the flags of the case, not the whole array of eight, so the unused
        // false entries are outside its bounds.
        VECTORCLASS* r = v.SUPPRESSROW(Array1D<const bool>(flags, static_cast<std::int64_t>(c.flags.size())));
        expect_fresh(r, v, where);
        expect_elements(*r, c.expected, where);
        if (c.in)
            expect_elements(v, *c.in, where + ": THIS unchanged");
        else
            EXPECT_TRUE(v.ISEMPTY()) << where;
        DESTROY_VECTOR(r);
    }
}

TEST(SuppressRow, FlagsAreReadThroughTheirStrideAndNumberedFromOne) {
    // The flags (false, true, false, true) laid out in four ways; every
    // element between or beside them is a true flag that must not be read.
    bool every_second[] = {false, true, true, true, false, true, true};
    // The view takes four flags; the fifth, true, lies just past them. In every_second the flags
    // sit at positions 0, 2, 4 and 6, and reading it consecutively would give (F, T, T, T) and
    // keep only 10.
    bool consecutive[] = {false, true, false, true, true};
    bool reversed[] = {true, false, true, false, true};
    struct Case {
        const char* name;
        Array1D<const bool> flags;
    };
    // The last argument is the view's lower bound. Flags are matched by order, not by the view's
    // own numbering: in the view numbered from 0, index 1 is the second flag, true, and using it
    // for element 1 would wrongly drop 10.
    const Case cases[] = {
        {"every second flag", Array1D<const bool>(every_second, 4, 2)},
        {"numbered from 0", Array1D<const bool>(consecutive, 4, 1, 0)},
        {"numbered from -5", Array1D<const bool>(consecutive, 4, 1, -5)},
        {"reversed and numbered from 0", Array1D<const bool>(reversed + 3, 4, -1, 0)},
    };
    const double values[] = {10.0, 20.0, 30.0, 40.0};
    VECTORCLASS v;
    v.VECTORASSIGNARRAY(Array1D<const double>(values, 4));
    for (const Case& c : cases) {
        VECTORCLASS* r = v.SUPPRESSROW(c.flags);
        expect_elements(*r, {10.0, 30.0}, c.name);
        DESTROY_VECTOR(r);
    }
}

TEST(SuppressRow, ALinkedVectorIsReadThroughItsStrideIntoAnArrayOfItsOwn) {
    double caller[] = {10.0, 99.0, 20.0, 99.0, 30.0};
    const bool flags[] = {false, true, false};
    VECTORCLASS v;
    v.LINK(Array1D<double>(caller, 3, 2));
    VECTORCLASS* r = v.SUPPRESSROW(Array1D<const bool>(flags, 3));
    expect_fresh(r, v, "linked");
    expect_elements(*r, {10.0, 30.0}, "linked");
    // Checks independence both ways: element 1 came from caller[0], which must stay 10, and
    // element 2 came from caller[4], whose later change must not reach the result.
    r->M_RAW(1) = -1.0;
    caller[4] = -30.0;
    EXPECT_EQ(bits(caller[0]), bits(10.0));
    EXPECT_EQ(bits(r->M_RAW(2)), bits(30.0));
    DESTROY_VECTOR(r);
}

TEST(SuppressRow, TooFewFlagsEndTheRunAtTheFirstMissingFlag) {
    struct Case {
        const char* scenario;
        const char* err;
    };
    // The message names the first index that has no flag and the bounds of the flags: 1:2 for two
    // flags, 1:0 for none.
    const Case cases[] = {
        {"suppressrow_with_two_flags_for_three_elements", "index 3 of dimension 1 is outside the array bounds 1:2\n"},
        {"suppressrow_without_flags", "index 1 of dimension 1 is outside the array bounds 1:0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        expect_run_end(run_scenario(c.scenario), Stream::err, c.err, fatal::kDiagnosticStatus);
    }
}

TEST(Append, MoreElementsThanAVectorCanHoldEndTheRunBeforeAnythingIsAcquired) {
    // The diagnostic shows which step came first: had storage been requested and refused before
    // the count was checked, the output would be the memory message expected in the second
    // scenario.
    expect_run_end(run_scenario("append_longer_than_a_vector"), Stream::err,
                   "APPEND: the joined vector would hold more than 2147483647 elements\n", fatal::kDiagnosticStatus);

    // Exactly 2147483647 elements are allowed: the run then reaches the
    // request for the result's array, which the scenario makes fail.
    expect_run_end(run_scenario("append_of_the_largest_count"), Stream::err, "insufficient virtual memory\n",
                   fatal::kDiagnosticStatus);
}

// APPEND asks LENGTH of each operand through its own table; SUPPRESSROW asks
// LENGTH and RAW of THIS through its table. Both give a plain vector whatever
// the dynamic type of their operands. SUPPRESSROW's deep copy into the result
// and the view of the result are made on the plain vector it creates itself,
// so they cannot be recorded here.
TEST(TableCalls, AppendAndSuppressRowAskTheirOperandsThroughTheirTables) {
    std::vector<std::string> log;
    // Both vectors write to one log, so the order of calls across the two operands is checked as
    // well.
    RecordingVector t("T", log), o("O", log);
    const double values[] = {1.0, 2.0, 3.0};
    // The qualified name bypasses the override, but calls made inside may still be logged, so the
    // log is cleared before the operation under test.
    t.VECTORCLASS::VECTORASSIGNARRAY(Array1D<const double>(values, 3));
    o.VECTORCLASS::VECTORASSIGNARRAY(Array1D<const double>(values, 2));

    log.clear();
    VECTORCLASS* r = t.APPEND(o);
    // The whole log is compared, so an extra call through a table, or asking O before T, fails as
    // surely as a missing one.
    EXPECT_EQ(log, (std::vector<std::string>{"T.APPEND", "T.LENGTH", "O.LENGTH"}));
    expect_fresh(r, t, "APPEND of recording vectors");
    expect_elements(*r, {1.0, 2.0, 3.0, 1.0, 2.0}, "APPEND of recording vectors");
    DESTROY_VECTOR(r);

    const bool flags[] = {true, false, false};
    log.clear();
    r = t.SUPPRESSROW(Array1D<const bool>(flags, 3));
    // LENGTH is expected twice, before and after RAW; a change that saves or adds a call through
    // the table must update this list.
    EXPECT_EQ(log, (std::vector<std::string>{"T.SUPPRESSROW", "T.LENGTH", "T.RAW", "T.LENGTH"}));
    expect_fresh(r, t, "SUPPRESSROW of a recording vector");
    expect_elements(*r, {2.0, 3.0}, "SUPPRESSROW of a recording vector");
    DESTROY_VECTOR(r);
}
