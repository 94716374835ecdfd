// Vector assignments: VECTORASSIGNVECTOR, VECTORASSIGNARRAY, VECTORASSIGNSCALAR,
// ARRAYASSIGNVECTOR and the preparation of the target, for targets in each of
// their conditions, sources laid out in any way, sources that share storage
// with the target, the calls made through the table, and the ways an
// assignment ends a run.
//
// Releases are checked by the sanitizer build: an own array that is not
// released is a leak, a released array read again is a use after free, and a
// caller's array (always a stack array here) that is released is an invalid
// free.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "recording_vector.hpp"
#include "storage.hpp"
#include "test_support.hpp"
#include "vector_mod.hpp"

using namespace VECTORCLASS_MOD;
using namespace test_support;

namespace {

// Values whose bits a copy must keep: a negative zero, the smallest
// subnormal, an infinity and a NaN with a payload among them.
const std::array<double, 6> kValues = {
    0.1, -0.0, std::numeric_limits<double>::denorm_min(), -kInf,
    std::bit_cast<double>(std::uint64_t{0x7ff8'0000'0000'1234}), -3.5};

// Bit patterns of the first n of kValues, in order. Comparing bits rather than doubles matters
// here, because a NaN never equals itself and -0.0 equals 0.0, so a plain comparison would fail a
// correct copy or pass a wrong one. n may be 0, which gives an empty list, and must not exceed 6.
std::vector<std::uint64_t> value_bits(std::int64_t n) {
    std::vector<std::uint64_t> b;
    for (std::int64_t k = 0; k < n; ++k) b.push_back(bits(kValues[static_cast<std::size_t>(k)]));
    return b;
}

// Which routine a case goes through: VECTORASSIGNVECTOR with a vector as source, or
// VECTORASSIGNARRAY with an array section.
enum class Op { Vector, Array };
const char* op_name(Op op) { return op == Op::Vector ? "Vector" : "Array"; }
// GoogleTest finds PrintTo by argument-dependent lookup and uses it to show the parameter by name
// in failure messages instead of as raw bytes. The other PrintTo overloads below serve the same
// end.
void PrintTo(Op op, std::ostream* os) { *os << op_name(op); }

// A target vector in one of its conditions. Linked targets lie over `caller`,
// whose other elements keep their marks.
enum class Target { Empty, Own, ZeroLength, Linked, LinkedEverySecond, LinkedReversed };

// Fixture part shared by the parameterized suites that need a target in a given condition.
// GoogleTest builds a new fixture object for each test, so t starts empty and set_up_target is
// called once, before anything else is used.
struct Targets {
    // Marks run from -1 for element 0 to -12 for element 11. They are distinct and negative, so a
    // stray write or a shifted copy shows up, and none of them equals a value of own_value.
    static double mark(std::size_t k) { return -1.0 - static_cast<double>(k); }
    static double own_value(std::int64_t i) { return 100.0 + static_cast<double>(i); }

    // Puts t into the condition `kind` with m elements. The marks are written before any link is
    // made, so a linked target starts out holding marks: reversed over 4 elements, t(1) is
    // caller[3], which is -4.
    void set_up_target(Target kind, std::int64_t m) {
        kind_ = kind;
        m_ = m;
        for (std::size_t k = 0; k < caller.size(); ++k) caller[k] = mark(k);
        switch (kind) {
            // Nothing to do, since t is still as it was constructed; this relies on the fixture
            // being fresh.
            case Target::Empty: break;
            case Target::Own:
            case Target::ZeroLength:
                // A zero-length target takes the same path with m equal to 0: it gets an array of
                // no elements, which is a different condition from having no array, and the loop
                // below does not run.
                t.M_RAW = acquire_vector_array(static_cast<std::int32_t>(m));
                for (std::int64_t i = 1; i <= m; ++i) t.M_RAW(i) = own_value(i);
                break;
            case Target::Linked: t.LINK(Array1D<double>(caller.data(), m)); break;
            // Element i lies at caller[2 * (i - 1)], so four elements cover caller[0], [2], [4]
            // and [6]. With 12 doubles in caller, m may be at most 6 here.
            case Target::LinkedEverySecond: t.LINK(Array1D<double>(caller.data(), m, 2)); break;
            // The section starts at its last element in memory and walks down, so m must be at
            // least 1 and the link covers caller[0] to caller[m - 1].
            case Target::LinkedReversed: t.LINK(Array1D<double>(caller.data() + m - 1, m, -1)); break;
        }
    }

    bool linked() const {
        return kind_ == Target::Linked || kind_ == Target::LinkedEverySecond || kind_ == Target::LinkedReversed;
    }

    // The element of a linked target that caller[k] is, or 0 for none.
    std::int64_t linked_element(std::size_t k) const {
        // Tries each element number and compares its place in caller with k. With
        // LinkedEverySecond and m of 4, caller[4] is element 3, while caller[5] matches nothing
        // and gives 0.
        for (std::int64_t i = 1; i <= m_; ++i) {
            // The last branch is meant for LinkedReversed, but the unlinked kinds also fall into
            // it. The linked() test below discards their result, so it must stay in the condition.
            const std::int64_t at = kind_ == Target::Linked              ? i - 1
                                    : kind_ == Target::LinkedEverySecond ? 2 * (i - 1)
                                                                         : m_ - i;
            if (linked() && at == static_cast<std::int64_t>(k)) return i;
        }
        return 0;
    }

    // Every mark of `caller` outside the link is intact; the linked elements
    // hold `linked_value(i)`.
    template <class F>
    void expect_caller(F linked_value) const {
        // linked_value is called only with element numbers from 1 to m_, so a caller may index a
        // table with i - 1. For an unlinked target every element has to hold its mark, which lets
        // tests call this without asking which kind they have.
        for (std::size_t k = 0; k < caller.size(); ++k) {
            const std::int64_t i = linked_element(k);
            EXPECT_EQ(bits(caller[k]), bits(i == 0 ? mark(k) : linked_value(i))) << "caller's element " << k;
        }
    }
    // Stricter than expect_caller: linked elements must hold their marks too. It fits assignments
    // that drop the link instead of writing through it, and those that leave the values as they
    // were. Plain comparison is enough because no mark is a NaN or a zero.
    void expect_caller_untouched() const {
        for (std::size_t k = 0; k < caller.size(); ++k) EXPECT_EQ(caller[k], mark(k)) << "caller's element " << k;
    }

    // Declared before t so that it is destroyed after it; a linked t therefore never outlives the
    // storage it lies over.
    std::array<double, 12> caller{};
    VECTORCLASS t;
    Target kind_ = Target::Empty;
    std::int64_t m_ = 0;
};

}  // namespace

// --- The target's condition before and after VECTORASSIGNVECTOR and VECTORASSIGNARRAY ---

struct AssignCase {
    const char* name;
    Target target;
    std::int64_t m;  // the target's length
    std::int64_t n;  // the source's length; -1 for an empty source vector or an unset array
};
void PrintTo(const AssignCase& c, std::ostream* os) { *os << c.name; }

// The cases are crossed with both routines, so the same expectations about the target hold for a
// vector source and for an array source.
class Assignment : public testing::TestWithParam<std::tuple<AssignCase, Op>>, protected Targets {};

TEST_P(Assignment, TargetEndsWithTheSourcesCountAndBits) {
    const auto& [c, op_] = GetParam();
    const Op op = op_;  // a plain variable, so that lambdas may capture it
    set_up_target(c.target, c.m);
    // An empty source vector and an unset array both count as zero elements, so the target is
    // expected to end with length 0, not to end empty.
    const std::int64_t n = std::max<std::int64_t>(c.n, 0);

    VECTORCLASS source_vector;
    // A copy, because the end of the test writes into the source array and kValues is shared by
    // all tests.
    std::array<double, 6> source_array = kValues;
    Array1D<const double> source_section;
    if (c.n >= 0) {
        source_vector.M_RAW = acquire_vector_array(static_cast<std::int32_t>(c.n));
        std::copy_n(kValues.begin(), c.n, source_vector.M_RAW.data());
        source_section = Array1D<const double>(source_array.data(), c.n);
    }

    // A second view of the target's array, taken to see whether the assignment writes in place. It
    // may be read afterwards only when `kept` holds, since otherwise the array under it can have
    // been released.
    const Array1D<double> before = t.RAW();
    const bool was_owned = t.M_RAW.owned();
    // The target's array is to be reused exactly when it has one and the lengths agree. An empty
    // target given zero elements does not count, although both lengths are 0: it has no array yet.
    // A zero-length target given an empty source does count.
    const bool kept = c.target != Target::Empty && c.m == n;
    auto assign = [&] {
        if (op == Op::Vector)
            t.VECTORASSIGNVECTOR(source_vector);
        else
            t.VECTORASSIGNARRAY(source_section);
    };
    // Reusing the array must need no new storage, so these cases run under the helper that checks
    // for storage requests. The others have to get an array of their own and run without it.
    if (kept)
        without_storage_requests(assign);
    else
        assign();

    EXPECT_FALSE(t.ISEMPTY());
    // An assertion that stops the test, because the checks below index n elements and would run
    // past the end of a shorter target.
    ASSERT_EQ(t.LENGTH(), n);
    EXPECT_EQ(bits(t.M_RAW), value_bits(n));
    if (kept) {
        // The same array, and a view taken before shows the new values.
        EXPECT_EQ(t.M_RAW.data(), before.data());
        // A linked target keeps its stride, 2 or -1 in some cases, which shows that the link
        // itself survived and was not replaced by a contiguous copy.
        EXPECT_EQ(t.M_RAW.stride(), before.stride());
        EXPECT_EQ(t.M_RAW.owned(), was_owned);
        for (std::int64_t i = 1; i <= n; ++i) EXPECT_EQ(bits(before(i)), bits(kValues[i - 1])) << "view " << i;
        expect_caller([](std::int64_t i) { return kValues[static_cast<std::size_t>(i - 1)]; });
    } else {
        // A target of another length, or one without an array, ends with its own contiguous array
        // numbered from 1. A target that was linked has let go of the caller's array, which must
        // still hold all its marks.
        EXPECT_TRUE(t.M_RAW.owned());
        EXPECT_EQ(t.M_RAW.stride(), 1);
        EXPECT_EQ(t.M_RAW.lower(), 1);
        EXPECT_FALSE(t.M_RAW.overlaps(Array1D<double>(caller.data(), caller.size())));
        expect_caller_untouched();
    }

    // The source is unchanged and shares nothing with the target.
    if (c.n >= 0) {
        EXPECT_EQ(bits(source_vector.M_RAW), value_bits(n));
    }
    for (std::size_t k = 0; k < source_array.size(); ++k) EXPECT_EQ(bits(source_array[k]), bits(kValues[k]));
    // Writes on one side and looks at the other, in both directions, to show that no storage is
    // shared. It has to come last: for a kept linked target the write to t(1) also changes caller,
    // which was checked above.
    if (n > 0) {
        t.M_RAW(1) = 99.0;
        EXPECT_EQ(bits(source_vector.M_RAW(1)), bits(kValues[0]));
        EXPECT_EQ(bits(source_array[0]), bits(kValues[0]));
        source_vector.M_RAW(1) = -99.0;
        source_array[0] = -99.0;
        EXPECT_EQ(t.M_RAW(1), 99.0);
    }
}

// Joins the two parameters into the test's name, as in LinkedFourGivenSix_Array. Names must be
// unique within an instantiation, so each case name may appear once in the list.
std::string assignment_case_name(const testing::TestParamInfo<Assignment::ParamType>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + op_name(std::get<1>(info.param));
}

// 18 cases with two routines each make 36 tests. Six of the cases keep the target's array:
// OwnThreeGivenThree, ZeroLengthGivenZero, ZeroLengthGivenEmpty and the three linked ones with
// four given four.
INSTANTIATE_TEST_SUITE_P(
    Conditions, Assignment,
    testing::Combine(testing::Values(AssignCase{"EmptyGivenThree", Target::Empty, 0, 3},
                                     AssignCase{"EmptyGivenZero", Target::Empty, 0, 0},
                                     AssignCase{"EmptyGivenEmpty", Target::Empty, 0, -1},
                                     AssignCase{"OwnThreeGivenThree", Target::Own, 3, 3},
                                     AssignCase{"OwnFiveGivenThree", Target::Own, 5, 3},
                                     AssignCase{"OwnThreeGivenSix", Target::Own, 3, 6},
                                     AssignCase{"OwnThreeGivenZero", Target::Own, 3, 0},
                                     AssignCase{"OwnThreeGivenEmpty", Target::Own, 3, -1},
                                     AssignCase{"ZeroLengthGivenZero", Target::ZeroLength, 0, 0},
                                     AssignCase{"ZeroLengthGivenEmpty", Target::ZeroLength, 0, -1},
                                     AssignCase{"ZeroLengthGivenThree", Target::ZeroLength, 0, 3},
                                     AssignCase{"LinkedFourGivenFour", Target::Linked, 4, 4},
                                     AssignCase{"LinkedFourGivenSix", Target::Linked, 4, 6},
                                     AssignCase{"LinkedFourGivenEmpty", Target::Linked, 4, -1},
                                     AssignCase{"LinkedEverySecondFourGivenFour", Target::LinkedEverySecond, 4, 4},
                                     AssignCase{"LinkedEverySecondFourGivenThree", Target::LinkedEverySecond, 4, 3},
                                     AssignCase{"LinkedReversedFourGivenFour", Target::LinkedReversed, 4, 4},
                                     AssignCase{"LinkedReversedFiveGivenTwo", Target::LinkedReversed, 5, 2}),
                     testing::Values(Op::Vector, Op::Array)),
    assignment_case_name);

// --- How the source is laid out ---

struct SourceLayout {
    const char* name;
    Op op;  // Vector: a vector linked over the section; Array: the section itself
    std::ptrdiff_t offset;
    std::int64_t count;
    std::ptrdiff_t stride;
    std::int64_t lower;
};
void PrintTo(const SourceLayout& c, std::ostream* os) { *os << c.name; }

class SourceLayouts : public testing::TestWithParam<SourceLayout> {};

TEST_P(SourceLayouts, ElementKOfTheTargetIsTheKthElementOfTheSource) {
    const SourceLayout c = GetParam();
    std::array<double, 10> a{};
    // Each value tells its position, so a[7] is 107 and a wrong offset or stride is visible in the
    // failure message.
    for (std::size_t k = 0; k < a.size(); ++k) a[k] = 100.0 + static_cast<double>(k);
    const Array1D<double> section(a.data() + c.offset, c.count, c.stride, c.lower);

    VECTORCLASS t;
    // Two elements, a length that no listed layout has, so each case replaces the target's array
    // instead of writing into it.
    t.M_RAW = acquire_vector_array(2);
    if (c.op == Op::Vector) {
        // The linked source lives only inside this block, so the checks below also show that the
        // target does not depend on it.
        VECTORCLASS source;
        source.LINK(section);
        t.VECTORASSIGNVECTOR(source);
    } else {
        t.VECTORASSIGNARRAY(section);
    }
    ASSERT_EQ(t.LENGTH(), c.count);
    EXPECT_TRUE(t.M_RAW.owned());
    EXPECT_EQ(t.M_RAW.stride(), 1);
    // The lower bound is left out on purpose, as elements correspond by position. For the section
    // numbered from -2 with offset 1 and stride 3, the target must read 101, 104, 107; with stride
    // 0 it reads 104 three times.
    for (std::int64_t i = 1; i <= c.count; ++i)
        EXPECT_EQ(t.M_RAW(i), a[static_cast<std::size_t>(c.offset + (i - 1) * c.stride)]) << "element " << i;
    // The source must come through unchanged.
    for (std::size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k], 100.0 + static_cast<double>(k));
}

INSTANTIATE_TEST_SUITE_P(Sections, SourceLayouts,
                         testing::Values(SourceLayout{"ArrayEverySecondOfTen", Op::Array, 0, 5, 2, 1},
                                         SourceLayout{"ArrayNumberedFromZero", Op::Array, 0, 5, 1, 0},
                                         SourceLayout{"ArrayNumberedFromMinusTwoEveryThird", Op::Array, 1, 3, 3, -2},
                                         SourceLayout{"ArrayReversed", Op::Array, 9, 10, -1, 1},
                                         SourceLayout{"ArrayOneElementRepeated", Op::Array, 4, 3, 0, 1},
                                         SourceLayout{"VectorLinkedEverySecond", Op::Vector, 0, 5, 2, 1},
                                         SourceLayout{"VectorLinkedReversedEverySecond", Op::Vector, 9, 5, -2, 1}),
                         [](const testing::TestParamInfo<SourceLayout>& info) { return std::string(info.param.name); });

// --- A vector assigned to itself ---

struct SelfCase {
    const char* name;
    Target target;
    std::int64_t m;
};
void PrintTo(const SelfCase& c, std::ostream* os) { *os << c.name; }

class SelfAssignment : public testing::TestWithParam<std::tuple<SelfCase, Op>>, protected Targets {};

TEST_P(SelfAssignment, ChangesNothingAndMakesNoStorageRequest) {
    const auto& [c, op_] = GetParam();
    const Op op = op_;  // a plain variable, so that lambdas may capture it
    set_up_target(c.target, c.m);
    // Taken before the assignment, since source and target are the same storage and there is no
    // other copy to compare with afterwards.
    const std::vector<std::uint64_t> old = bits(t.M_RAW);
    const double* data = t.M_RAW.data();
    const bool was_owned = t.M_RAW.owned();
    // Even the empty vector, which ends with zero elements, has to manage without a storage
    // request. The array form passes RAW(), a section over the vector's own array, so the routine
    // sees the same storage under another type.
    without_storage_requests([&] {
        if (op == Op::Vector)
            t.VECTORASSIGNVECTOR(t);
        else
            t.VECTORASSIGNARRAY(t.RAW());
    });
    // An empty vector becomes one of zero elements.
    EXPECT_FALSE(t.ISEMPTY());
    EXPECT_EQ(t.LENGTH(), c.m);
    EXPECT_EQ(bits(t.M_RAW), old);
    // The empty vector is left out because it had no array whose address or ownership could be
    // kept.
    if (c.target != Target::Empty) {
        EXPECT_EQ(t.M_RAW.data(), data);
        EXPECT_EQ(t.M_RAW.owned(), was_owned);
    }
    // Linked elements hold their marks from the start, and assigning them to themselves must leave
    // exactly those marks.
    expect_caller_untouched();
}

std::string self_case_name(const testing::TestParamInfo<SelfAssignment::ParamType>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + op_name(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Conditions, SelfAssignment,
                         testing::Combine(testing::Values(SelfCase{"Empty", Target::Empty, 0},
                                                          SelfCase{"OwnThree", Target::Own, 3},
                                                          SelfCase{"ZeroLength", Target::ZeroLength, 0},
                                                          SelfCase{"LinkedEverySecond", Target::LinkedEverySecond, 4},
                                                          SelfCase{"LinkedReversed", Target::LinkedReversed, 4}),
                                          testing::Values(Op::Vector, Op::Array)),
                         self_case_name);

// --- Sources that share storage with the target ---

struct Section {
    std::ptrdiff_t offset;
    std::int64_t count;
    std::ptrdiff_t stride;
};

struct OverlapCase {
    const char* name;
    bool own_target;  // the target holds the 8 doubles as its own array; else it is linked over `target`
    Section target;
    Section source;  // over the same 8 doubles
    Op op;
};
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class OverlappingSource : public testing::TestWithParam<OverlapCase> {};

// Whatever the overlap, the result must be as if the source had been read completely before the
// first write or release.
TEST_P(OverlappingSource, TargetEndsWithTheSourcesValuesFromBeforeTheAssignment) {
    const OverlapCase c = GetParam();
    std::array<double, 8> caller{};
    for (std::size_t k = 0; k < caller.size(); ++k) caller[k] = 1.0 + static_cast<double>(k);
    const std::array<double, 8> original = caller;

    VECTORCLASS t;
    double* storage_of_target = caller.data();
    if (c.own_target) {
        // Fills t with an array of its own holding 1 to 8. The storage address can be taken only
        // afterwards, because t has no array before this call.
        t.VECTORASSIGNARRAY(Array1D<const double>(caller.data(), 8));
        storage_of_target = t.M_RAW.data();
    } else {
        t.LINK(Array1D<double>(caller.data() + c.target.offset, c.target.count, c.target.stride));
    }
    const Array1D<double> source(storage_of_target + c.source.offset, c.source.count, c.source.stride);
    // Read out now, because the assignment may overwrite the source's elements or release the
    // array they lie in.
    std::vector<std::uint64_t> expected;
    for (std::int64_t i = 1; i <= source.size(); ++i) expected.push_back(bits(source(i)));
    const double* data = t.M_RAW.data();
    // Must be worked out before the assignment; afterwards the lengths agree in every case.
    const bool equal_counts = t.LENGTH() == c.source.count;

    if (c.op == Op::Vector) {
        VECTORCLASS linked_source;
        linked_source.LINK(source);
        t.VECTORASSIGNVECTOR(linked_source);
    } else {
        t.VECTORASSIGNARRAY(source);
    }

    ASSERT_EQ(t.LENGTH(), c.source.count);
    EXPECT_EQ(bits(t.M_RAW), expected);
    // With equal counts the values are moved within the existing storage. With other counts a new
    // array is needed, and where the source lies in the target's own old array, that array has to
    // last until its values have been copied.
    if (equal_counts) {
        EXPECT_EQ(t.M_RAW.data(), data);
    } else {
        EXPECT_TRUE(t.M_RAW.owned());
        if (!c.own_target) {
            EXPECT_EQ(caller, original);
        }
    }
    // The own_target test also protects the arithmetic below: those cases have a target stride of
    // 0, and the remainder and division would divide by zero.
    if (!c.own_target && equal_counts) {
        // Only the linked elements of the caller's array changed.
        for (std::size_t k = 0; k < caller.size(); ++k) {
            // Signed, so that elements in front of the link give a negative distance and are ruled
            // out. For a link at offset 1 with 4 elements, k of 0 gives -1 and k of 5 gives 4,
            // both outside; k of 4 gives 3, the last linked element.
            const std::ptrdiff_t rel = static_cast<std::ptrdiff_t>(k) - c.target.offset;
            const bool in_link = rel % c.target.stride == 0 && rel / c.target.stride >= 0 &&
                                 rel / c.target.stride < c.target.count;
            if (!in_link) {
                EXPECT_EQ(caller[k], original[k]) << "caller's element " << k;
            }
        }
    }
}

// The two cases named OneBehind target caller[1] to [4] from caller[0] to [3] and must give 1, 2,
// 3, 4; a plain front-to-back copy would spread the first value and give 1, 1, 1, 1. The reversing
// cases defeat a plain copy in either direction, since each end overwrites the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlappingSource,
    testing::Values(OverlapCase{"ArraySectionOfOwnArray", true, {}, {1, 3, 1}, Op::Array},
                    OverlapCase{"ArrayEverySecondOfOwnArray", true, {}, {0, 4, 2}, Op::Array},
                    OverlapCase{"ArrayOwnArrayReversed", true, {}, {7, 8, -1}, Op::Array},
                    OverlapCase{"VectorLinkedOverSectionOfOwnArray", true, {}, {2, 5, 1}, Op::Vector},
                    OverlapCase{"VectorLinkedOverOwnArrayReversedEverySecond", true, {}, {7, 4, -2}, Op::Vector},
                    OverlapCase{"VectorLinkedOverPrefixOfOwnArray", true, {}, {0, 3, 1}, Op::Vector},
                    OverlapCase{"ArrayPrefixOfOwnArray", true, {}, {0, 3, 1}, Op::Array},
                    OverlapCase{"VectorOneBehindLinkedTarget", false, {1, 4, 1}, {0, 4, 1}, Op::Vector},
                    OverlapCase{"ArrayOneBehindLinkedTarget", false, {1, 4, 1}, {0, 4, 1}, Op::Array},
                    OverlapCase{"VectorSameStartOtherStride", false, {0, 4, 2}, {0, 4, 1}, Op::Vector},
                    OverlapCase{"ArraySameStartOtherStride", false, {0, 4, 2}, {0, 4, 1}, Op::Array},
                    OverlapCase{"VectorReversingLinkedTarget", false, {0, 5, 1}, {4, 5, -1}, Op::Vector},
                    OverlapCase{"ArrayReversingLinkedTarget", false, {0, 5, 1}, {4, 5, -1}, Op::Array},
                    OverlapCase{"VectorLongerSectionOfLinkedTargetsArray", false, {0, 3, 1}, {0, 6, 1}, Op::Vector},
                    OverlapCase{"ArrayShorterSectionOfLinkedTargetsArray", false, {0, 6, 1}, {1, 3, 2}, Op::Array}),
    [](const testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

// The opposite direction, where the array section is written and the vector is read. The
// instantiated suite above carries the prefix Cases/, so this plain TEST does not share a suite
// with it.
TEST(OverlappingSource, ArrayAssignedFromAVectorItOverlapsGetsTheVectorsOldValues) {
    std::array<double, 6> a = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    VECTORCLASS v;
    v.LINK(Array1D<double>(a.data(), 4));
    // The vector is a[0] to a[3] and the destination a[1] to a[4], so 1, 2, 3, 4 move up by one
    // place; a[0] and a[5] lie outside the destination and stay.
    v.ARRAYASSIGNVECTOR(Array1D<double>(a.data() + 1, 4));
    EXPECT_EQ(a, (std::array<double, 6>{1.0, 1.0, 2.0, 3.0, 4.0, 6.0}));
}

// --- VECTORASSIGNSCALAR ---

struct ScalarCase {
    const char* name;
    Target target;
    std::int64_t m;
};
void PrintTo(const ScalarCase& c, std::ostream* os) { *os << c.name; }

// The list holds no empty target: a scalar has no length to give one. The scenario
// scalar_into_disposed_vector at the end covers a run that ends instead.
class ScalarAssignment : public testing::TestWithParam<ScalarCase>, protected Targets {};

TEST_P(ScalarAssignment, EveryElementTakesTheValueAndTheStorageStays) {
    const ScalarCase c = GetParam();
    set_up_target(c.target, c.m);
    const double* data = t.M_RAW.data();
    without_storage_requests([&] { t.VECTORASSIGNSCALAR(2.5); });
    EXPECT_FALSE(t.ISEMPTY());
    ASSERT_EQ(t.LENGTH(), c.m);
    EXPECT_EQ(t.M_RAW.data(), data);
    for (std::int64_t i = 1; i <= c.m; ++i) EXPECT_EQ(bits(t.M_RAW(i)), bits(2.5)) << "element " << i;
    // For linked targets the value must have reached the caller's array, at the linked places
    // only: LinkedEverySecond changes caller[0], [2], [4] and [6] and leaves the marks between
    // them.
    expect_caller([](std::int64_t) { return 2.5; });
}

INSTANTIATE_TEST_SUITE_P(Conditions, ScalarAssignment,
                         testing::Values(ScalarCase{"OwnThree", Target::Own, 3},
                                         ScalarCase{"ZeroLength", Target::ZeroLength, 0},
                                         ScalarCase{"LinkedFour", Target::Linked, 4},
                                         ScalarCase{"LinkedEverySecond", Target::LinkedEverySecond, 4},
                                         ScalarCase{"LinkedReversed", Target::LinkedReversed, 4}),
                         [](const testing::TestParamInfo<ScalarCase>& info) { return std::string(info.param.name); });

// --- ARRAYASSIGNVECTOR ---

struct ToArrayCase {
    const char* name;
    Target vector;
    std::int64_t m;
    Section array;  // over a separate array of 8 doubles
    std::int64_t lower;
};
void PrintTo(const ToArrayCase& c, std::ostream* os) { *os << c.name; }

class ArrayFromVector : public testing::TestWithParam<ToArrayCase>, protected Targets {};

TEST_P(ArrayFromVector, ArrayTakesTheFirstElementsAndTheVectorStays) {
    const ToArrayCase c = GetParam();
    set_up_target(c.vector, c.m);
    std::array<double, 8> dest{};
    // From -50 to -57, values that occur neither among the marks nor in own vectors, so an element
    // that was written by mistake differs from its original.
    for (std::size_t k = 0; k < dest.size(); ++k) dest[k] = -50.0 - static_cast<double>(k);
    const std::array<double, 8> original = dest;
    const std::vector<std::uint64_t> old = bits(t.M_RAW);
    const double* data = t.M_RAW.data();

    without_storage_requests([&] {
        t.ARRAYASSIGNVECTOR(Array1D<double>(dest.data() + c.array.offset, c.array.count, c.array.stride, c.lower));
    });

    // Starts from the untouched destination and replaces just the section's elements, so the
    // comparison also covers the gaps. EverySecondFromThree expects 101, 102, 103 at dest[0], [2]
    // and [4] and the old values elsewhere.
    std::array<double, 8> expected = original;
    for (std::int64_t k = 1; k <= c.array.count; ++k)
        expected[static_cast<std::size_t>(c.array.offset + (k - 1) * c.array.stride)] = t.M_RAW(k);
    EXPECT_EQ(dest, expected);
    // Being read does not change an empty vector, whereas being assigned to turns it into one of
    // zero elements.
    EXPECT_EQ(t.ISEMPTY(), c.vector == Target::Empty);
    EXPECT_EQ(bits(t.M_RAW), old);
    EXPECT_EQ(t.M_RAW.data(), data);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArrayFromVector,
    testing::Values(ToArrayCase{"TwoFromFive", Target::Own, 5, {0, 2, 1}, 1},
                    ToArrayCase{"ThreeNumberedFromZero", Target::Own, 3, {0, 3, 1}, 0},
                    ToArrayCase{"EverySecondFromThree", Target::Own, 3, {0, 3, 2}, 1},
                    ToArrayCase{"ReversedFromFour", Target::Own, 4, {3, 4, -1}, 1},
                    ToArrayCase{"FourFromReversedLink", Target::LinkedReversed, 4, {0, 4, 1}, 1},
                    ToArrayCase{"ZeroFromEmpty", Target::Empty, 0, {0, 0, 1}, 1},
                    ToArrayCase{"ZeroFromZeroLength", Target::ZeroLength, 0, {0, 0, 1}, 1}),
    [](const testing::TestParamInfo<ToArrayCase>& info) { return std::string(info.param.name); });

// --- Calls through the table ---

enum class Call { Preprocessing, AssignVector, AssignArray, AssignScalar, ArrayFromVector };

// One operation, the lengths of the vectors t and s, and the calls expected in the log, in order.
struct CallCase {
    const char* name;
    Call call;
    std::int32_t target_length;  // -1: empty
    std::int32_t source_length;  // -1: empty
    std::vector<std::string> log;
};
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

class TableCalls : public testing::TestWithParam<CallCase> {};

TEST_P(TableCalls, OnlyTheListedOperationsGoThroughTheTable) {
    const CallCase& c = GetParam();
    // Both vectors write to this one log, so it shows the order of calls across them. It is
    // declared first and so outlives them.
    std::vector<std::string> log;
    RecordingVector t("t", log), s("s", log);
    // The arrays are put in place directly through M_RAW, which keeps the preparation out of the
    // log.
    if (c.target_length >= 0) t.M_RAW = acquire_vector_array(c.target_length);
    if (c.source_length >= 0) s.M_RAW = acquire_vector_array(c.source_length);
    std::fill_n(t.M_RAW.data(), t.M_RAW.size(), 1.0);
    std::fill_n(s.M_RAW.data(), s.M_RAW.size(), 2.0);
    std::array<double, 8> a{};
    const std::int64_t source_count = std::max(c.source_length, 0);
    // Calling through a reference to the base type makes the operation itself go through the
    // table, so it appears as the first entry of the log.
    VECTORCLASS& target = t;

    switch (c.call) {
        case Call::Preprocessing: VECTORASSIGNMENTLHSPREPROCESSING(t, s); break;
        case Call::AssignVector: target.VECTORASSIGNVECTOR(s); break;
        case Call::AssignArray: target.VECTORASSIGNARRAY(Array1D<const double>(a.data(), source_count)); break;
        case Call::AssignScalar: target.VECTORASSIGNSCALAR(3.0); break;
        case Call::ArrayFromVector: target.ARRAYASSIGNVECTOR(Array1D<double>(a.data(), 2)); break;
    }
    EXPECT_EQ(log, c.log);
    if (c.call == Call::Preprocessing || c.call == Call::AssignVector || c.call == Call::AssignArray) {
        // The size is read from M_RAW and not through LENGTH, which would add an entry of its own
        // to the log.
        EXPECT_EQ(t.M_RAW.size(), source_count);
    }
}

// The vector assignment's logs are the preprocessing logs with the assignment in front: the
// source's length is asked first, the target's length only if it is not empty, and DISPOSEVECTOR
// is called only when the lengths differ. The array assignment lists neither ISEMPTY nor
// DISPOSEVECTOR, even for another length.
INSTANTIATE_TEST_SUITE_P(
    Operations, TableCalls,
    testing::Values(
        CallCase{"PreprocessingIntoEmpty", Call::Preprocessing, -1, 3, {"s.LENGTH", "t.ISEMPTY"}},
        CallCase{"PreprocessingEqualLengths", Call::Preprocessing, 3, 3, {"s.LENGTH", "t.ISEMPTY", "t.LENGTH"}},
        CallCase{"PreprocessingOtherLength",
                 Call::Preprocessing,
                 5,
                 3,
                 {"s.LENGTH", "t.ISEMPTY", "t.LENGTH", "t.DISPOSEVECTOR"}},
        CallCase{"PreprocessingEmptySource",
                 Call::Preprocessing,
                 3,
                 -1,
                 {"s.LENGTH", "t.ISEMPTY", "t.LENGTH", "t.DISPOSEVECTOR"}},
        CallCase{"AssignVectorIntoEmpty", Call::AssignVector, -1, 3, {"t.VECTORASSIGNVECTOR", "s.LENGTH", "t.ISEMPTY"}},
        CallCase{"AssignVectorEqualLengths",
                 Call::AssignVector,
                 3,
                 3,
                 {"t.VECTORASSIGNVECTOR", "s.LENGTH", "t.ISEMPTY", "t.LENGTH"}},
        CallCase{"AssignVectorOtherLength",
                 Call::AssignVector,
                 5,
                 3,
                 {"t.VECTORASSIGNVECTOR", "s.LENGTH", "t.ISEMPTY", "t.LENGTH", "t.DISPOSEVECTOR"}},
        CallCase{"AssignArrayIntoEmpty", Call::AssignArray, -1, 3, {"t.VECTORASSIGNARRAY", "t.LENGTH"}},
        CallCase{"AssignArrayEqualLengths", Call::AssignArray, 3, 3, {"t.VECTORASSIGNARRAY", "t.LENGTH", "t.LENGTH"}},
        CallCase{"AssignArrayOtherLength", Call::AssignArray, 5, 3, {"t.VECTORASSIGNARRAY", "t.LENGTH", "t.LENGTH"}},
        CallCase{"AssignScalar", Call::AssignScalar, 3, -1, {"t.VECTORASSIGNSCALAR"}},
        CallCase{"ArrayFromVector", Call::ArrayFromVector, 3, -1, {"t.ARRAYASSIGNVECTOR"}}),
    [](const testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

// --- Runs that end ---

class AssignmentRunEnd : public testing::TestWithParam<RunEnd> {};

TEST_P(AssignmentRunEnd, EndsAsTheUserSeesIt) { expect_run_end(GetParam()); }

// The bounds messages name the first element that the vector lacks: index 4 for a vector of three,
// index 1 for an empty one, whose bounds read 1:0. The length limit of 2147483647 is the largest
// 32-bit signed integer.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, AssignmentRunEnd,
    testing::Values(
        RunEnd{"scalar_into_disposed_vector", " FATAL.VECT.1\r\n", Stream::out, fatal::kVectorCodeStatus},
        RunEnd{"array_from_shorter_vector", "index 4 of dimension 1 is outside the array bounds 1:3\n"},
        RunEnd{"array_from_empty_vector", "index 1 of dimension 1 is outside the array bounds 1:0\n"},
        RunEnd{"assign_too_long_array", "array too long for a vector: more than 2147483647 elements\n"},
        RunEnd{"assign_vector_into_empty_refused", "insufficient virtual memory\n"},
        RunEnd{"assign_vector_of_other_length_refused", "insufficient virtual memory\n"},
        RunEnd{"assign_array_into_linked_refused", "insufficient virtual memory\n"}),
    scenario_name);
