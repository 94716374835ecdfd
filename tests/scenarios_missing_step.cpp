// Scenarios that ask a function object without a step vector for a
// gradient or a Hessian: one whose step vector was destroyed, and one whose
// STEP was never set.
#include "newton_raphson_function.hpp"
#include "parabola.hpp"
#include "scenario.hpp"

using namespace NEWTONRAPHSONFUNCTIONCLASS_MOD;
using VECTORCLASS_MOD::DESTROY_VECTOR;
using VECTORCLASS_MOD::VECTORCONSTRUCTOR;

namespace {

NEWTONRAPHSONFUNCTIONCLASS* with_step_destroyed() {
    NEWTONRAPHSONFUNCTIONCLASS* nrf = NEWNRF_F(PARABFX, 1, nullptr);
    DESTROY_VECTOR(nrf->STEP);
    return nrf;
}

NEWTONRAPHSONFUNCTIONCLASS* with_step_never_set() {
    auto* nrf = new NEWTONRAPHSONFUNCTIONCLASS;
    nrf->F = PARABFX;
    nrf->G = NRF_GN;
    nrf->H = NRF_HN;
    return nrf;
}

}  // namespace

SCENARIO(step_destroyed_g) { (void)with_step_destroyed()->G_(*VECTORCONSTRUCTOR(1, 2.0), nullptr); }
SCENARIO(step_destroyed_h) { (void)with_step_destroyed()->H_(*VECTORCONSTRUCTOR(1, 2.0), nullptr); }
SCENARIO(step_never_set_g) { (void)with_step_never_set()->G_(*VECTORCONSTRUCTOR(1, 2.0), nullptr); }
SCENARIO(step_never_set_h) { (void)with_step_never_set()->H_(*VECTORCONSTRUCTOR(1, 2.0), nullptr); }
