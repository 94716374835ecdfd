// The layouts an array reference may have: one whose addresses or indices
// overflow 64-bit arithmetic is refused when it is made; unusual layouts
// that fit (distance 0, negative distances, lower bounds at the limits of
// 64 bits, counts beyond 2^31) keep working.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>

#include "checked_array.hpp"
#include "test_support.hpp"

using namespace test_support;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// The 64-bit one matters: a plain int could not be shifted by 31 or more, and the exponents here
// run from 31 to 61.
constexpr std::int64_t kTwoTo(int e) { return std::int64_t{1} << e; }

// The complete text expected on standard error, line end included.
const char* const kOutOfRange = "array layout out of range: its addresses or indices overflow 64 bits\n";

// --- Refused ---

struct Absurd {
    const char* name;
    const char* scenario;  // layout_1d or layout_2d
    std::string layout;    // TOOLKIT_LAYOUT, see scenarios_checked_array.cpp
};
// googletest calls this to show a parameter in its messages, so a failing case appears under its
// name.
void PrintTo(const Absurd& c, std::ostream* os) { *os << c.name; }

// Joins the values with single blanks and none at either end, so {0, 3, 1} becomes "0 3 1". The
// order is that of the comments in the table below.
std::string numbers(std::initializer_list<std::int64_t> values) {
    std::string s;
    for (std::int64_t v : values) {
        if (!s.empty()) s += ' ';
        s += std::to_string(v);
    }
    return s;
}

class AbsurdLayout : public testing::TestWithParam<Absurd> {};

// The refusal ends the process, so the layout is made in a child. It travels in the environment,
// which has to be set before the child starts and is cleared afterwards, so that no later scenario
// inherits it.
TEST_P(AbsurdLayout, IsRefusedWhenMade) {
    setenv("TOOLKIT_LAYOUT", GetParam().layout.c_str(), 1);
    const ChildResult r = run_scenario(GetParam().scenario);
    unsetenv("TOOLKIT_LAYOUT");
    expect_run_end(r, Stream::err, kOutOfRange, fatal::kDiagnosticStatus);
}

// Each row breaks one limit. With stride 2^61 the third element is 2 * 2^61 = 2^62 elements away,
// which fits, but that is 2^65 bytes, which does not. With lower bound kMax - 1 and three elements
// the upper bound would be kMax + 1. Empty arrays count too: their upper bound is lower - 1, which
// for kMin has no 64-bit value. Stride 0 keeps every address in place, yet kMax elements from 2
// would still end at kMax + 1.
INSTANTIATE_TEST_SUITE_P(
    Layouts, AbsurdLayout,
    testing::Values(
        // offset count stride lower
        Absurd{"StrideMax", "layout_1d", numbers({0, 3, kMax, 1})},
        Absurd{"StrideMin", "layout_1d", numbers({0, 3, kMin, 1})},
        Absurd{"ElementDistanceFitsButNotItsBytes", "layout_1d", numbers({0, 3, kTwoTo(61), 1})},
        Absurd{"NegativeStrideBelowAddressZero", "layout_1d", numbers({0, 3, -kTwoTo(50), 1})},
        Absurd{"UpperBoundBeyondMax", "layout_1d", numbers({0, 3, 1, kMax - 1})},
        Absurd{"EmptyBelowMin", "layout_1d", numbers({0, 0, 1, kMin})},
        Absurd{"RepeatedElementUpperBoundBeyondMax", "layout_1d", numbers({0, kMax, 0, 2})},
        // offset, rows: extent stride lower, columns: extent stride lower
        Absurd{"RowStrideMax", "layout_2d", numbers({0, 3, kMax, 1, 2, 3, 1})},
        Absurd{"ColumnStrideMin", "layout_2d", numbers({0, 3, 1, 1, 3, kMin, 1})},
        Absurd{"ColumnBytesOverflow", "layout_2d", numbers({0, 2, 1, 1, 3, kTwoTo(61), 1})},
        Absurd{"RowsBelowAddressZero", "layout_2d", numbers({0, 3, -kTwoTo(50), 1, 2, 3, 1})},
        Absurd{"RowUpperBoundBeyondMax", "layout_2d", numbers({0, 3, 1, kMax - 1, 2, 3, 1})},
        Absurd{"EmptyColumnsBelowMin", "layout_2d", numbers({0, 3, 1, 1, 0, 3, kMin})}),
    [](const testing::TestParamInfo<Absurd>& info) { return std::string(info.param.name); });

// These two scenarios run without TOOLKIT_LAYOUT. The suite name can be shared with the
// parameterized tests because those are registered as Layouts/AbsurdLayout.
TEST(AbsurdLayout, ReadmeCases) {
    expect_run_end(run_scenario("layout_1d_stride_max"), Stream::err, kOutOfRange, fatal::kDiagnosticStatus);
    expect_run_end(run_scenario("layout_2d_lower_near_max"), Stream::err, kOutOfRange, fatal::kDiagnosticStatus);
}

// --- Kept working ---

double elements[16];

// Each case writes -1.0 into the shared array, so the values are set afresh before every case;
// none of them equals -1.0.
void number_elements() {
    for (int k = 0; k < 16; ++k) elements[k] = 100.0 + k;
}

struct Unusual1D {
    const char* name;
    std::ptrdiff_t offset;
    std::int64_t count;
    std::ptrdiff_t stride;
    std::int64_t lower;
    // lower + count - 1, hence lower - 1 for an empty array.
    std::int64_t upper;
    // offset + (count - 1) * stride. For offset 12, four elements and stride -4 that is 12 - 12 =
    // 0.
    std::int64_t last_at;  // where element `upper` lies in `elements`
};
void PrintTo(const Unusual1D& c, std::ostream* os) { *os << c.name; }

