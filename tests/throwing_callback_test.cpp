// A value function, a gradient function or an overridden table operation
// that throws: the operations release everything they acquired on the way
// out, so that once the caller has caught the exception the heap holds what
// it held before, and the point and the steps are as they were. Each case is
// run with a throw at every one of its calls in turn.
//
// The heap is counted exactly (see exact_heap_accounting.cpp); under
// AddressSanitizer heap_in_use() stays 0 and LeakSanitizer reports a block
// left behind instead.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "newton_raphson_function.hpp"
#include "storage.hpp"
#include "test_support.hpp"

using namespace NEWTONRAPHSONFUNCTIONCLASS_MOD;
using namespace test_support;
using VECTORCLASS_MOD::DESTROY_VECTOR;
using VECTORCLASS_MOD::VECTORCONSTRUCTOR;

namespace {

// Counts the calls, through DATA, and throws at the chosen one (0: none).
struct Calls {
    int value = 0;
    int gradient = 0;
    int value_throws_at = 0;
    int gradient_throws_at = 0;
};
struct Thrown {
    // Number of the call that threw, counted from 1. The test compares it with the call it chose,
    // so an exception from some other call does not pass for the expected one.
    int call;
};

double sum_of_squares(const VECTORCLASS& X, void* DATA) {
    Calls& calls = *static_cast<Calls*>(DATA);
    // The counter goes up before the comparison, so calls are numbered from 1 and a limit of 0
    // matches none of them. A call that throws has been counted as well.
    if (++calls.value == calls.value_throws_at) throw Thrown{calls.value};
    double s = 0.0;
    for (std::int32_t i = 1; i <= X.LENGTH(); ++i) s = s + X.M_RAW(i) * X.M_RAW(i);
    return s;
}

VECTORCLASS throwing_gradient(const VECTORCLASS& X, void* DATA, nr_fdouble_interface F, const VECTORCLASS& STEP) {
    Calls& calls = *static_cast<Calls*>(DATA);
    if (++calls.gradient == calls.gradient_throws_at) throw Thrown{calls.gradient};
    // The real work goes to NRF_GN with the same DATA, so the calls of F are counted too. In the
    // rows with own_gradient the limit for value calls stays 0, so there the exception can come
    // only from this function.
    return NRF_GN(X, DATA, F, STEP);
}

enum class Op { nrf_gn, nrf_hn, g_, h_ };

struct ThrowCase {
    const char* name;
    Op op;
    bool own_gradient;  // the gradient function is throwing_gradient, which throws; else NRF_GN
    // The test first compares this with a run that does not throw, then uses it as the bound of
    // its loop. A wrong figure therefore stops the test instead of leaving some calls untried.
    int calls;          // of the function that throws, at a point of 3 coordinates
};
void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

constexpr std::int32_t kN = 3;

class ThrowingCallback : public testing::TestWithParam<ThrowCase> {
protected:
    void SetUp() override {
        x = VECTORCONSTRUCTOR(kN, 0.0);
        steps = VECTORCONSTRUCTOR(kN, 0.0);
        const double point[kN] = {0.5, -1.25, 2.0}, h[kN] = {1.0e-3, 2.0e-3, 5.0e-4};
        for (std::int32_t i = 1; i <= kN; ++i) {
            x->M_RAW(i) = point[i - 1];
            steps->M_RAW(i) = h[i - 1];
        }
        // The steps are handed in here and stay the fixture's to destroy, unlike the nullptr case
        // further down, where the function object gets a STEP of its own.
        nrf = NEWNRF_F(sum_of_squares, kN, steps);
        if (GetParam().own_gradient) nrf->G = throwing_gradient;
    }
    void TearDown() override {
        delete nrf;
        DESTROY_VECTOR(steps);
        DESTROY_VECTOR(x);
    }

    // Runs the case's operation and releases its result.
    void run(Calls& calls) const {
        switch (GetParam().op) {
            // The braces give g a scope of its own: C++ does not allow a jump to a later case
            // label past an initialised variable.
            case Op::nrf_gn: {
                const VECTORCLASS g = NRF_GN(*x, &calls, sum_of_squares, *steps);
                break;
            }
            // The result is an array and not a vector object, so its storage is handed back
            // through data().
            case Op::nrf_hn: storage::release(NRF_HN(*x, &calls, sum_of_squares, nrf->G, *steps).data()); break;
            case Op::g_: {
                VECTORCLASS* g = nrf->G_(*x, &calls);
                DESTROY_VECTOR(g);
                break;
            }
            case Op::h_: {
                MATRIXCLASS* m = nrf->H_(*x, &calls);
                // The matrix object and its array are two separate acquisitions. The array goes
                // first, because its address is read from the object.
                storage::release(m->M_RAW2D.data());
                delete m;
                break;
            }
        }
    }

