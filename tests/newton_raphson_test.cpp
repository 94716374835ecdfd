#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "newton_raphson_function.hpp"
#include "parabola.hpp"
#include "storage.hpp"
#include "test_support.hpp"

using namespace NEWTONRAPHSONFUNCTIONCLASS_MOD;
using namespace test_support;

namespace {
// --- Owning handles, so that every test frees what it makes ---

struct DestroyVector {
    void operator()(VECTORCLASS* v) const { VECTORCLASS_MOD::DESTROY_VECTOR(v); }
};
using Vector = std::unique_ptr<VECTORCLASS, DestroyVector>;

// The vector is made at full length, filled with zeros, and then overwritten. Its array counts
// from 1, hence the k + 1.
Vector make_vector(const std::vector<double>& elements) {
    Vector v(VECTORCLASS_MOD::VECTORCONSTRUCTOR(static_cast<std::int32_t>(elements.size()), 0.0));
    for (std::size_t k = 0; k < elements.size(); ++k) v->M_RAW(static_cast<std::int64_t>(k) + 1) = elements[k];
    return v;
}

// Copies the values out, so a log entry keeps what a point held even when the point changes
// afterwards.
std::vector<double> elements(const VECTORCLASS& v) {
    std::vector<double> e;
    for (std::int64_t k = 1; k <= v.M_RAW.size(); ++k) e.push_back(v.M_RAW(k));
    return e;
}

// A Hessian array that a test received; released with the test.
struct Hessian {
    Array2D<double> a;
    explicit Hessian(Array2D<double> array) : a(array) {}
    ~Hessian() { storage::release(a.data()); }
    // Two holders of one array would release it twice.
    Hessian(const Hessian&) = delete;
    Hessian& operator=(const Hessian&) = delete;
    // The first subscript is the row k and the second the column i; column i holds the derivatives
    // taken along coordinate i.
    std::vector<double> column(std::int64_t i) const {
        std::vector<double> c;
        for (std::int64_t k = 1; k <= a.extent(1); ++k) c.push_back(a(k, i));
        return c;
    }
};

// A matrix from H_ together with its Hessian array.
struct ReleaseMatrix {
    void operator()(MATRIXCLASS* m) const {
        // The array's address is read from the matrix, so it must be released before the matrix is
        // deleted.
        storage::release(m->M_RAW2D.data());
        delete m;
    }
};
using Matrix = std::unique_ptr<MATRIXCLASS, ReleaseMatrix>;

// A function object; its step vector is released with it only when it made
// that vector itself.
struct FunctionObject {
    NEWTONRAPHSONFUNCTIONCLASS* o;
    // True after NEWNRF_F without a step vector. It must be false when a Vector handle in the test
    // holds the step, or that vector would be destroyed twice.
    bool owns_step;
    FunctionObject(NEWTONRAPHSONFUNCTIONCLASS* object, bool made_own_step) : o(object), owns_step(made_own_step) {}
    ~FunctionObject() {
        // STEP is reached through the object, so it has to go first.
        if (owns_step) VECTORCLASS_MOD::DESTROY_VECTOR(o->STEP);
        delete o;
    }
    FunctionObject(const FunctionObject&) = delete;
    FunctionObject& operator=(const FunctionObject&) = delete;
    NEWTONRAPHSONFUNCTIONCLASS* operator->() const { return o; }
};

// --- Value functions ---

double product(const VECTORCLASS& X, void*) {
    // The exact second derivatives are 2 * x2, 2 * x1 and 0. At (0.3, 0.7) they are 1.4, 0.6 and
    // 0, which the expected Hessian figures approximate.
    const double x1 = X.M_RAW(1), x2 = X.M_RAW(2);
    return (x1 * x1) * x2;
}

// Couples coordinate 1 with both others, so a coordinate left at a wrong value would show in the
// results as well as in the logged points.
double cubic(const VECTORCLASS& X, void*) {
    const double x1 = X.M_RAW(1), x2 = X.M_RAW(2), x3 = X.M_RAW(3);
    return (x1 * x1) * x2 + (x3 * x3) * x1;
}

// --- Recording value and gradient functions ---

struct ValueCall {
    // Kept for comparing addresses. A work point may be gone once the call is over, so this must
    // not be dereferenced later; x holds the values.
    const VECTORCLASS* point;
    std::vector<double> x;
    void* data;
    double value;
};
// The log lives at file level because a value function is a plain function pointer, and its DATA
// argument is itself under test.
std::vector<ValueCall> value_calls;
// The function that recorded_value passes its calls to; a test may switch it before it evaluates
// anything.
nr_fdouble_interface value_inner = PARABFX;

double recorded_value(const VECTORCLASS& X, void* DATA) {
    // The inner function runs first, so that its value can go into the same log entry as the
    // point.
    const double v = value_inner(X, DATA);
    value_calls.push_back({&X, elements(X), DATA, v});
    return v;
}

struct GradientCall {
    std::vector<double> x;
    void* data;
    nr_fdouble_interface f;
    const VECTORCLASS* step;
    std::vector<double> result;
};
std::vector<GradientCall> gradient_calls;
// Elements added to (or, negative, taken from) what NRF_GN returns; an
// added element is NaN.
int gradient_extra = 0;

// Uses the real NRF_GN with the F it was given. With recorded_value as F, the value calls of one
// gradient are therefore logged before the gradient itself.
VECTORCLASS recorded_gradient(const VECTORCLASS& X, void* DATA, nr_fdouble_interface F, const VECTORCLASS& STEP) {
    VECTORCLASS g = NRF_GN(X, DATA, F, STEP);
    if (gradient_extra != 0) {
        VECTORCLASS resized;
        resized.M_RAW = VECTORCLASS_MOD::acquire_vector_array(g.LENGTH() + gradient_extra);
        // With two elements and gradient_extra = 1 this gives g(1), g(2), NaN. A caller that used
        // the surplus element would get NaN in its result.
        for (std::int64_t k = 1; k <= resized.M_RAW.size(); ++k)
            resized.M_RAW(k) = k <= g.M_RAW.size() ? g.M_RAW(k) : kNaN;
        g = std::move(resized);
    }
    // The logged result is the resized one, which is what the caller receives.
    gradient_calls.push_back({elements(X), DATA, F, &STEP, elements(g)});
    return g;
}

std::vector<std::vector<double>> value_points() {
    std::vector<std::vector<double>> p;
    for (const ValueCall& c : value_calls) p.push_back(c.x);
    return p;
}

std::vector<std::vector<double>> gradient_points() {
    std::vector<std::vector<double>> p;
    for (const GradientCall& c : gradient_calls) p.push_back(c.x);
    return p;
}

// The points a central difference visits: for each coordinate i, x with
// coordinate i lowered by h_i, then raised by h_i.
std::vector<std::vector<double>> central_points(const std::vector<double>& x, const std::vector<double>& h) {
    std::vector<std::vector<double>> points;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Each coordinate starts from a fresh copy of x, so the coordinate moved before is back at
        // its exact value.
        std::vector<double> p = x;
        p[i] = x[i] - h[i];
        points.push_back(p);
        // Computed from x[i] and not from the lowered p[i], which would add a rounding error. For
        // x = 2.0 and h = 0.001 the points are 1.999 and 2.001.
        p[i] = x[i] + h[i];
        points.push_back(p);
    }
    return points;
}