class UnusualLayout1D : public testing::TestWithParam<Unusual1D> {};

TEST_P(UnusualLayout1D, ReadsAndWritesItsElements) {
    const Unusual1D& c = GetParam();
    number_elements();
    const Array1D<double> a(elements + c.offset, c.count, c.stride, c.lower);
    EXPECT_EQ(a.size(), c.count);
    EXPECT_EQ(a.lower(), c.lower);
    EXPECT_EQ(a.upper(), c.upper);
    // An empty array has no element whose address could be taken; only its size and bounds are
    // checked.
    if (c.count == 0) return;
    // Addresses are compared, not values, so an element found at the wrong place cannot pass by
    // holding the right number.
    EXPECT_EQ(&a(c.lower), elements + c.offset);
    EXPECT_EQ(&a(c.upper), elements + c.last_at);
    // The array reference is const but its elements are not: writing through it must reach the
    // caller's storage.
    a(c.upper) = -1.0;
    EXPECT_EQ(elements[c.last_at], -1.0);
    // The full range of the array's own bounds has to be accepted, also where they touch the
    // limits of 64 bits.
    a.check_range(c.lower, c.upper);
}

// Large numbers are fine as long as the results fit. With stride 0 all 2^40 indices reach
// elements[3]. With a single element the stride is multiplied by 0, so even kMax and kMin move
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Layouts, UnusualLayout1D,
    testing::Values(Unusual1D{"RepeatedBeyondTwoTo31", 3, kTwoTo(31) + 5, 0, 1, kTwoTo(31) + 5, 3},
                    Unusual1D{"RepeatedTwoTo40", 3, kTwoTo(40), 0, 1, kTwoTo(40), 3},
                    Unusual1D{"RepeatedUpToMax", 3, kMax, 0, 1, kMax, 3},
                    Unusual1D{"Reversed", 15, 16, -1, 1, 16, 0},
                    Unusual1D{"ReversedEveryFourthFromMinusFive", 12, 4, -4, -5, -2, 0},
                    Unusual1D{"LowerMin", 2, 3, 1, kMin, kMin + 2, 4},
                    Unusual1D{"UpperMax", 0, 3, 2, kMax - 2, kMax, 4},
                    Unusual1D{"OneElementAtMax", 7, 1, 1, kMax, kMax, 7},
                    Unusual1D{"OneElementStrideMax", 5, 1, kMax, 1, 1, 5},
                    Unusual1D{"OneElementStrideMin", 5, 1, kMin, 1, 1, 5},
                    Unusual1D{"EmptyJustAboveMin", 0, 0, 1, kMin + 1, kMin, 0}),
    [](const testing::TestParamInfo<Unusual1D>& info) { return std::string(info.param.name); });

struct Unusual2D {
    const char* name;
    std::ptrdiff_t offset;
    // Each is given as extent, stride, lower bound.
    Array2D<double>::Dim rows, columns;
    std::int64_t last_at;  // where element (upper(1), upper(2)) lies in `elements`
};
void PrintTo(const Unusual2D& c, std::ostream* os) { *os << c.name; }

class UnusualLayout2D : public testing::TestWithParam<Unusual2D> {};

TEST_P(UnusualLayout2D, ReadsAndWritesItsElements) {
    const Unusual2D& c = GetParam();
    number_elements();
    const Array2D<double> a(elements + c.offset, c.rows, c.columns);
    // The brackets keep the sum in range: for lower kMax - 1 and extent 2, adding the extent first
    // would pass kMax, while (kMax - 1) + 1 just reaches it.
    const std::int64_t last_row = c.rows.lower + (c.rows.extent - 1);
    const std::int64_t last_column = c.columns.lower + (c.columns.extent - 1);
    EXPECT_EQ(a.upper(1), last_row);
    EXPECT_EQ(a.upper(2), last_column);
    EXPECT_EQ(&a(c.rows.lower, c.columns.lower), elements + c.offset);
    EXPECT_EQ(&a(last_row, last_column), elements + c.last_at);
    a(last_row, last_column) = -1.0;
    EXPECT_EQ(elements[c.last_at], -1.0);
}

// The last element lies at offset + (rows - 1) * row stride + (columns - 1) * column stride: for
// BothReversed 15 - 3 - 12 = 0, for LowerBoundsAtTheLimits 1 + 2 + 5 = 8. In RepeatedBeyondTwoTo31
// the product of the extents is more than 2^64, but no address or index is, so the layout stands.
INSTANTIATE_TEST_SUITE_P(
    Layouts, UnusualLayout2D,
    testing::Values(Unusual2D{"ColumnByColumn", 0, {3, 1, 1}, {4, 3, 1}, 11},
                    Unusual2D{"BothReversed", 15, {4, -1, 1}, {4, -4, 1}, 0},
                    Unusual2D{"RepeatedBeyondTwoTo31", 2, {kTwoTo(31) + 1, 0, 1}, {kTwoTo(33), 0, 1}, 2},
                    Unusual2D{"LowerBoundsAtTheLimits", 1, {3, 1, kMin}, {2, 5, kMax - 1}, 8},
                    Unusual2D{"OneRowStrideMax", 4, {1, kMax, 0}, {3, 2, -1}, 8}),
    [](const testing::TestParamInfo<Unusual2D>& info) { return std::string(info.param.name); });

}  // namespace
