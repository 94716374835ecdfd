// Scenarios that end a run through the function object, its gradient and
// Hessian functions, the parabola or the matrix wrapper.
#include <cstdio>

#include "matrix_mod.hpp"
#include "newton_raphson_function.hpp"
#include "parabola.hpp"
#include "scenario.hpp"
#include "storage.hpp"

using namespace NEWTONRAPHSONFUNCTIONCLASS_MOD;
using VECTORCLASS_MOD::VECTORCONSTRUCTOR;

namespace {

// The parabola, writing one line per call so that the parent can count the
// calls made before the run ended.
double counted_parabola(const VECTORCLASS& X, void* DATA) {
    std::fputs("F\n", stdout);
    std::fflush(stdout);
    return PARABFX(X, DATA);
}

// NRF_GN, writing one line per call and returning one element fewer than
// the point has.
VECTORCLASS short_gradient(const VECTORCLASS& X, void* DATA, nr_fdouble_interface F, const VECTORCLASS& STEP) {
    std::fputs("G\n", stdout);
    std::fflush(stdout);
    const VECTORCLASS full = NRF_GN(X, DATA, F, STEP);
    VECTORCLASS shorter;
    shorter.M_RAW = VECTORCLASS_MOD::acquire_vector_array(full.LENGTH() - 1);
    for (std::int64_t k = 1; k <= shorter.M_RAW.size(); ++k) shorter.M_RAW(k) = full.M_RAW(k);
    return shorter;
}

// A gradient function that gives back an empty vector.
VECTORCLASS empty_gradient(const VECTORCLASS&, void*, nr_fdouble_interface, const VECTORCLASS&) {
    std::fputs("G\n", stdout);
    std::fflush(stdout);
    return VECTORCLASS{};
}

}  // namespace

SCENARIO(parabola_of_empty_vector) {
    VECTORCLASS v;
    (void)PARABFX(v, nullptr);
}

SCENARIO(parabola_of_zero_length_vector) {
    VECTORCLASS* v = VECTORCONSTRUCTOR(0, 1.0);
    (void)PARABFX(*v, nullptr);
}

// --- Steps too short ---

SCENARIO(nrf_gradient_step_short) {
    VECTORCLASS* X = VECTORCONSTRUCTOR(3, 2.0);
    VECTORCLASS* STEP = VECTORCONSTRUCTOR(2, 1.0e-3);
    (void)NRF_GN(*X, nullptr, counted_parabola, *STEP);
}

SCENARIO(nrf_gradient_step_none) {
    VECTORCLASS* X = VECTORCONSTRUCTOR(2, 2.0);
    VECTORCLASS* STEP = VECTORCONSTRUCTOR(0, 1.0e-3);
    (void)NRF_GN(*X, nullptr, counted_parabola, *STEP);
}

SCENARIO(nrf_hessian_step_none) {
    VECTORCLASS* X = VECTORCONSTRUCTOR(2, 2.0);
    VECTORCLASS* STEP = VECTORCONSTRUCTOR(0, 1.0e-3);
    (void)NRF_HN(*X, nullptr, counted_parabola, NRF_GN, *STEP);
}

SCENARIO(nrf_hessian_step_short) {
    VECTORCLASS* X = VECTORCONSTRUCTOR(3, 2.0);
    VECTORCLASS* STEP = VECTORCONSTRUCTOR(2, 1.0e-3);
    (void)NRF_HN(*X, nullptr, counted_parabola, NRF_GN, *STEP);
}

// --- Gradients too short ---

SCENARIO(nrf_hessian_gradient_short) {
    VECTORCLASS* X = VECTORCONSTRUCTOR(2, 2.0);
    VECTORCLASS* STEP = VECTORCONSTRUCTOR(2, 1.0e-3);
    (void)NRF_HN(*X, nullptr, PARABFX, short_gradient, *STEP);
}

SCENARIO(nrf_hessian_gradient_empty) {
    VECTORCLASS* X = VECTORCONSTRUCTOR(2, 2.0);
    VECTORCLASS* STEP = VECTORCONSTRUCTOR(2, 1.0e-3);
    (void)NRF_HN(*X, nullptr, PARABFX, empty_gradient, *STEP);
}

// --- A disposed function object ---

SCENARIO(nrf_value_of_disposed_object) {
    VECTORCLASS* X = VECTORCONSTRUCTOR(1, 2.0);
    NEWTONRAPHSONFUNCTIONCLASS* nrf = NEWNRF_F(counted_parabola, 1);
    nrf->DISPOSENEWTONRAPHSONFUNCTION();
    (void)nrf->F_(*X, nullptr);
}

SCENARIO(nrf_gradient_of_disposed_object) {
    VECTORCLASS* X = VECTORCONSTRUCTOR(1, 2.0);
    NEWTONRAPHSONFUNCTIONCLASS* nrf = NEWNRF_F(counted_parabola, 1);
    nrf->DISPOSENEWTONRAPHSONFUNCTION();
    (void)nrf->G_(*X, nullptr);
}

// Cleared through the table's second dispose entry.
SCENARIO(nrf_hessian_of_disposed_object) {
    VECTORCLASS* X = VECTORCONSTRUCTOR(1, 2.0);
    NEWTONRAPHSONFUNCTIONCLASS* nrf = NEWNRF_F(counted_parabola, 1);
    nrf->DISPOSENEWTONRAPHSONFUNCTION_AGAIN();
    (void)nrf->H_(*X, nullptr);
}

// --- The Hessian's byte count ---

namespace {

// A point of `n` coordinates that all lie on one double, so that a huge
// dimension costs no storage.
void hessian_of_dimension(std::int64_t n, bool fail_next_request) {
    static double one = 1.0;
    VECTORCLASS* X = VECTORCONSTRUCTOR(0, 0.0);
    X->LINK(Array1D<double>(&one, n, 0));
    VECTORCLASS* STEP = VECTORCONSTRUCTOR(1, 1.0e-3);
    // Armed last: any request that NRF_HN made before its size check would
    // end the run as a refused request.
    if (fail_next_request) storage::fail_request(1);
    (void)NRF_HN(*X, nullptr, counted_parabola, NRF_GN, *STEP);
}

}  // namespace

SCENARIO(nrf_hessian_size_overflows) { hessian_of_dimension(1'518'500'250, true); }

SCENARIO(nrf_hessian_size_fits_but_is_refused) { hessian_of_dimension(1'518'500'249, false); }

// --- The matrix wrapper ---

namespace {
// Rows 0..2, columns -1..1.
MATRIXCLASS_MOD::MATRIXCLASS* offset_matrix() {
    static double a[9] = {};
    return MATRIXCLASS_MOD::MATRIXBY2DDOUBLEARRAY(Array2D<double>(a, {3, 1, 0}, {3, 3, -1}));
}
}  // namespace

SCENARIO(matrix_column_out_of_bounds) { offset_matrix()->M_RAW2D(0, 2) = 1.0; }

SCENARIO(matrix_row_out_of_bounds) { (void)offset_matrix()->M_RAW2D(-1, 0); }

SCENARIO(matrix_object_refused) {
    storage::fail_request(1);
    (void)offset_matrix();
}