// The value-function points of the Hessian: the central points of every
// central point.
std::vector<std::vector<double>> hessian_points(const std::vector<double>& x, const std::vector<double>& h) {
    // N coordinates give 2N central points and 4N * N points here: 4 for N = 1 and 36 for N = 3.
    // For x = 2.0 and h = 0.001 the order is 1.998, 2.0, 2.0, 2.002, up to rounding.
    std::vector<std::vector<double>> points;
    for (const auto& p : central_points(x, h))
        for (const auto& q : central_points(p, h)) points.push_back(q);
    return points;
}

// A test that uses the recording functions needs this fixture, since the lists and switches
// outlive a single test.
class Recorded : public ::testing::Test {
protected:
    void SetUp() override {
        value_calls.clear();
        gradient_calls.clear();
        value_inner = PARABFX;
        gradient_extra = 0;
    }
};

}  // namespace

// --- The driver ---

TEST(Driver, RunsSilentlyAndSucceeds) {
    expect_run_end(run_child(DRIVER_EXE, {}), Stream::out, "", 0);
}

// At x = 2 the exact value, slope and second derivative are 11, 6 and 2. The expected slope and
// second derivative carry the rounding of the difference quotients, so a reordered calculation
// would fail although it is mathematically equal.
TEST(FunctionObject, ParabolaFiguresAreBitExact) {
    VECTORCLASS* X = VECTORCLASS_MOD::VECTORCONSTRUCTOR(1, 2.0);
    NEWTONRAPHSONFUNCTIONCLASS* nrf = NEWNRF_F(PARABFX, 1, nullptr);
    EXPECT_EQ(bits(nrf->F_(*X, nullptr)), bits(11.0));
    VECTORCLASS* g = nrf->G_(*X, nullptr);
    ASSERT_EQ(g->LENGTH(), 1);
    EXPECT_EQ(bits(g->M_RAW(1)), bits(5.999999999999339));
    MATRIXCLASS* h = nrf->H_(*X, nullptr);
    EXPECT_EQ(bits(h->M_RAW2D(1, 1)), bits(1.9999999998354667));

    storage::release(h->M_RAW2D.data());
    delete h;
    VECTORCLASS_MOD::DESTROY_VECTOR(g);
    // NEWNRF_F was given a null step vector and made its own, which is freed here before the
    // object that points to it.
    VECTORCLASS_MOD::DESTROY_VECTOR(nrf->STEP);
    delete nrf;
    VECTORCLASS_MOD::DESTROY_VECTOR(X);
}

