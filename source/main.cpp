// The driver: value, gradient and Hessian of the parabola at x = (2.0).
//
// It reads nothing and writes nothing. The results are not used, and nothing
// is released: the process end reclaims it all. The objects are kept in
// variables of static storage with external linkage, so that they stay
// reachable to the end (and a leak checker sees them as such).
#include "newton_raphson_function.hpp"
#include "parabola.hpp"

using namespace NEWTONRAPHSONFUNCTIONCLASS_MOD;

namespace driver {
VECTORCLASS* X = nullptr;
NEWTONRAPHSONFUNCTIONCLASS* NRF = nullptr;
double value = 0.0;
VECTORCLASS* gradient = nullptr;
MATRIXCLASS* hessian = nullptr;
}  // namespace driver

int main() {
    using namespace driver;
    X = VECTORCLASS_MOD::VECTORCONSTRUCTOR(1, 2.0);
    NRF = NEWNRF_F(PARABFX, 1, nullptr);
    value = NRF->F_(*X, nullptr);
    gradient = NRF->G_(*X, nullptr);
    hessian = NRF->H_(*X, nullptr);
    return 0;
}
