// NRF_GN walks the point and the steps by address, with a loop of its own
// for consecutive elements: a point and steps laid over strided arrays (any
// distance, backwards too) must give the same calls and the same bits as
// consecutive ones, through G_ and H_ alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "newton_raphson_function.hpp"
#include "storage.hpp"
#include "test_support.hpp"

using namespace NEWTONRAPHSONFUNCTIONCLASS_MOD;
using test_support::bits;

namespace {

using Points = std::vector<std::vector<double>>;

// A value function that uses every coordinate and records each point it
// is given, in DATA.
double recorded(const VECTORCLASS& X, void* DATA) {
    const std::int32_t n = X.LENGTH();
    std::vector<double> point;
    double f = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double x = X.M_RAW(i);
        point.push_back(x);
        f = f + (i * x) * (x * x) + std::sin(x);
    }
    static_cast<Points*>(DATA)->push_back(point);
    return f;
}

constexpr std::int32_t kN = 5;
const double kPoint[kN] = {0.3, -1.25, 2.0, 1e-3, 7.5};
const double kSteps[kN] = {1e-3, 2.5e-4, 1e-3, 1e-6, 0.125};

// The point and the steps as vectors laid over caller's arrays with the
// given distances between elements.
struct Layout {
    std::ptrdiff_t point_stride, step_stride;
    std::vector<double> point_storage, step_storage;
    VECTORCLASS X, STEP;

    Layout(std::ptrdiff_t ps, std::ptrdiff_t ss)
        : point_stride(ps), step_stride(ss), point_storage(kN * 3, -99.0), step_storage(kN * 3, -99.0) {
        X.LINK(lay(point_storage, kPoint, ps));
        STEP.LINK(lay(step_storage, kSteps, ss));
    }
    static Array1D<double> lay(std::vector<double>& storage, const double* values, std::ptrdiff_t stride) {
        double* first = stride > 0 ? storage.data() : storage.data() + (kN - 1) * -stride;
        for (std::int32_t i = 0; i < kN; ++i) first[i * stride] = values[i];
        return Array1D<double>(first, kN, stride);
    }
};

}  // namespace

TEST(CentralDifferences, StridedPointsAndStepsMatchConsecutiveOnesBitForBit) {
    Layout consecutive(1, 1);
    Points consecutive_calls;
    const VECTORCLASS expected = NRF_GN(consecutive.X, &consecutive_calls, recorded, consecutive.STEP);
    ASSERT_EQ(consecutive_calls.size(), 2u * kN);
    // Minus side first, one coordinate moved at a time, the point restored.
    for (std::int32_t i = 0; i < kN; ++i) {
        for (std::int32_t k = 0; k < kN; ++k) {
            const double minus = k == i ? kPoint[k] - kSteps[k] : kPoint[k];
            const double plus = k == i ? kPoint[k] + kSteps[k] : kPoint[k];
            EXPECT_EQ(consecutive_calls[2 * i][k], minus);
            EXPECT_EQ(consecutive_calls[2 * i + 1][k], plus);
        }
    }

    const std::ptrdiff_t layouts[][2] = {{2, 1}, {1, 3}, {3, 2}, {-1, 1}, {1, -2}, {-3, -1}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(testing::Message() << "point stride " << l[0] << ", step stride " << l[1]);
        Layout strided(l[0], l[1]);
        Points calls;
        const VECTORCLASS g = NRF_GN(strided.X, &calls, recorded, strided.STEP);
        EXPECT_EQ(bits(g.M_RAW), bits(expected.M_RAW));
        EXPECT_EQ(calls, consecutive_calls);
        EXPECT_EQ(bits(strided.X.M_RAW), bits(consecutive.X.M_RAW));  // the point is left as it was
    }
}

TEST(CentralDifferences, HessianOfAStridedPointMatchesTheConsecutiveOne) {
    Layout consecutive(1, 1), strided(-2, 3);
    Points calls_c, calls_s;
    NEWTONRAPHSONFUNCTIONCLASS* c = NEWNRF_F(recorded, kN, &consecutive.STEP);
    NEWTONRAPHSONFUNCTIONCLASS* s = NEWNRF_F(recorded, kN, &strided.STEP);
    MATRIXCLASS* hc = c->H_(consecutive.X, &calls_c);
    MATRIXCLASS* hs = s->H_(strided.X, &calls_s);
    EXPECT_EQ(calls_s, calls_c);
    EXPECT_EQ(calls_c.size(), 4u * kN * kN);
    for (std::int64_t j = 1; j <= kN; ++j)
        for (std::int64_t i = 1; i <= kN; ++i)
            EXPECT_EQ(bits(hs->M_RAW2D(i, j)), bits(hc->M_RAW2D(i, j))) << i << "," << j;
    for (MATRIXCLASS* h : {hc, hs}) {
        storage::release(h->M_RAW2D.data());
        delete h;
    }
    delete c;
    delete s;
}
