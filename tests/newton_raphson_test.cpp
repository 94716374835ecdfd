#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "child_process.hpp"
#include "newton_raphson_function.hpp"
#include "parabola.hpp"
#include "storage.hpp"

using namespace NEWTONRAPHSONFUNCTIONCLASS_MOD;

namespace {
std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
}  // namespace

TEST(Driver, RunsSilentlyAndSucceeds) {
    const ChildResult r = run_child(DRIVER_EXE, {});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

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
    VECTORCLASS_MOD::DESTROY_VECTOR(nrf->STEP);
    delete nrf;
    VECTORCLASS_MOD::DESTROY_VECTOR(X);
}

TEST(Parabola, EmptyVectorIsABoundsViolation) {
    const ChildResult r = run_scenario("parabola_of_empty_vector");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "index 1 of dimension 1 is outside the array bounds 1:0\n");
    EXPECT_EQ(r.status, 2);
}
