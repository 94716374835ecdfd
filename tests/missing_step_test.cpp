// A function object without a step vector: G_ and H_ end the run with a
// diagnostic naming the operation; F_, which needs no step, keeps working.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "newton_raphson_function.hpp"
#include "parabola.hpp"
#include "test_support.hpp"

using namespace NEWTONRAPHSONFUNCTIONCLASS_MOD;
using namespace test_support;
using VECTORCLASS_MOD::DESTROY_VECTOR;
using VECTORCLASS_MOD::VECTORCONSTRUCTOR;

namespace {

class WithoutStepVector : public testing::TestWithParam<RunEnd> {};

TEST_P(WithoutStepVector, EndsTheRunWithTheDiagnostic) { expect_run_end(GetParam()); }

const char* const kG = "NEWTONRAPHSONFUNCTIONCLASS: G_ called on a function object without a step vector\n";
const char* const kH = "NEWTONRAPHSONFUNCTIONCLASS: H_ called on a function object without a step vector\n";

INSTANTIATE_TEST_SUITE_P(Operations, WithoutStepVector,
                         testing::Values(RunEnd{"step_destroyed_g", kG}, RunEnd{"step_destroyed_h", kH},
                                         RunEnd{"step_never_set_g", kG}, RunEnd{"step_never_set_h", kH}),
                         scenario_name);

TEST(WithoutStepVector, ValueIsStillTheParabolas) {
    NEWTONRAPHSONFUNCTIONCLASS* nrf = NEWNRF_F(PARABFX, 1, nullptr);
    DESTROY_VECTOR(nrf->STEP);
    VECTORCLASS_MOD::VECTORCLASS* x = VECTORCONSTRUCTOR(1, 2.0);
    EXPECT_EQ(nrf->STEP, nullptr);
    EXPECT_EQ(bits(nrf->F_(*x, nullptr)), bits(11.0));
    DESTROY_VECTOR(x);
    delete nrf;
}

}  // namespace