// The driver's steps replayed with a value function that records every call.
TEST_F(Recorded, DriverSequenceCallsTheValueFunctionSevenTimes) {
    const Vector X(VECTORCLASS_MOD::VECTORCONSTRUCTOR(1, 2.0));
    const FunctionObject nrf(NEWNRF_F(recorded_value, 1, nullptr), true);
    const double value = nrf->F_(*X, nullptr);
    const Vector g(nrf->G_(*X, nullptr));
    const Matrix h(nrf->H_(*X, nullptr));

    // One point comes from F_, two from G_, and four from H_, which takes two gradients of two
    // values each. The last subtraction gives 1.9980000000000002, as 1.999 - 0.001 is rounded.
    EXPECT_EQ(bits(value_points()),
              bits(std::vector<std::vector<double>>{{2.0}, {1.999}, {2.001}, {1.9980000000000002}, {2.0}, {2.0}, {2.002}}));
    std::vector<double> values;
    for (const ValueCall& c : value_calls) values.push_back(c.value);
    EXPECT_EQ(bits(values), bits(std::vector<double>{11.0, 10.994001, 11.006001, 10.988004000000002, 11.0, 11.0,
                                                     11.012003999999997}));
    EXPECT_EQ(value_calls[0].point, X.get());  // F_ hands on the caller's point itself
    EXPECT_EQ(bits(value), bits(11.0));
    EXPECT_EQ(bits(elements(*g)), bits(std::vector<double>{5.999999999999339}));
    EXPECT_EQ(bits(h->M_RAW2D(1, 1)), bits(1.9999999998354667));
}

// --- PARABFX ---

TEST(Parabola, Values) {
    struct Case {
        std::vector<double> x;
        double expected;
    };
    const Case cases[] = {
        {{0.0}, 3.0},   {{-1.0}, 2.0},  {{1.0}, 6.0},   {{3.0}, 18.0},   {{2.0, 100.0}, 11.0},
        {{kNaN}, kNaN}, {{kInf}, kInf}, {{-kInf}, kNaN}, {{1.0e200}, kInf},
        {{0.7}, 4.89},  // x1 * x1 + (2.0 * x1 + 3.0) would give 4.890000000000001
    };
    int token = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x[0]);
        const Vector X = make_vector(c.x);
        for (void* data : {static_cast<void*>(nullptr), static_cast<void*>(&token)}) {
            const double v = PARABFX(*X, data);
            EXPECT_TRUE(same(v, c.expected)) << v << " (bits " << std::hex << bits(v) << ")";
        }
    }
}

TEST(Parabola, EmptyVectorIsABoundsViolation) {
    expect_run_end(run_scenario("parabola_of_empty_vector"), Stream::err,
                   "index 1 of dimension 1 is outside the array bounds 1:0\n", fatal::kDiagnosticStatus);
}

TEST(Parabola, ZeroLengthVectorIsABoundsViolation) {
    expect_run_end(run_scenario("parabola_of_zero_length_vector"), Stream::err,
                   "index 1 of dimension 1 is outside the array bounds 1:0\n", fatal::kDiagnosticStatus);
}

// --- NRF_GN ---

TEST_F(Recorded, GradientOfTheParabolaAtThreePoints) {
    // The point of the driver and the two points at which the Hessian takes
    // its gradients.
    const double h = 1.0e-3;
    // The outer points are written as 2.0 - h and 2.0 + h so that they round exactly as the
    // Hessian's own points do.
    const struct {
        double x, expected;
    } cases[] = {{2.0, 5.999999999999339}, {2.0 - h, 5.99799999999906}, {2.0 + h, 6.001999999998731}};
    const Vector STEP = make_vector({h});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // Drops the calls of the point before, as the comparison below expects the two points of
        // this gradient alone.
        value_calls.clear();
        const Vector X = make_vector({c.x});
        const VECTORCLASS g = NRF_GN(*X, nullptr, recorded_value, *STEP);
        EXPECT_EQ(bits(elements(g)), bits(std::vector<double>{c.expected}));
        EXPECT_EQ(g.M_RAW.lower(), 1);
        EXPECT_TRUE(g.M_RAW.owned());  // the vector's own array, released with it
        EXPECT_EQ(bits(value_points()), bits(central_points({c.x}, {h})));
    }
    // The driver's point: 1.999 and 2.001 with their values.
    value_calls.clear();
    const Vector X = make_vector({2.0});
    (void)NRF_GN(*X, nullptr, recorded_value, *STEP);
    ASSERT_EQ(value_calls.size(), 2u);
    EXPECT_EQ(bits(value_calls[0].x[0]), bits(1.999));
    EXPECT_EQ(bits(value_calls[0].value), bits(10.994001));
    EXPECT_EQ(bits(value_calls[1].x[0]), bits(2.001));
    EXPECT_EQ(bits(value_calls[1].value), bits(11.006001));
}

