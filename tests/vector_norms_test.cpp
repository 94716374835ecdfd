// Maxima, the Euclidean norm and normalisation, compared bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recording_vector.hpp"
#include "test_support.hpp"
#include "vector_checks.hpp"
#include "vector_mod.hpp"

using namespace VECTORCLASS_MOD;
using namespace test_support;
using namespace vector_checks;

namespace {

constexpr double kLowest = -1.7976931348623157e308;

// Bits equal, except that any NaN matches an expected NaN: the sign and
// payload of a NaN made by arithmetic are the processor's.
void expect_same(double actual, double expected, const std::string& where) {
    EXPECT_TRUE(same(actual, expected)) << where << ": got " << actual << " (bits " << std::hex << bits(actual)
                                        << "), expected " << expected << " (bits " << bits(expected) << ")";
}

void expect_elements(const VECTORCLASS& v, const std::vector<double>& expected, const std::string& where) {
    ASSERT_FALSE(v.ISEMPTY()) << where;
    ASSERT_EQ(v.LENGTH(), static_cast<std::int32_t>(expected.size())) << where;
    for (std::size_t i = 0; i < expected.size(); ++i)
        expect_same(v.M_RAW(static_cast<std::int64_t>(i) + 1), expected[i], where + " element " + std::to_string(i + 1));
}

}  // namespace

TEST(Maxima, VmaxKeepsTheFirstMaximumAndNaNNeverWins) {
    struct Case {
        Elements in;
        double expected;
    };
    const Case cases[] = {
        {std::vector{-0.0, +0.0}, -0.0},
        {std::vector{+0.0, -0.0}, +0.0},
        {std::vector{kNaN}, -kInf},
        {std::vector{-kInf, kNaN}, -kInf},
        {std::vector{kNaN, -kInf}, -kInf},
        {std::vector{1.0, kNaN, 3.0}, 3.0},
        {std::vector{-5.0, -2.0, -9.0}, -2.0},
        {kZeroLength, kLowest},
        {kEmpty, kLowest},
    };
    for (const Case& c : cases) {
        VECTORCLASS v;
        fill(v, c.in);
        EXPECT_EQ(bits(v.VMAX()), bits(c.expected)) << show(c.in);
    }
}

TEST(Maxima, VmaxReadsALinkedVectorThroughItsStride) {
    double caller[] = {5.0, 100.0, 7.0, 200.0, 9.0, 300.0};
    VECTORCLASS forward, backward;
    forward.LINK(Array1D<double>(caller, 3, 2));       // (5, 7, 9)
    backward.LINK(Array1D<double>(caller + 4, 3, -2));  // (9, 7, 5)
    EXPECT_EQ(bits(forward.VMAX()), bits(9.0));
    EXPECT_EQ(bits(backward.VMAX()), bits(9.0));
}

TEST(Maxima, VmaxabsGivesTheLargestMagnitudeAndItsFirstPosition) {
    struct Case {
        Elements in;
        double expected;
        std::int32_t position;
    };
    const Case cases[] = {
        {std::vector{-3.0, 3.0}, 3.0, 1},
        {std::vector{2.0, -5.0, 5.0}, 5.0, 2},
        {std::vector{kNaN, -2.0}, 2.0, 2},
        {std::vector{-kInf, 1.0}, kInf, 1},
        {std::vector{kNaN, kNaN}, -kInf, 1},
        {std::vector{-0.0, 0.0}, 0.0, 1},
        {kZeroLength, kLowest, 1},
        {kEmpty, kLowest, 1},
    };
    for (const Case& c : cases) {
        VECTORCLASS v;
        fill(v, c.in);
        std::int32_t position = -7;  // written on every call
        EXPECT_EQ(bits(v.VMAXABS(position)), bits(c.expected)) << show(c.in);
        EXPECT_EQ(position, c.position) << show(c.in);
        if (c.in) expect_elements(v, *c.in, "VMAXABS leaves the vector as it was");
    }
}

TEST(Maxima, VmaxabsCountsPositionsAlongALinkedVector) {
    double caller[] = {1.0, -8.0, 3.0, 8.0};
    VECTORCLASS v;
    v.LINK(Array1D<double>(caller + 3, 4, -1));  // (8, 3, -8, 1)
    std::int32_t position = 0;
    EXPECT_EQ(bits(v.VMAXABS(position)), bits(8.0));
    EXPECT_EQ(position, 1);
}

TEST(Norm, VnormIsAPlainInOrderSumOfSquaresUnderOneSquareRoot) {
    // 1 followed by sixteen 2^-27: added in index order each square 2^-54 is
    // lost against 1; a compensated, pairwise or reversed sum would give
    // 1 + 2^-51.
    std::vector<double> lost(17, std::ldexp(1.0, -27));
    lost[0] = 1.0;
    struct Case {
        Elements in;
        double expected;
    };
    const Case cases[] = {
        {std::vector{3.0, 4.0}, 5.0},
        {std::vector{-3.0, -4.0}, 5.0},
        {kZeroLength, 0.0},
        {kEmpty, 0.0},
        {std::vector{1e200, 1e200}, kInf},  // no scaling against overflow
        {std::vector{1e-200}, 0.0},         // nor against underflow
        {std::vector{1.0, kNaN, 2.0}, kNaN},
        {std::vector{-kInf, kNaN}, kNaN},
        {lost, 1.0},
    };
    for (const Case& c : cases) {
        VECTORCLASS v;
        fill(v, c.in);
        expect_same(v.VNORM(), c.expected, show(c.in));
        if (c.in)
            expect_elements(v, *c.in, "VNORM leaves the vector as it was");
        else
            EXPECT_TRUE(v.ISEMPTY());
    }
}

