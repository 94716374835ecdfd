// Gradient (G_) and Hessian (H_) of a function object, side by side
// (derivatives/FUNCTION/gradient/N, derivatives/FUNCTION/hessian/N), against
//   bare   a loop of as many value-function calls (2N and 4N^2), through the
//          same kind of function pointer, on a point of the same size;
//   eigen  Eigen's NumericalDiff in central mode (gradient only), calling the
//          same value function on a vector laid over its point.
// Two value functions: the driver's parabola, which reads element 1 only, and
// a sum of squares over all coordinates.
#include <array>
#include <string>
#include <vector>

#include "newton_raphson_function.hpp"
#include "operands.hpp"
#include "parabola.hpp"
#include "reference_loops.hpp"
#include "side_by_side.hpp"
#include "storage.hpp"

namespace bench {

namespace {

using NEWTONRAPHSONFUNCTIONCLASS_MOD::MATRIXCLASS;
using NEWTONRAPHSONFUNCTIONCLASS_MOD::NEWTONRAPHSONFUNCTIONCLASS;
using NEWTONRAPHSONFUNCTIONCLASS_MOD::nr_fdouble_interface;

double sum_of_squares(const VECTORCLASS& X, void* /*DATA*/) {
    const Array1D<double>& Q = X.M_RAW;
    const std::int64_t n = Q.size();
    Q.check_range(1, n);
    double s = +0.0;
    for (std::int64_t i = 1; i <= n; ++i) s = s + Q.unchecked(i) * Q.unchecked(i);
    return s;
}

struct ValueFunction {
    const char* name;
    nr_fdouble_interface f;
};
const ValueFunction kFunctions[] = {{"parabola", PARABFX}, {"sumsq", sum_of_squares}};

// Read afresh for every call: the compiler can neither inline the value
// function nor drop a call.
nr_fdouble_interface volatile opaque_function = nullptr;

// A point of n coordinates near 1.
VECTORCLASS* make_point(std::int32_t n) {
    VECTORCLASS* x = VECTORCLASS_MOD::VECTORCONSTRUCTOR(n, 0.0);
    for (std::int32_t i = 1; i <= n; ++i) x->M_RAW(i) = 1.0 + 0.25 / i;
    return x;
}

// What one benchmark works on: a point of n coordinates near 1 and a
// function object for f with the default steps.
struct Problem {
    VECTORCLASS* x;
    NEWTONRAPHSONFUNCTIONCLASS* nrf;
    std::vector<double> gradient;  // Eigen's result

    Problem(nr_fdouble_interface f, std::int32_t n)
        : x(make_point(n)),
          nrf(NEWTONRAPHSONFUNCTIONCLASS_MOD::NEWNRF_F(f, n, nullptr)),
          gradient(static_cast<std::size_t>(n)) {}
    ~Problem() {
        VECTORCLASS_MOD::DESTROY_VECTOR(nrf->STEP);
        delete nrf;
        VECTORCLASS_MOD::DESTROY_VECTOR(x);
    }
    Problem(const Problem&) = delete;
    Problem& operator=(const Problem&) = delete;
};

void toolkit_gradient(Problem& p) {
    VECTORCLASS* g = p.nrf->G_(*p.x, nullptr);
    benchmark::DoNotOptimize(g->M_RAW.data());
    VECTORCLASS_MOD::DESTROY_VECTOR(g);
}

void toolkit_hessian(Problem& p) {
    MATRIXCLASS* h = p.nrf->H_(*p.x, nullptr);
    benchmark::DoNotOptimize(h->M_RAW2D.data());
    storage::release(h->M_RAW2D.data());
    delete h;
}

void bare_loop(Problem& p, std::int64_t calls) {
    for (std::int64_t c = 0; c < calls; ++c) {
        const double v = opaque_function(*p.x, nullptr);
        benchmark::DoNotOptimize(v);
    }
}

// Eigen's point as a vector, without a copy, for the value function. Eigen
// moves one copy of the point, coordinate by coordinate, so the vector is
// laid over it anew only when that copy's storage changes: the reference
// costs Eigen as little as it can.
double through_vector(const double* point, std::int32_t n) {
    static VECTORCLASS v;
    if (v.M_RAW.data() != point || v.M_RAW.size() != n) v.M_RAW = Array1D<double>(const_cast<double*>(point), n);
    return opaque_function(v, nullptr);
}

void eigen_gradient(Problem& p) {
    eigen::numerical_diff_gradient(through_vector, p.x->LENGTH(), p.x->M_RAW.data(), p.gradient.data());
}

constexpr std::array<const char*, 3> kGradientVariants = {"toolkit", "bare", "eigen"};
constexpr std::array<const char*, 2> kHessianVariants = {"toolkit", "bare"};

}  // namespace

void register_derivatives() {
    for (const ValueFunction& vf : kFunctions) {
        const nr_fdouble_interface f = vf.f;
        for (const std::int32_t n : {10, 100, 1000}) {
            const double evaluations = 2.0 * n;
            auto body = [=](benchmark::State& state) {
                Problem p(f, n);
                opaque_function = f;
                side_by_side(
                    state, kGradientVariants, evaluations, batch_for(evaluations, 2.0), [&] { toolkit_gradient(p); },
                    [&] { bare_loop(p, 2 * std::int64_t{n}); }, [&] { eigen_gradient(p); });
            };
            const std::string name = benchmark_name({"derivatives", vf.name, "gradient", std::to_string(n)});
            configure(benchmark::RegisterBenchmark(name.c_str(), body), n);
        }
        for (const std::int32_t n : {10, 100, 300}) {
            const double evaluations = 4.0 * n * n;
            auto body = [=](benchmark::State& state) {
                Problem p(f, n);
                opaque_function = f;
                side_by_side(
                    state, kHessianVariants, evaluations, batch_for(evaluations, 2.0), [&] { toolkit_hessian(p); },
                    [&] { bare_loop(p, 4 * std::int64_t{n} * n); });
            };
            const std::string name = benchmark_name({"derivatives", vf.name, "hessian", std::to_string(n)});
            configure(benchmark::RegisterBenchmark(name.c_str(), body), n);
        }
    }
}

}  // namespace bench