// Coordinates where x + h - h is not x: a restore that undoes the addition
// instead of copying x back would show in the later points.
TEST_F(Recorded, GradientMovesOneCoordinateAtATimeMinusSideFirst) {
    const std::vector<double> x = {0.1, 0.7, -2.5}, h = {0.2, 1.0e-3, 0.3};
    // Guards the test's own premise: 0.1 + 0.2 - 0.2 gives 0.10000000000000003. With figures that
    // came back exactly, a restore by subtraction would go unnoticed.
    ASSERT_NE(bits(x[0] + h[0] - h[0]), bits(x[0]));
    const Vector X = make_vector(x), STEP = make_vector(h);
    value_inner = cubic;
    int token = 0;
    const VECTORCLASS g = NRF_GN(*X, &token, recorded_value, *STEP);

    EXPECT_EQ(bits(value_points()), bits(central_points(x, h)));
    ASSERT_EQ(value_calls.size(), 6u);
    std::vector<double> expected;
    // Entries 2i and 2i + 1 of the log are the lowered and the raised point of coordinate i. The
    // expected quotient is built from the logged values, so the arithmetic is checked apart from
    // the points.
    for (std::size_t i = 0; i < 3; ++i)
        expected.push_back((value_calls[2 * i + 1].value - value_calls[2 * i].value) / (2.0 * h[i]));
    EXPECT_EQ(bits(elements(g)), bits(expected));
    for (const ValueCall& c : value_calls) {
        EXPECT_EQ(c.data, &token);
        EXPECT_NE(c.point, X.get());  // work points, never the caller's point
    }
    // The caller's point and steps must come through unchanged, to the last bit.
    EXPECT_EQ(bits(elements(*X)), bits(x));
    EXPECT_EQ(bits(elements(*STEP)), bits(h));
}

TEST_F(Recorded, GradientWithZeroStepOrNaNValueSpoilsOnlyThatCoordinate) {
    const Vector X = make_vector({0.3, 0.7, 1.1});
    value_inner = cubic;
    const Vector full_step = make_vector({1.0e-3, 1.0e-3, 1.0e-3});
    const VECTORCLASS reference = NRF_GN(*X, nullptr, cubic, *full_step);
    // Without finite reference values, the comparisons of the unspoilt coordinates below would
    // prove nothing.
    ASSERT_TRUE(std::isfinite(reference.M_RAW(1)) && std::isfinite(reference.M_RAW(3)));

    const Vector zero_step = make_vector({1.0e-3, 0.0, 1.0e-3});
    const VECTORCLASS g = NRF_GN(*X, nullptr, recorded_value, *zero_step);
    EXPECT_EQ(value_calls.size(), 6u);
    EXPECT_EQ(bits(value_calls[2].x[1]), bits(0.7));  // both points of coordinate 2 are X
    EXPECT_EQ(bits(value_calls[3].x[1]), bits(0.7));
    // Both values are taken at the same point, so the quotient is 0 / 0.
    EXPECT_TRUE(std::isnan(g.M_RAW(2)));
    EXPECT_EQ(bits(g.M_RAW(1)), bits(reference.M_RAW(1)));
    EXPECT_EQ(bits(g.M_RAW(3)), bits(reference.M_RAW(3)));

    // NaN where coordinate 3 is raised.
    value_inner = [](const VECTORCLASS& P, void* D) { return P.M_RAW(3) > 1.1 ? kNaN : cubic(P, D); };
    // Coordinate 3 is 1.1 while the other two are moved, and 1.1 > 1.1 is false. Only the raised
    // point 1.1 + 0.001 therefore yields NaN.
    const VECTORCLASS n = NRF_GN(*X, nullptr, recorded_value, *full_step);
    EXPECT_EQ(bits(n.M_RAW(1)), bits(reference.M_RAW(1)));
    EXPECT_EQ(bits(n.M_RAW(2)), bits(reference.M_RAW(2)));
    EXPECT_TRUE(std::isnan(n.M_RAW(3)));
}

// --- NRF_HN ---

TEST_F(Recorded, HessianOfTheParabola) {
    const Vector X = make_vector({2.0}), STEP = make_vector({1.0e-3});
    const Hessian H(NRF_HN(*X, nullptr, recorded_value, recorded_gradient, *STEP));

    EXPECT_EQ(bits(gradient_points()), bits(std::vector<std::vector<double>>{{1.999}, {2.001}}));
    ASSERT_EQ(gradient_calls.size(), 2u);
    EXPECT_EQ(bits(gradient_calls[0].result), bits(std::vector<double>{5.99799999999906}));
    EXPECT_EQ(bits(gradient_calls[1].result), bits(std::vector<double>{6.001999999998731}));
    EXPECT_EQ(bits(value_points()),
              bits(std::vector<std::vector<double>>{{1.9980000000000002}, {2.0}, {2.0}, {2.002}}));
    ASSERT_EQ(H.a.extent(1), 1);
    ASSERT_EQ(H.a.extent(2), 1);
    EXPECT_EQ(H.a.lower(1), 1);
    EXPECT_EQ(H.a.lower(2), 1);
    // The two gradients above give (6.001999999998731 - 5.99799999999906) / 0.002, slightly less
    // than the exact 2.
    EXPECT_EQ(bits(H.a(1, 1)), bits(1.9999999998354667));
}

