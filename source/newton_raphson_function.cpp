#include "newton_raphson_function.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "storage.hpp"

namespace NEWTONRAPHSONFUNCTIONCLASS_MOD {

using VECTORCLASS_MOD::VECTORCONSTRUCTOR;
using VECTORCLASS_MOD::VectorObject;

namespace {

// Two work points, each a copy of X, in which one coordinate at a time is
// moved down and up by its step.
// Both are destroyed when the call ends, whether it returns or a value
// function throws: first the plus point, then the minus point.
struct WorkPoints {
    VectorObject plus;
    VectorObject minus;

    WorkPoints(const VECTORCLASS& X, std::int32_t N)
        : plus(VECTORCONSTRUCTOR(N, 0.0)), minus(VECTORCONSTRUCTOR(N, 0.0)) {
        plus->VECTORASSIGNVECTOR(X);
        minus->VECTORASSIGNVECTOR(X);
    }
    ~WorkPoints() {
        plus.reset();
        minus.reset();
    }
    WorkPoints(const WorkPoints&) = delete;
    WorkPoints& operator=(const WorkPoints&) = delete;
};

// The view RAW gives of `v`, checked once for elements 1..N.
Array1D<double> view_of(const VECTORCLASS& v, std::int32_t N) {
    const Array1D<double> view = v.RAW();
    view.check_range(1, N);
    return view;
}

// The number of leading coordinates whose step STEP holds (the loops check
// their other ranges once, up front).
std::int64_t steps_present(const Array1D<double>& RAWH, std::int32_t N) {
    return std::min<std::int64_t>(N, RAWH.size());
}

// Ends the run at the first element 1..N that one of the two gradients lacks,
// as an in-order loop reading plus(k), then minus(k), would find it.
void check_gradients(const Array1D<double>& plus, const Array1D<double>& minus, std::int32_t N) {
    if (plus.size() >= N && minus.size() >= N) return;
    if (plus.size() <= minus.size()) fail_at(plus, plus.size() + 1);
    fail_at(minus, minus.size() + 1);
}

// Element 1 of each array of NRF_GN's loop, and the distances between
// elements.
struct Coordinates {
    const double* x;
    const double* steps;
    double* g;
    double* xp;
    double* xm;
};
struct Strides {
    std::ptrdiff_t x, steps, g, xp, xm;
    bool consecutive() const { return x == 1 && steps == 1 && g == 1 && xp == 1 && xm == 1; }
};

// NRF_GN's loop over coordinates 1..present. Each coordinate costs two calls
// of F and little else, so the loop walks the elements by address; arrays of
// consecutive elements (the usual case) get a loop of their own. Kept out of
// line, so that the loop has the registers to itself across the calls.
template <bool Consecutive>
[[gnu::noinline]] void central_differences(const Coordinates& c, const Strides& s, std::int64_t present,
                                           nr_fdouble_interface F, void* DATA, const VECTORCLASS& plus,
                                           const VECTORCLASS& minus) {
    const std::ptrdiff_t xs = Consecutive ? 1 : s.x, hs = Consecutive ? 1 : s.steps, gs = Consecutive ? 1 : s.g;
    const std::ptrdiff_t ps = Consecutive ? 1 : s.xp, ms = Consecutive ? 1 : s.xm;
    const double* const x = c.x;
    const double* const steps = c.steps;
    double* const g = c.g;
    double* const xp = c.xp;
    double* const xm = c.xm;
    for (std::int64_t k = 0; k < present; ++k) {
        const double h = steps[k * hs];
        xp[k * ps] = xp[k * ps] + h;
        xm[k * ms] = xm[k * ms] - h;
        const double f_minus = F(minus, DATA);
        const double f_plus = F(plus, DATA);
        g[k * gs] = (f_plus - f_minus) / (2.0 * h);
        const double restored = x[k * xs];
        xp[k * ps] = restored;
        xm[k * ms] = restored;
    }
}

}  // namespace

VECTORCLASS NRF_GN(const VECTORCLASS& X, void* DATA, nr_fdouble_interface F, const VECTORCLASS& STEP) {
    const std::int32_t N = X.LENGTH();
    VECTORCLASS gradient;
    gradient.M_RAW = VECTORCLASS_MOD::acquire_vector_array(N);
    std::fill_n(gradient.M_RAW.data(), gradient.M_RAW.size(), 0.0);
    WorkPoints points(X, N);

    const Array1D<double> RAWX = view_of(X, N);
    const Array1D<double> RAWG = gradient.M_RAW;
    const Array1D<double> RAWH = STEP.RAW();
    const Array1D<double> XPLUS = view_of(*points.plus, N);
    const Array1D<double> XMINUS = view_of(*points.minus, N);

    const std::int64_t present = steps_present(RAWH, N);
    if (present > 0) {
        const Strides strides{RAWX.stride(), RAWH.stride(), RAWG.stride(), XPLUS.stride(), XMINUS.stride()};
        const Coordinates c{&RAWX.unchecked(1), &RAWH.unchecked(1), &RAWG.unchecked(1), &XPLUS.unchecked(1),
                            &XMINUS.unchecked(1)};
        if (strides.consecutive())
            central_differences<true>(c, strides, present, F, DATA, *points.plus, *points.minus);
        else
            central_differences<false>(c, strides, present, F, DATA, *points.plus, *points.minus);
    }
    // A STEP shorter than X ends the run at the first coordinate it lacks.
    if (present < N) fail_at(RAWH, present + 1);
    return gradient;
}

Array2D<double> NRF_HN(const VECTORCLASS& X, void* DATA, nr_fdouble_interface F, nr_gdouble_interface G,
                       const VECTORCLASS& STEP) {
    const std::int32_t N = X.LENGTH();
    const std::int64_t n = std::max(N, 0);
    // The byte count n * n * 8 is checked for 64-bit overflow before any
    // storage is requested.
    std::uint64_t bytes = 0;
    if (__builtin_mul_overflow(std::uint64_t(n), std::uint64_t(n), &bytes) ||
        __builtin_mul_overflow(bytes, std::uint64_t{sizeof(double)}, &bytes))
        fatal::diagnostic("Cannot allocate array - overflow on array size calculation.");
    storage::Block block = storage::Block::of_bytes(bytes);
    std::fill_n(block.as_doubles(), n * n, 0.0);
    const Array2D<double> HESS = Array2D<double>::column_major(block.as_doubles(), n, n);

    WorkPoints points(X, N);
    const Array1D<double> RAWX = view_of(X, N);
    const Array2D<double> RAWHN = HESS;
    const Array1D<double> RAWH = STEP.RAW();
    const Array1D<double> XPLUS = view_of(*points.plus, N);
    const Array1D<double> XMINUS = view_of(*points.minus, N);

    // Room for the column being formed: all N values are formed before the
    // first is stored.
    const storage::Block column_storage = storage::Block::doubles(N);
    double* const column = column_storage.as_doubles();
    for (std::int64_t i = 1; i <= N; ++i) {
        XPLUS.unchecked(i) = XPLUS.unchecked(i) + RAWH(i);
        XMINUS.unchecked(i) = XMINUS.unchecked(i) - RAWH(i);
        const VECTORCLASS GMINUS = G(*points.minus, DATA, F, STEP);
        const VECTORCLASS GPLUS = G(*points.plus, DATA, F, STEP);
        const double h = RAWH(i);
        check_gradients(GPLUS.M_RAW, GMINUS.M_RAW, N);
        const double* plus = GPLUS.M_RAW.data();
        const double* minus = GMINUS.M_RAW.data();
        const std::ptrdiff_t ps = GPLUS.M_RAW.stride(), ms = GMINUS.M_RAW.stride();
        for (std::int64_t k = 0; k < N; ++k) column[k] = (plus[k * ps] - minus[k * ms]) / (h + h);
        std::copy_n(column, N, &RAWHN.unchecked(1, i));
        XPLUS.unchecked(i) = RAWX.unchecked(i);
        XMINUS.unchecked(i) = RAWX.unchecked(i);
    }
    // The array is the caller's from here on.
    (void)block.hand_over();
    return HESS;
}

void* NEWTONRAPHSONFUNCTIONCLASS::operator new(std::size_t bytes) { return storage::acquire(bytes); }
void NEWTONRAPHSONFUNCTIONCLASS::operator delete(void* p) noexcept { storage::release(p); }

NEWTONRAPHSONFUNCTIONCLASS* NEWNRF_F(nr_fdouble_interface F, std::int32_t N, VECTORCLASS* STEP) {
    auto* object = new NEWTONRAPHSONFUNCTIONCLASS;
    object->F = F;
    object->G = NRF_GN;
    object->H = NRF_HN;
    object->STEP = STEP != nullptr ? STEP : VECTORCONSTRUCTOR(N, 1.0e-3);
    return object;
}

double NEWTONRAPHSONFUNCTIONCLASS::F_(const VECTORCLASS& X, void* DATA) {
    if (F == nullptr) fatal::diagnostic("NEWTONRAPHSONFUNCTIONCLASS: F_ called on a disposed function object");
    return F(X, DATA);
}

VECTORCLASS* NEWTONRAPHSONFUNCTIONCLASS::G_(const VECTORCLASS& X, void* DATA) {
    if (F == nullptr || G == nullptr)
        fatal::diagnostic("NEWTONRAPHSONFUNCTIONCLASS: G_ called on a disposed function object");
    if (STEP == nullptr)
        fatal::diagnostic("NEWTONRAPHSONFUNCTIONCLASS: G_ called on a function object without a step vector");
    std::unique_ptr<VECTORCLASS> result(new VECTORCLASS);
    *result = G(X, DATA, F, *STEP);
    return result.release();
}

MATRIXCLASS* NEWTONRAPHSONFUNCTIONCLASS::H_(const VECTORCLASS& X, void* DATA) {
    if (F == nullptr || G == nullptr || H == nullptr)
        fatal::diagnostic("NEWTONRAPHSONFUNCTIONCLASS: H_ called on a disposed function object");
    if (STEP == nullptr)
        fatal::diagnostic("NEWTONRAPHSONFUNCTIONCLASS: H_ called on a function object without a step vector");
    const Array2D<double> HESS = H(X, DATA, F, G, *STEP);
    return MATRIXCLASS_MOD::MATRIXBY2DDOUBLEARRAY(HESS);
}

void NEWTONRAPHSONFUNCTIONCLASS::DISPOSENEWTONRAPHSONFUNCTION() {
    F = nullptr;
    G = nullptr;
    H = nullptr;
}

void NEWTONRAPHSONFUNCTIONCLASS::DISPOSENEWTONRAPHSONFUNCTION_AGAIN() {
    NEWTONRAPHSONFUNCTIONCLASS::DISPOSENEWTONRAPHSONFUNCTION();
}

}  // namespace NEWTONRAPHSONFUNCTIONCLASS_MOD