    std::vector<std::uint64_t> bits_of(const VECTORCLASS& v) const {
        // Bit patterns are kept instead of doubles, so that a change from 0.0 to -0.0 would count
        // as a change.
        std::vector<std::uint64_t> b;
        for (std::int32_t i = 1; i <= v.LENGTH(); ++i) b.push_back(bits(v.M_RAW(i)));
        return b;
    }

    VECTORCLASS* x = nullptr;
    VECTORCLASS* steps = nullptr;
    NEWTONRAPHSONFUNCTIONCLASS* nrf = nullptr;
};

TEST_P(ThrowingCallback, LeavesTheHeapThePointAndTheStepsAsTheyWere) {
    const ThrowCase& c = GetParam();
    Calls counted;
    // Both limits are 0 here, so this run completes. It proves the row's call count and also gets
    // one-time acquisitions out of the way before the heap is measured.
    run(counted);
    ASSERT_EQ(c.own_gradient ? counted.gradient : counted.value, c.calls);

    const std::vector<std::uint64_t> point = bits_of(*x), h = bits_of(*steps);
    // The conditional expression yields the member itself, so the assignment sets whichever limit
    // belongs to the function that throws in this row.
    Calls first;  // the first exception of the process may acquire storage of its own
    (c.own_gradient ? first.gradient_throws_at : first.value_throws_at) = 1;
    EXPECT_THROW(run(first), Thrown);

    std::vector<int> not_thrown, heap_changed;
    for (int k = 1; k <= c.calls; ++k) {
        Calls calls;
        (c.own_gradient ? calls.gradient_throws_at : calls.value_throws_at) = k;
        // Measured afresh for each k, because the lists of failed calls may themselves grow on the
        // heap between two rounds. They are appended to only after the second reading.
        const std::size_t before = heap_in_use();
        bool thrown = false;
        try {
            run(calls);
        } catch (const Thrown& t) {
            // If run returns normally, thrown stays false and k is reported below.
            thrown = t.call == k;
        }
        // Read after the handler has ended, when the exception object is already destroyed and
        // cannot be mistaken for a block left behind.
        const std::size_t after = heap_in_use();
        if (!thrown) not_thrown.push_back(k);
        if (after != before) heap_changed.push_back(k);
        // These stop the test at once, since later rounds would start from a changed point or
        // changed steps. The two lists above let the loop go on, so one failure message names all
        // the calls concerned.
        ASSERT_EQ(bits_of(*x), point) << "the point, after a throw at call " << k;
        ASSERT_EQ(bits_of(*steps), h) << "the steps, after a throw at call " << k;
    }
    EXPECT_EQ(not_thrown, std::vector<int>{}) << "calls whose exception did not reach the caller";
    EXPECT_EQ(heap_changed, std::vector<int>{}) << "calls after whose exception the heap differs";
}

// With kN = 3, a gradient makes two value calls per coordinate, 2 * 3 = 6. A Hessian takes two
// gradients per coordinate, 6 gradient calls, and so 6 * 6 = 36 value calls, which is 4 * kN * kN.
INSTANTIATE_TEST_SUITE_P(Operations, ThrowingCallback,
                         testing::Values(ThrowCase{"NrfGnValue", Op::nrf_gn, false, 2 * kN},
                                         ThrowCase{"NrfHnValue", Op::nrf_hn, false, 4 * kN * kN},
                                         ThrowCase{"NrfHnGradient", Op::nrf_hn, true, 2 * kN},
                                         ThrowCase{"GValue", Op::g_, false, 2 * kN},
                                         ThrowCase{"HValue", Op::h_, false, 4 * kN * kN},
                                         ThrowCase{"HGradient", Op::h_, true, 2 * kN}),
                         [](const testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

// A vector type whose table operations throw at the chosen call (0: none),
// counting every call of the operations it replaces.
class ThrowingVector : public VECTORCLASS {
public:
    int calls = 0;
    int throws_at = 0;

    // The comma operator runs note() first, so a throw comes before the operation has begun. The
    // qualified name calls the base version directly; a plain call would come back to this
    // override without end.
    std::int32_t LENGTH() const override { return note(), VECTORCLASS::LENGTH(); }
    bool ISEMPTY() const override { return note(), VECTORCLASS::ISEMPTY(); }
    Array1D<double> RAW() const override { return note(), VECTORCLASS::RAW(); }
    VECTORCLASS VABS() const override { return note(), VECTORCLASS::VABS(); }
    double VNORM() const override { return note(), VECTORCLASS::VNORM(); }
    VECTORCLASS SCALARXVECTOR(double f) const override { return note(), VECTORCLASS::SCALARXVECTOR(f); }
    void VECTORASSIGNVECTOR(const VECTORCLASS& o) override {
        note();
        VECTORCLASS::VECTORASSIGNVECTOR(o);
    }

private:
    void note() const {
        // The overrides are const while the counter must change. The cast is valid because the
        // test's vector is not itself a const object.
        auto& self = const_cast<ThrowingVector&>(*this);
        if (++self.calls == throws_at) throw Thrown{calls};
    }
};

// Reads M_RAW directly and so adds nothing to the vector's count: the calls counted are those the
// operations under test make. DATA is unused, which is why the cases can pass nullptr.
double parabola_of_first(const VECTORCLASS& X, void*) { return X.M_RAW(1) * X.M_RAW(1); }

struct TableCase {
    const char* name;
    void (*run)(ThrowingVector& v, NEWTONRAPHSONFUNCTIONCLASS& nrf);
};
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class ThrowingTableOperation : public testing::TestWithParam<TableCase> {};

TEST_P(ThrowingTableOperation, LeavesTheHeapAndTheVectorAsTheyWere) {
    const TableCase& c = GetParam();
    ThrowingVector v;
    // The array is put in place directly, not through VECTORASSIGNVECTOR, which would be counted.
    v.M_RAW = VECTORCLASS_MOD::acquire_vector_array(3);
    v.M_RAW(1) = 0.5;
    v.M_RAW(2) = -1.25;
    v.M_RAW(3) = 2.0;
    NEWTONRAPHSONFUNCTIONCLASS* nrf = NEWNRF_F(parabola_of_first, 3, nullptr);

    c.run(v, *nrf);  // counts the calls, and makes any one-time acquisitions
    const int calls = v.calls;
    // With no calls the loop below would not run and the test would pass without having tried
    // anything.
    ASSERT_GT(calls, 0);
    const std::vector<std::uint64_t> values = bits(v.M_RAW);
    std::vector<int> heap_changed;
    for (int k = 1; k <= calls; ++k) {
        // Without the reset the count would go on from the previous round and the k-th call would
        // not be the one that throws.
        v.calls = 0;
        v.throws_at = k;
        const std::size_t before = heap_in_use();
        EXPECT_THROW(c.run(v, *nrf), Thrown) << "call " << k;
        if (heap_in_use() != before) heap_changed.push_back(k);
        // bits() reads the elements through M_RAW, so this check does not go through the counted
        // operations.
        ASSERT_EQ(bits(v.M_RAW), values) << "after a throw at call " << k;
    }
    EXPECT_EQ(heap_changed, std::vector<int>{}) << "calls after whose exception the heap differs";
    // STEP was made by NEWNRF_F, since no steps were given. It is destroyed first because its
    // pointer is read from nrf.
    DESTROY_VECTOR(nrf->STEP);
    delete nrf;
}

// At namespace scope, so that the lambda below can use it without a capture; a lambda with
// captures would not convert to the function pointer in TableCase.
const bool kNoFlags[3] = {false, true, false};

INSTANTIATE_TEST_SUITE_P(
    Operations, ThrowingTableOperation,
    testing::Values(
        TableCase{"SuppressRow",
                  [](ThrowingVector& v, NEWTONRAPHSONFUNCTIONCLASS&) {
                      VECTORCLASS* r = v.SUPPRESSROW(Array1D<const bool>(kNoFlags, 3));
                      // Reached only when nothing was thrown. After a throw there is no result to
                      // destroy, and whatever was acquired by then is for SUPPRESSROW to release.
                      DESTROY_VECTOR(r);
                  }},
        TableCase{"MaxAbs",
                  [](ThrowingVector& v, NEWTONRAPHSONFUNCTIONCLASS&) {
                      std::int32_t position = 0;
                      (void)v.VMAXABS(position);
                  }},
        TableCase{"NrfGn",
                  [](ThrowingVector& v, NEWTONRAPHSONFUNCTIONCLASS& nrf) {
                      const VECTORCLASS g = NRF_GN(v, nullptr, parabola_of_first, *nrf.STEP);
                  }},
        TableCase{"NrfHn",
                  [](ThrowingVector& v, NEWTONRAPHSONFUNCTIONCLASS& nrf) {
                      storage::release(NRF_HN(v, nullptr, parabola_of_first, NRF_GN, *nrf.STEP).data());
                  }},
        TableCase{"G",
                  [](ThrowingVector& v, NEWTONRAPHSONFUNCTIONCLASS& nrf) {
                      VECTORCLASS* g = nrf.G_(v, nullptr);
                      DESTROY_VECTOR(g);
                  }},
        TableCase{"H",
                  [](ThrowingVector& v, NEWTONRAPHSONFUNCTIONCLASS& nrf) {
                      MATRIXCLASS* m = nrf.H_(v, nullptr);
                      storage::release(m->M_RAW2D.data());
                      delete m;
                  }}),
    [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

}  // namespace