TEST(Hessian, ProductIsReturnedUnsymmetricColumnByColumn) {
    const Vector X = make_vector({0.3, 0.7}), STEP = make_vector({1.0e-3, 1.0e-3});
    const Hessian H(NRF_HN(*X, nullptr, product, NRF_GN, *STEP));
    ASSERT_EQ(H.a.extent(1), 2);
    ASSERT_EQ(H.a.extent(2), 2);
    // The two mixed elements, 0.6000000000016409 and 0.6000000000016548, differ because they come
    // from gradients at different points. Averaging them into a symmetric matrix would fail here.
    EXPECT_EQ(bits(H.column(1)), bits(std::vector<double>{1.3999999999951551, 0.6000000000016409}));
    EXPECT_EQ(bits(H.column(2)), bits(std::vector<double>{0.6000000000016548, -3.469446951953614e-12}));
    // Element (k, i) is the ((i - 1) * N + k)-th double of the block.
    const std::vector<double> block(H.a.data(), H.a.data() + 4);
    // With N = 2, element (1, 2) is double number (2 - 1) * 2 + 1 = 3, so the block runs down
    // column 1 and then down column 2.
    EXPECT_EQ(bits(block), bits(std::vector<double>{1.3999999999951551, 0.6000000000016409, 0.6000000000016548,
                                                    -3.469446951953614e-12}));
}

// Every gradient point and every value-function point in order, with
// coordinates where x + h - h is not x, DATA handed through, and X and STEP
// untouched.
TEST_F(Recorded, HessianVisitsPointsInOrderAndRestoresByCopy) {
    const std::vector<double> x = {0.1, 0.7, -2.5}, h = {0.2, 1.0e-3, 0.3};
    const Vector X = make_vector(x), STEP = make_vector(h);
    value_inner = cubic;
    int token = 0;
    const Hessian H(NRF_HN(*X, &token, recorded_value, recorded_gradient, *STEP));

    EXPECT_EQ(bits(gradient_points()), bits(central_points(x, h)));
    EXPECT_EQ(bits(value_points()), bits(hessian_points(x, h)));
    // Six gradient points with six value points each.
    EXPECT_EQ(value_calls.size(), 36u);
    for (const GradientCall& c : gradient_calls) {
        EXPECT_EQ(c.data, &token);
        EXPECT_EQ(c.f, &recorded_value);
        EXPECT_EQ(c.step, STEP.get());
    }
    for (const ValueCall& c : value_calls) EXPECT_EQ(c.data, &token);
    // Each column from its own two gradients, divided by h_i + h_i.
    ASSERT_EQ(gradient_calls.size(), 6u);
    for (std::int64_t i = 1; i <= 3; ++i) {
        // For column 2 these are gradient calls 2 and 3, counted from 0: coordinate 2 lowered,
        // then raised.
        const auto& minus = gradient_calls[2 * (i - 1)].result;
        const auto& plus = gradient_calls[2 * (i - 1) + 1].result;
        std::vector<double> expected;
        for (std::size_t k = 0; k < 3; ++k) expected.push_back((plus[k] - minus[k]) / (h[i - 1] + h[i - 1]));
        EXPECT_EQ(bits(H.column(i)), bits(expected)) << "column " << i;
    }
    EXPECT_EQ(bits(elements(*X)), bits(x));
    EXPECT_EQ(bits(elements(*STEP)), bits(h));
}

TEST(Hessian, ZeroStepMakesItsRowAndColumnNaN) {
    const Vector X = make_vector({0.3, 0.7, 1.1}), STEP = make_vector({1.0e-3, 0.0, 1.0e-3});
    const Hessian H(NRF_HN(*X, nullptr, cubic, NRF_GN, *STEP));
    for (std::int64_t k = 1; k <= 3; ++k)
        for (std::int64_t i = 1; i <= 3; ++i) {
            // Column 2 divides by a zero step. Row 2 is NaN because each gradient already has NaN
            // as its second element, whichever column it serves.
            if (k == 2 || i == 2)
                EXPECT_TRUE(std::isnan(H.a(k, i))) << k << "," << i;
            else
                EXPECT_TRUE(std::isfinite(H.a(k, i))) << k << "," << i;
        }
}