TEST(Norm, VnormReadsALinkedVectorThroughItsStride) {
    double caller[] = {3.0, 99.0, 4.0};
    VECTORCLASS v;
    v.LINK(Array1D<double>(caller, 2, 2));
    EXPECT_EQ(bits(v.VNORM()), bits(5.0));
    EXPECT_EQ(bits(caller[1]), bits(99.0));
}

namespace {

struct Normalisation {
    const char* name;
    void (*apply)(VECTORCLASS&);
};
const Normalisation kNormalisations[] = {
    {"VUNITVECTOR", [](VECTORCLASS& v) { v.VUNITVECTOR(); }},
    {"NORMALIZE", [](VECTORCLASS& v) { NORMALIZE(v); }},
};

}  // namespace

// Both multiply by the rounded reciprocal of the norm, which is never
// examined first.
TEST(Normalisation, MultipliesByTheReciprocalOfTheNorm) {
    struct Case {
        Elements in;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {std::vector{3.0, 4.0}, {0.6000000000000001, 0.8}},  // 3 * 0.2, not 3 / 5
        {std::vector{2.0}, {1.0}},
        {std::vector{0.0, -0.0}, {kNaN, kNaN}},             // norm 0: factor +inf
        {std::vector{1e-200, -1e-200}, {kInf, -kInf}},      // squares underflow to 0
        {std::vector{1e200, -1e200}, {+0.0, -0.0}},         // norm +inf: factor +0
        {std::vector{kInf, 1.0}, {kNaN, +0.0}},
        {std::vector{1.0, kNaN}, {kNaN, kNaN}},
        {kZeroLength, {}},
        {kEmpty, {}},  // comes out holding a zero-length array
    };
    for (const Normalisation& op : kNormalisations) {
        for (const Case& c : cases) {
            VECTORCLASS v;
            fill(v, c.in);
            op.apply(v);
            expect_elements(v, c.expected, std::string(op.name) + " of " + show(c.in));
        }
    }
}

TEST(Normalisation, ALinkedVectorKeepsTheCallersArrayAndShowsTheNewValues) {
    for (const Normalisation& op : kNormalisations) {
        double caller[] = {3.0, -1.0, 4.0};
        VECTORCLASS v;
        v.LINK(Array1D<double>(caller, 2, 2));
        op.apply(v);
        EXPECT_EQ(v.M_RAW.data(), caller) << op.name;
        EXPECT_FALSE(v.M_RAW.owned()) << op.name;
        EXPECT_EQ(bits(caller[0]), bits(0.6000000000000001)) << op.name;
        EXPECT_EQ(bits(caller[1]), bits(-1.0)) << op.name;
        EXPECT_EQ(bits(caller[2]), bits(0.8)) << op.name;
    }
}

// Which calls go through the table of THIS. Entries that an operation's
// direct callees make are listed where they arise: the deep copy reads the
// source's LENGTH through the source's table and asks the target ISEMPTY and
// LENGTH; SCALARXVECTOR and VABS ask LENGTH of the vector they scale.
TEST(TableCalls, EachOperationCallsThroughTheTableOnlyWhatItShould) {
    struct Case {
        const char* name;
        void (*run)(RecordingVector&);
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"VMAX", [](RecordingVector& t) { (void)t.VMAX(); }, {"T.VMAX"}},
        {"VMAXABS",
         [](RecordingVector& t) {
             std::int32_t p = 0;
             (void)t.VMAXABS(p);
         },
         {"T.VMAXABS", "T.VABS", "T.LENGTH"}},
        // The copies of THIS, the squares and the disposal are direct; only
        // the copy's reading of the source length reaches the table.
        {"VNORM", [](RecordingVector& t) { (void)t.VNORM(); }, {"T.VNORM", "T.LENGTH"}},
        {"VUNITVECTOR", [](RecordingVector& t) { t.VUNITVECTOR(); },
         {"T.VUNITVECTOR", "T.VNORM", "T.LENGTH", "T.SCALARXVECTOR", "T.LENGTH", "T.VECTORASSIGNVECTOR", "T.ISEMPTY",
          "T.LENGTH"}},
        // VNORM directly: no T.VNORM entry.
        {"NORMALIZE", [](RecordingVector& t) { NORMALIZE(t); },
         {"T.LENGTH", "T.SCALARXVECTOR", "T.LENGTH", "T.VECTORASSIGNVECTOR", "T.ISEMPTY", "T.LENGTH"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        RecordingVector t("T", log);
        const double values[] = {3.0, 4.0};
        t.VECTORCLASS::VECTORASSIGNARRAY(Array1D<const double>(values, 2));
        log.clear();
        c.run(t);
        EXPECT_EQ(log, c.log) << c.name;
    }
}
