/*
 * Evaluates a quadratic in element 1: 2.0 gives 4 + 4 + 3 = 11.
 */
#include "parabola.hpp"

double PARABFX(const VECTORCLASS_MOD::VECTORCLASS& X, void* /*DATA*/) {
    const Array1D<double>& Q = X.M_RAW;
    const double x1 = Q(1);
    return ((1.0 * (x1 * x1)) + (2.0 * x1)) + 3.0;
}