TEST_F(Recorded, GradientWithExtraElementHasItIgnored) {
    const Vector X = make_vector({0.3, 0.7}), STEP = make_vector({1.0e-3, 1.0e-3});
    value_inner = product;
    gradient_extra = 1;
    const Hessian H(NRF_HN(*X, nullptr, recorded_value, recorded_gradient, *STEP));
    ASSERT_EQ(gradient_calls.size(), 4u);
    // Shows that the gradients really were one element too long; otherwise the matching figures
    // below would say nothing about the surplus.
    EXPECT_EQ(gradient_calls[0].result.size(), 3u);
    EXPECT_EQ(bits(H.column(1)), bits(std::vector<double>{1.3999999999951551, 0.6000000000016409}));
    EXPECT_EQ(bits(H.column(2)), bits(std::vector<double>{0.6000000000016548, -3.469446951953614e-12}));
}

// Elements of STEP beyond the point's dimension are ignored, though the
// gradient function still receives the whole STEP.
TEST_F(Recorded, StepLongerThanThePoint) {
    const Vector X = make_vector({2.0}), STEP = make_vector({1.0e-3, 99.0});
    const VECTORCLASS g = NRF_GN(*X, nullptr, recorded_value, *STEP);
    EXPECT_EQ(bits(elements(g)), bits(std::vector<double>{5.999999999999339}));
    // Two calls for one coordinate: the 99.0 has caused no evaluation.
    EXPECT_EQ(value_calls.size(), 2u);

    const Hessian H(NRF_HN(*X, nullptr, recorded_value, recorded_gradient, *STEP));
    EXPECT_EQ(H.a.extent(1), 1);
    EXPECT_EQ(bits(H.a(1, 1)), bits(1.9999999998354667));
    ASSERT_EQ(gradient_calls.size(), 2u);
    EXPECT_EQ(gradient_calls[0].step, STEP.get());
}

// An X of zero elements and an empty X: nothing evaluated, no step read.
TEST_F(Recorded, ZeroDimension) {
    // A vector constructed with length 0 and a default-constructed one are different states, told
    // apart by ISEMPTY, and both must be accepted as points of dimension zero.
    Vector zero_length(VECTORCLASS_MOD::VECTORCONSTRUCTOR(0, 1.0));
    Vector empty(new VECTORCLASS);
    VECTORCLASS no_steps;  // no element of STEP may be read
    for (const VECTORCLASS* X : {zero_length.get(), empty.get()}) {
        SCOPED_TRACE(X->ISEMPTY() ? "empty" : "zero length");
        const VECTORCLASS g = NRF_GN(*X, nullptr, recorded_value, no_steps);
        EXPECT_TRUE(g.M_RAW.is_set());  // zero elements, not empty
        EXPECT_EQ(g.LENGTH(), 0);
        const Hessian H(NRF_HN(*X, nullptr, recorded_value, recorded_gradient, no_steps));
        EXPECT_EQ(H.a.extent(1), 0);
        EXPECT_EQ(H.a.extent(2), 0);
        EXPECT_EQ(H.a.lower(1), 1);
        EXPECT_EQ(H.a.lower(2), 1);
    }
    EXPECT_TRUE(value_calls.empty());
    EXPECT_TRUE(gradient_calls.empty());
}

// --- Runs that end inside the gradient or Hessian function ---

struct EndedRun {
    // Used both as the argument of run_scenario and, further down, as the name of the test.
    const char* scenario;
    const char* out;  // one line per value-function ("F") or gradient-function ("G") call made before
    const char* err;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EndedRun. It makes a failure show the scenario's name.
void PrintTo(const EndedRun& run, std::ostream* os) { *os << run.scenario; }

class EndedRunTest : public ::testing::TestWithParam<EndedRun> {};

TEST_P(EndedRunTest, EndsWithTheDiagnostic) {
    const ChildResult r = run_scenario(GetParam().scenario);
    EXPECT_EQ(r.out, GetParam().out);
    EXPECT_EQ(r.err, GetParam().err);
    EXPECT_EQ(r.status, fatal::kDiagnosticStatus);
}

// Four F lines are two evaluations each for coordinates 1 and 2, before step 3 is needed. Two G
// lines show that both gradients of column 1 are taken before the elements of either are read. The
// scenarios double as test names, so they must be unique and consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    NewtonRaphson, EndedRunTest,
    ::testing::Values(
        // A step missing for coordinate 3 (gradient) or 1 (Hessian).
        EndedRun{"nrf_gradient_step_short", "F\nF\nF\nF\n", "index 3 of dimension 1 is outside the array bounds 1:2\n"},
        EndedRun{"nrf_gradient_step_none", "", "index 1 of dimension 1 is outside the array bounds 1:0\n"},
        EndedRun{"nrf_hessian_step_none", "", "index 1 of dimension 1 is outside the array bounds 1:0\n"},
        EndedRun{"nrf_hessian_step_short", "F\nF\nF\nF\n", "index 3 of dimension 1 is outside the array bounds 1:2\n"},
        // A gradient one element short, or empty: the run ends in column 1.
        EndedRun{"nrf_hessian_gradient_short", "G\nG\n", "index 2 of dimension 1 is outside the array bounds 1:1\n"},
        EndedRun{"nrf_hessian_gradient_empty", "G\nG\n", "index 1 of dimension 1 is outside the array bounds 1:0\n"},
        EndedRun{"nrf_value_of_disposed_object", "",
                 "NEWTONRAPHSONFUNCTIONCLASS: F_ called on a disposed function object\n"},
        EndedRun{"nrf_gradient_of_disposed_object", "",
                 "NEWTONRAPHSONFUNCTIONCLASS: G_ called on a disposed function object\n"},
        EndedRun{"nrf_hessian_of_disposed_object", "",
                 "NEWTONRAPHSONFUNCTIONCLASS: H_ called on a disposed function object\n"}),
    [](const ::testing::TestParamInfo<EndedRun>& info) { return std::string(info.param.scenario); });

namespace {
// Lets a sanitizer build's child see a refused request as a null result, as
// the system's allocator gives it, instead of reporting it as an error.
class AllocatorMayReturnNull {
public:
    AllocatorMayReturnNull() {
        if (const char* old = std::getenv("ASAN_OPTIONS")) old_ = old;
        // Options that were already set are kept, with the new one joined on by a colon, the
        // separator of that variable.
        const std::string options = old_ ? *old_ + ":allocator_may_return_null=1" : "allocator_may_return_null=1";
        setenv("ASAN_OPTIONS", options.c_str(), 1);
    }
    ~AllocatorMayReturnNull() {
        // A variable that was not set before is removed again, which is not the same as leaving it
        // set to an empty string.
        if (old_)
            setenv("ASAN_OPTIONS", old_->c_str(), 1);
        else
            unsetenv("ASAN_OPTIONS");
    }
    AllocatorMayReturnNull(const AllocatorMayReturnNull&) = delete;
    AllocatorMayReturnNull& operator=(const AllocatorMayReturnNull&) = delete;

private:
    // Without a value when ASAN_OPTIONS was not set at construction.
    std::optional<std::string> old_;
};
}  // namespace

// From N = 1,518,500,250 on, N * N * 8 does not fit in 64 bits; the run ends
// before any storage is requested (the next request is armed to fail).
TEST(Hessian, ByteCountOverflowEndsTheRunBeforeAnyRequest) {
    expect_run_end(run_scenario("nrf_hessian_size_overflows"), Stream::err,
                   "Cannot allocate array - overflow on array size calculation.\n", fatal::kDiagnosticStatus);
}

TEST(Hessian, LargestByteCountThatFitsIsRequestedAndRefused) {
    const AllocatorMayReturnNull null_on_refusal;
    ChildResult r = run_scenario("nrf_hessian_size_fits_but_is_refused");
    if (built_with_address_sanitizer()) {
        // The sanitizer's allocator notes the refusal on a line of its own.
        std::string& err = r.err;
        const std::size_t end = err.find('\n');
        if (err.starts_with("==") && end != std::string::npos &&
            err.find("==WARNING: AddressSanitizer failed to allocate 0x") < end)
            err.erase(0, end + 1);
    }
    expect_run_end(r, Stream::err, "insufficient virtual memory\n", fatal::kDiagnosticStatus);
}

// --- NEWNRF_F and the object's operations ---

TEST(FunctionObject, DefaultStepVector) {
    // The step vector gets n elements of 0.001. Zero and a negative n both give a vector without
    // elements.
    const struct {
        std::int32_t n;
        std::vector<double> expected;
    } cases[] = {{3, {0.001, 0.001, 0.001}}, {1, {0.001}}, {0, {}}, {-2, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const FunctionObject nrf(NEWNRF_F(PARABFX, c.n), true);
        EXPECT_EQ(nrf->F, &PARABFX);
        EXPECT_EQ(nrf->G, &NRF_GN);
        EXPECT_EQ(nrf->H, &NRF_HN);
        ASSERT_NE(nrf->STEP, nullptr);
        EXPECT_FALSE(nrf->STEP->ISEMPTY());  // zero elements, not empty
        EXPECT_EQ(bits(elements(*nrf->STEP)), bits(c.expected));
    }
}

// A caller's step vector is the object's own STEP, shared by every object
// built with it, seen as it changes, and kept by the dispose routine.
TEST(FunctionObject, CallersStepVectorIsSharedByReference) {
    const Vector STEP = make_vector({1.0e-3, 1.0e-3});
    // The dimensions 5 and 0 both disagree with the two steps on purpose: when a step vector is
    // given, it is taken as it stands and keeps its length of 2.
    const FunctionObject a(NEWNRF_F(product, 5, STEP.get()), false);
    const FunctionObject b(NEWNRF_F(product, 0, STEP.get()), false);
    EXPECT_EQ(a->STEP, STEP.get());
    EXPECT_EQ(b->STEP, STEP.get());
    EXPECT_EQ(STEP->LENGTH(), 2);

    const Vector X = make_vector({0.3, 0.7});
    // Changed after both objects were built, so an object that had copied the steps would still
    // use 0.001 and miss the reference gradient.
    STEP->RAW()(2) = 0.25;
    const VECTORCLASS reference = NRF_GN(*X, nullptr, product, *STEP);
    for (const FunctionObject* o : {&a, &b}) {
        const Vector g((*o)->G_(*X, nullptr));
        EXPECT_EQ(bits(elements(*g)), bits(elements(reference)));
    }

    const double* elements_before = STEP->M_RAW.data();
    // Clears the three function pointers but leaves STEP and its array alone, since the other
    // object and the caller still use them.
    a->DISPOSENEWTONRAPHSONFUNCTION();
    EXPECT_EQ(a->F, nullptr);
    EXPECT_EQ(a->G, nullptr);
    EXPECT_EQ(a->H, nullptr);
    EXPECT_EQ(a->STEP, STEP.get());
    EXPECT_EQ(STEP->M_RAW.data(), elements_before);
    EXPECT_EQ(bits(elements(*STEP)), bits(std::vector<double>{1.0e-3, 0.25}));
    const Vector g(b->G_(*X, nullptr));  // the other object still works with it
    EXPECT_EQ(bits(elements(*g)), bits(elements(reference)));
}

TEST(FunctionObject, EachGradientIsANewVector) {
    const FunctionObject nrf(NEWNRF_F(product, 2), true);
    const Vector X = make_vector({0.3, 0.7});
    const Vector g1(nrf->G_(*X, nullptr)), g2(nrf->G_(*X, nullptr));
    EXPECT_NE(g1.get(), g2.get());
    // The arrays must differ as well as the vector objects: each handle releases its own vector,
    // and a shared array would be released twice.
    EXPECT_NE(g1->M_RAW.data(), g2->M_RAW.data());
    EXPECT_TRUE(g1->M_RAW.owned());
    EXPECT_EQ(bits(elements(*g1)), bits(elements(*g2)));
    EXPECT_EQ(g1->LENGTH(), 2);
}

TEST_F(Recorded, OperationsHandOnDataAndThePoint) {
    int token = 0;
    const FunctionObject nrf(NEWNRF_F(recorded_value, 1), true);
    const Vector X = make_vector({2.0});
    for (void* data : {static_cast<void*>(nullptr), static_cast<void*>(&token)}) {
        // Each pass must count its own seven calls: one from F_, two from G_ and four from H_.
        value_calls.clear();
        (void)nrf->F_(*X, data);
        const Vector g(nrf->G_(*X, data));
        const Matrix h(nrf->H_(*X, data));
        ASSERT_EQ(value_calls.size(), 7u);
        EXPECT_EQ(value_calls[0].point, X.get());
        for (const ValueCall& c : value_calls) EXPECT_EQ(c.data, data);
    }
}

namespace {
// A function object whose operations note each call made through the table.
class LoggingFunctionObject : public NEWTONRAPHSONFUNCTIONCLASS {
public:
    std::vector<std::string> log;
    double F_(const VECTORCLASS& X, void* DATA) override {
        log.push_back("F_");
        // The qualified name calls the base version directly; an unqualified call would come back
        // to this override without end.
        return NEWTONRAPHSONFUNCTIONCLASS::F_(X, DATA);
    }
    VECTORCLASS* G_(const VECTORCLASS& X, void* DATA) override {
        log.push_back("G_");
        return NEWTONRAPHSONFUNCTIONCLASS::G_(X, DATA);
    }
    MATRIXCLASS* H_(const VECTORCLASS& X, void* DATA) override {
        log.push_back("H_");
        return NEWTONRAPHSONFUNCTIONCLASS::H_(X, DATA);
    }
};
}  // namespace

// Reached through the table, each operation runs on its own: G_ and H_ use
// the object's functions, not its F_ or G_ entries.
TEST(FunctionObject, OperationsAreReachedThroughTheTable) {
    const Vector STEP = make_vector({1.0e-3});
    // Built without NEWNRF_F, so the functions and the step must be set by hand before the first
    // operation.
    auto* logging = new LoggingFunctionObject;
    logging->F = PARABFX;
    logging->G = NRF_GN;
    logging->H = NRF_HN;
    logging->STEP = STEP.get();
    const FunctionObject nrf(logging, false);

    const Vector X = make_vector({2.0});
    // Calling through a reference to the base class makes the dispatch choose the overrides;
    // otherwise the log would stay empty.
    NEWTONRAPHSONFUNCTIONCLASS& base = *nrf.o;
    EXPECT_EQ(bits(base.F_(*X, nullptr)), bits(11.0));
    const Vector g(base.G_(*X, nullptr));
    const Matrix h(base.H_(*X, nullptr));
    // If H_ obtained its gradients through the G_ entry, further "G_" lines would appear here.
    EXPECT_EQ(logging->log, (std::vector<std::string>{"F_", "G_", "H_"}));
    EXPECT_EQ(bits(g->M_RAW(1)), bits(5.999999999999339));
    EXPECT_EQ(bits(h->M_RAW2D(1, 1)), bits(1.9999999998354667));
}
