// The contract of the vector-math layer: counts, bounds, aliasing, tails and
// special values. Accuracy over the whole range is measured against MPFR in
// vml_accuracy_test.cpp.
#include "vml.hpp"
#include "vml_dispatch.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace {

using test_support::bits;
using test_support::same;

constexpr double inf = test_support::kInf;
constexpr double nan = test_support::kNaN;
constexpr double dmax = std::numeric_limits<double>::max();
constexpr double dmin = std::numeric_limits<double>::min();         // 2^-1022
constexpr double tiny = std::numeric_limits<double>::denorm_min();  // 2^-1074

// Distance in representable doubles; NaN is at distance 0 from NaN only.
std::uint64_t ulp_distance(double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y) ? 0 : UINT64_MAX;
  const auto key = [](double v) {
    const std::uint64_t b = bits(v);
    return b >> 63 ? ~b + 1 : b | 0x8000'0000'0000'0000ull;  // monotonic, -0 == +0
  };
  const std::uint64_t a = key(x), b = key(y);
  return a > b ? a - b : b - a;
}

std::string show(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (%.17g)", x, x);
  return text;
}

// Every function of the layer behind one signature; unary ones ignore b.
struct Function {
  const char* name;
  bool binary;
  std::function<void(std::int32_t, const double*, const double*, double*)> run;
  std::function<double(double, double)> reference;
  // 0: reference is exact (correctly rounded), results must match bit for bit.
  // Otherwise the largest distance allowed from a reference that is itself
  // within about half an ulp.
  std::uint64_t tolerance;
};

const std::vector<Function>& functions() {
  static const std::vector<Function> all = {
      {"vdAdd", true, vml::vdAdd, [](double x, double y) { return x + y; }, 0},
      {"vdSub", true, vml::vdSub, [](double x, double y) { return x - y; }, 0},
      {"vdMul", true, vml::vdMul, [](double x, double y) { return x * y; }, 0},
      {"vdInv", false, [](std::int32_t n, const double* a, const double*, double* r) { vml::vdInv(n, a, r); },
       [](double x, double) { return 1.0 / x; }, 0},
      {"vdSqrt", false, [](std::int32_t n, const double* a, const double*, double* r) { vml::vdSqrt(n, a, r); },
       [](double x, double) { return std::sqrt(x); }, 0},
      {"vdAbs", false, [](std::int32_t n, const double* a, const double*, double* r) { vml::vdAbs(n, a, r); },
       [](double x, double) { return std::fabs(x); }, 0},
      {"vdPowx(2)", false,
       [](std::int32_t n, const double* a, const double*, double* r) { vml::vdPowx(n, a, 2.0, r); },
       [](double x, double) { return x * x; }, 0},
      {"vdInvSqrt", false,
       [](std::int32_t n, const double* a, const double*, double* r) { vml::vdInvSqrt(n, a, r); },
       [](double x, double) { return 1.0 / std::sqrt(x); }, 2},
      {"vdSin", false, [](std::int32_t n, const double* a, const double*, double* r) { vml::vdSin(n, a, r); },
       [](double x, double) { return std::sin(x); }, 2},
      {"vdCos", false, [](std::int32_t n, const double* a, const double*, double* r) { vml::vdCos(n, a, r); },
       [](double x, double) { return std::cos(x); }, 2},
      {"vdPowx(-1.5)", false,
       [](std::int32_t n, const double* a, const double*, double* r) { vml::vdPowx(n, a, -1.5, r); },
       [](double x, double) { return std::pow(x, -1.5); }, 2},
      {"vdPowx(3)", false,
       [](std::int32_t n, const double* a, const double*, double* r) { vml::vdPowx(n, a, 3.0, r); },
       [](double x, double) { return std::pow(x, 3.0); }, 2},
  };
  return all;
}

// Sine, cosine and power run on the SLEEF variant of every instruction set
// this processor has: each contract and special-value test runs once per set.
class OnEachInstructionSet : public ::testing::TestWithParam<vml::InstructionSet> {
 protected:
  void SetUp() override {
    if (!vml::use_instruction_set(GetParam())) GTEST_SKIP() << "not on this processor";
  }
  void TearDown() override { vml::use_instruction_set(vml::widest_instruction_set()); }
};
using VmlContract = OnEachInstructionSet;
using VmlSpecial = OnEachInstructionSet;

std::string set_name(const ::testing::TestParamInfo<vml::InstructionSet>& info) {
  static const char* const names[] = {"sse2", "sse4", "avx", "avx2", "avx512"};
  return names[static_cast<int>(info.param)];
}

const auto kInstructionSets = ::testing::Values(vml::InstructionSet::sse2, vml::InstructionSet::sse4,
                                                vml::InstructionSet::avx, vml::InstructionSet::avx2,
                                                vml::InstructionSet::avx512);
INSTANTIATE_TEST_SUITE_P(Isa, VmlContract, kInstructionSets, set_name);
INSTANTIATE_TEST_SUITE_P(Isa, VmlSpecial, kInstructionSets, set_name);

// Inputs that vary from element to element and land in every vector lane.
double input_a(int i) { return (i % 3 == 0 ? -1.0 : 1.0) * (0.37 + 1.91 * i) * std::pow(10.0, i % 7 - 3); }
double input_b(int i) { return (i % 2 == 0 ? 1.0 : -1.0) * (2.5 - 0.13 * i); }

TEST_P(VmlContract, NonPositiveCountTouchesNothing) {
  for (const Function& f : functions()) {
    SCOPED_TRACE(f.name);
    f.run(0, nullptr, nullptr, nullptr);
    f.run(-1, nullptr, nullptr, nullptr);
    f.run(std::numeric_limits<std::int32_t>::min(), nullptr, nullptr, nullptr);
  }
}

// Every length 0..40 covers empty input, partial vectors, whole vectors and
// tails for every vector width. The output sits at an odd offset inside a
// guarded buffer: nothing beyond n may be written. The inputs have exactly n
// elements, so a sanitizer build also catches reads past them, and they must
// not change. Every element must agree with the scalar reference and, for
// the functions that are not correctly rounded, with the same function
// applied to that element alone: the result may not depend on the lane.
TEST_P(VmlContract, EveryLengthMatchesScalarReference) {
  constexpr int guard = 5;
  constexpr double sentinel = -1234.5;
  for (const Function& f : functions()) {
    SCOPED_TRACE(f.name);
    for (int n = 0; n <= 40; ++n) {
      SCOPED_TRACE("n = " + std::to_string(n));
      std::vector<double> a(n), b(n), r(n + 2 * guard, sentinel);
      for (int i = 0; i < n; ++i) {
        a[i] = input_a(i);
        b[i] = input_b(i);
      }
      const std::vector<double> a0 = a, b0 = b;
      f.run(n, a.data(), b.data(), r.data() + guard);

      for (int i = 0; i < guard; ++i) {
        EXPECT_EQ(bits(r[i]), bits(sentinel)) << "written before the output at " << i - guard;
        EXPECT_EQ(bits(r[guard + n + i]), bits(sentinel)) << "written past the output at n + " << i;
      }
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(bits(a[i]), bits(a0[i]));
        EXPECT_EQ(bits(b[i]), bits(b0[i]));
        const double x = a[i], y = b[i], got = r[guard + i];
        const double want = f.reference(x, y);
        if (f.tolerance == 0) {
          EXPECT_TRUE(same(got, want)) << "i = " << i << ": got " << show(got) << ", want " << show(want);
        } else {
          EXPECT_LE(ulp_distance(got, want), f.tolerance)
              << "i = " << i << ": got " << show(got) << ", reference " << show(want);
          double alone = 0.0;
          f.run(1, &x, &y, &alone);
          EXPECT_TRUE(same(got, alone)) << "i = " << i << ": " << show(got) << " in the array, " << show(alone)
                                        << " alone";
        }
      }
    }
  }
}

TEST_P(VmlContract, OutputMayBeAnInput) {
  constexpr int n = 37;
  std::vector<double> a(n), b(n);
  for (int i = 0; i < n; ++i) {
    a[i] = input_a(i);
    b[i] = input_b(i);
  }
  for (const Function& f : functions()) {
    SCOPED_TRACE(f.name);
    std::vector<double> want(n);
    f.run(n, a.data(), b.data(), want.data());

    std::vector<double> r = a;
    f.run(n, r.data(), b.data(), r.data());
    for (int i = 0; i < n; ++i) EXPECT_TRUE(same(r[i], want[i])) << "r == a, i = " << i;
    if (!f.binary) continue;

    r = b;
    f.run(n, a.data(), r.data(), r.data());
    for (int i = 0; i < n; ++i) EXPECT_TRUE(same(r[i], want[i])) << "r == b, i = " << i;

    std::vector<double> square(n);
    f.run(n, a.data(), a.data(), square.data());
    r = a;
    f.run(n, r.data(), r.data(), r.data());
    for (int i = 0; i < n; ++i) EXPECT_TRUE(same(r[i], square[i])) << "r == a == b, i = " << i;
  }
}

// ---------------------------------------------------------------------------
// Special values.

enum class Op { add, sub, mul, inv, sqrt, invsqrt, abs, sin, cos, powx };

const char* op_name(Op op) {
  constexpr std::array names = {"vdAdd", "vdSub",  "vdMul", "vdInv", "vdSqrt",
                                "vdInvSqrt", "vdAbs", "vdSin", "vdCos", "vdPowx"};
  return names[static_cast<int>(op)];
}

// Runs op on `count` copies of one argument, so that it goes through whole
// vectors of every width and through the tail.
std::vector<double> apply(Op op, double x, double y, int count = 11) {
  const std::vector<double> a(count, x), b(count, y);
  std::vector<double> r(count);
  switch (op) {
    case Op::add: vml::vdAdd(count, a.data(), b.data(), r.data()); break;
    case Op::sub: vml::vdSub(count, a.data(), b.data(), r.data()); break;
    case Op::mul: vml::vdMul(count, a.data(), b.data(), r.data()); break;
    case Op::inv: vml::vdInv(count, a.data(), r.data()); break;
    case Op::sqrt: vml::vdSqrt(count, a.data(), r.data()); break;
    case Op::invsqrt: vml::vdInvSqrt(count, a.data(), r.data()); break;
    case Op::abs: vml::vdAbs(count, a.data(), r.data()); break;
    case Op::sin: vml::vdSin(count, a.data(), r.data()); break;
    case Op::cos: vml::vdCos(count, a.data(), r.data()); break;
    case Op::powx: vml::vdPowx(count, a.data(), y, r.data()); break;
  }
  return r;
}

struct Special {
  Op op;
  double x;
  double y;  // second operand, or the exponent
  double want;
  std::uint64_t ulps = 0;  // 0: bit for bit (any NaN matches NaN)
};

void check(const Special& c) {
  for (double got : apply(c.op, c.x, c.y)) {
    const bool ok = c.ulps == 0 ? same(got, c.want) : ulp_distance(got, c.want) <= c.ulps;
    EXPECT_TRUE(ok) << op_name(c.op) << "(" << show(c.x) << ", " << show(c.y) << ") = " << show(got) << ", want "
                    << show(c.want);
  }
}

TEST_P(VmlSpecial, Arithmetic) {
  const Special cases[] = {
      // Signed zeros, infinities, NaN, and subnormals kept (no flush to zero).
      {Op::add, 0.0, -0.0, 0.0},
      {Op::add, -0.0, -0.0, -0.0},
      {Op::add, inf, -inf, nan},
      {Op::add, dmax, dmax, inf},
      {Op::add, tiny, tiny, 2 * tiny},
      {Op::add, nan, 1.0, nan},
      {Op::sub, 0.0, 0.0, 0.0},
      {Op::sub, -0.0, 0.0, -0.0},
      {Op::sub, inf, inf, nan},
      {Op::sub, dmin, 0x1.0000000000001p-1022, -tiny},
      {Op::mul, -0.0, 5.0, -0.0},
      {Op::mul, 0.0, inf, nan},
      {Op::mul, -inf, -2.0, inf},
      {Op::mul, 0x1p-537, 0x1p-537, tiny},
      {Op::mul, tiny, 0.5, 0.0},  // halfway, to even
      {Op::mul, 1.5 * tiny, 0.5, tiny},
      {Op::inv, 0.0, 0, inf},
      {Op::inv, -0.0, 0, -inf},
      {Op::inv, inf, 0, 0.0},
      {Op::inv, -inf, 0, -0.0},
      {Op::inv, tiny, 0, inf},
      {Op::inv, 0x1p1023, 0, 0x1p-1023},
      {Op::inv, -4.0, 0, -0.25},
      {Op::inv, nan, 0, nan},
      {Op::sqrt, -0.0, 0, -0.0},
      {Op::sqrt, -1.0, 0, nan},
      {Op::sqrt, inf, 0, inf},
      {Op::sqrt, -inf, 0, nan},
      {Op::sqrt, tiny, 0, 0x1p-537},
      {Op::sqrt, 2.0, 0, 0x1.6a09e667f3bcdp+0},
      {Op::abs, -0.0, 0, 0.0},
      {Op::abs, -inf, 0, inf},
      {Op::abs, -tiny, 0, tiny},
      {Op::abs, -dmax, 0, dmax},
      {Op::abs, 3.0, 0, 3.0},
  };
  for (const Special& c : cases) check(c);

  // The sign of NaN is cleared too; the NaN stays a NaN.
  for (double got : apply(Op::abs, -nan, 0)) {
    EXPECT_TRUE(std::isnan(got));
    EXPECT_FALSE(std::signbit(got));
  }
}

TEST_P(VmlSpecial, InvSqrt) {
  const Special cases[] = {
      {Op::invsqrt, 0.0, 0, inf},      {Op::invsqrt, -0.0, 0, -inf}, {Op::invsqrt, -1.0, 0, nan},
      {Op::invsqrt, -tiny, 0, nan},    {Op::invsqrt, -inf, 0, nan},  {Op::invsqrt, inf, 0, 0.0},
      {Op::invsqrt, nan, 0, nan},      {Op::invsqrt, 4.0, 0, 0.5},   {Op::invsqrt, 16.0, 0, 0.25},
      {Op::invsqrt, 0.25, 0, 2.0},     {Op::invsqrt, tiny, 0, 0x1p537},
      {Op::invsqrt, dmax, 0, 0x1p-512},  // 2^-512 (1 + 2^-54 + ...), rounded
  };
  for (const Special& c : cases) check(c);

  // Powers of two across the whole range, subnormals included, where the
  // products of the correction step come closest to overflow and underflow:
  // 1/sqrt(4^j) is exactly 2^-j, and 1/sqrt(2 * 4^j) is the correctly
  // rounded sqrt(1/2) scaled by 2^-j.
  const double root_half = std::sqrt(0.5);
  for (int j = -537; j <= 511; ++j) {
    check({Op::invsqrt, std::ldexp(1.0, 2 * j), 0, std::ldexp(1.0, -j)});
    check({Op::invsqrt, std::ldexp(1.0, 2 * j + 1), 0, std::ldexp(root_half, -j)});
  }
}

TEST_P(VmlSpecial, SineAndCosine) {
  const Special cases[] = {
      {Op::sin, 0.0, 0, 0.0},
      {Op::sin, -0.0, 0, -0.0},
      {Op::sin, inf, 0, nan},
      {Op::sin, -inf, 0, nan},
      {Op::sin, nan, 0, nan},
      {Op::sin, tiny, 0, tiny},
      {Op::sin, -dmin, 0, -dmin},
      {Op::sin, 1e-300, 0, 1e-300},
      {Op::cos, 0.0, 0, 1.0},
      {Op::cos, -0.0, 0, 1.0},
      {Op::cos, inf, 0, nan},
      {Op::cos, -inf, 0, nan},
      {Op::cos, nan, 0, nan},
      {Op::cos, tiny, 0, 1.0},
      // Huge arguments need the full-precision argument reduction; the
      // expected values are MPFR's, rounded to nearest.
      {Op::sin, 1e22, 0, -0x1.b453ab76bf397p-1, 1},
      {Op::cos, 1e22, 0, 0x1.0be2cef01c8f4p-1, 1},
      {Op::sin, 1e300, 0, -0x1.a2c16b010e385p-1, 1},
      {Op::sin, -1e300, 0, 0x1.a2c16b010e385p-1, 1},
      {Op::cos, 1e300, 0, -0x1.2699022adc4c1p-1, 1},
      {Op::cos, -1e300, 0, -0x1.2699022adc4c1p-1, 1},
      {Op::sin, dmax, 0, 0x1.452fc98b34e97p-8, 1},
      {Op::cos, dmax, 0, -0x1.fffe62ecfab75p-1, 1},
      {Op::sin, 0x1.921fb54442d18p+1, 0, 0x1.1a62633145c07p-53, 1},  // sin(fl(pi))
      {Op::cos, 0x1.921fb54442d18p+1, 0, -1.0, 1},
  };
  for (const Special& c : cases) check(c);
}

TEST_P(VmlSpecial, PowerFollowsC) {
  const double odd = 0x1.fffffffffffffp52;  // 2^53 - 1, the largest odd integer
  const double even = 0x1p53;
  const Special cases[] = {
      // Results next to the largest double stay finite.
      {Op::powx, -dmax, 1.0, -dmax},
      {Op::powx, dmax, 1.0, dmax},
      {Op::powx, 0x1.fffffffp408, 2.5, std::pow(0x1.fffffffp408, 2.5)},
      // pow(+-0, y)
      {Op::powx, 0.0, -3.0, inf},
      {Op::powx, -0.0, -3.0, -inf},
      {Op::powx, -0.0, -odd, -inf},
      {Op::powx, -0.0, -4.0, inf},
      {Op::powx, -0.0, -0.5, inf},
      {Op::powx, -0.0, -inf, inf},
      {Op::powx, 0.0, 3.0, 0.0},
      {Op::powx, -0.0, 3.0, -0.0},
      {Op::powx, -0.0, odd, -0.0},
      {Op::powx, -0.0, 4.0, 0.0},
      {Op::powx, -0.0, 0.5, 0.0},
      {Op::powx, -0.0, inf, 0.0},
      // pow(+-1, y) and pow(x, +-0)
      {Op::powx, -1.0, inf, 1.0},
      {Op::powx, -1.0, -inf, 1.0},
      {Op::powx, 1.0, nan, 1.0},
      {Op::powx, 1.0, -inf, 1.0},
      {Op::powx, 1.0, 0.5, 1.0},
      {Op::powx, nan, 0.0, 1.0},
      {Op::powx, nan, -0.0, 1.0},
      {Op::powx, -inf, 0.0, 1.0},
      {Op::powx, -3.0, -0.0, 1.0},
      {Op::powx, -1.0, odd, -1.0},
      {Op::powx, -1.0, even, 1.0},
      // Negative base, non-integer exponent
      {Op::powx, -2.0, 0.5, nan},
      {Op::powx, -8.0, 1.0 / 3.0, nan},
      {Op::powx, -tiny, -1.5, nan},
      // pow(x, +-inf)
      {Op::powx, 0.5, -inf, inf},
      {Op::powx, -0.5, -inf, inf},
      {Op::powx, 2.0, -inf, 0.0},
      {Op::powx, -2.0, -inf, 0.0},
      {Op::powx, 0.5, inf, 0.0},
      {Op::powx, -0.5, inf, 0.0},
      {Op::powx, -2.0, inf, inf},
      {Op::powx, 0x1.0000000000001p0, inf, inf},
      // pow(+-inf, y)
      {Op::powx, -inf, -3.0, -0.0},
      {Op::powx, -inf, -4.0, 0.0},
      {Op::powx, -inf, -0.5, 0.0},
      {Op::powx, -inf, 3.0, -inf},
      {Op::powx, -inf, 4.0, inf},
      {Op::powx, -inf, 0.5, inf},
      {Op::powx, inf, -1.0, 0.0},
      {Op::powx, inf, -tiny, 0.0},
      {Op::powx, inf, 0.5, inf},
      {Op::powx, inf, tiny, inf},
      // NaN elsewhere
      {Op::powx, nan, 3.0, nan},
      {Op::powx, 3.0, nan, nan},
      {Op::powx, nan, nan, nan},
      {Op::powx, -1.0, nan, nan},
      // Overflow, underflow and the subnormal range
      {Op::powx, 10.0, 400.0, inf},
      {Op::powx, -10.0, 401.0, -inf},
      {Op::powx, 10.0, -400.0, 0.0},
      {Op::powx, -10.0, -401.0, -0.0},
      {Op::powx, 2.0, -1074.0, tiny},
      {Op::powx, 2.0, 1023.0, 0x1p1023},
      {Op::powx, 2.0, 1024.0, inf},
      {Op::powx, tiny, 0.5, 0x1p-537},
      {Op::powx, tiny, -1.0, inf},
      {Op::powx, dmax, -1.0, 0x1p-1024, 1},
      // Ordinary values
      {Op::powx, -2.0, 3.0, -8.0, 1},
      {Op::powx, 2.0, 0.5, 0x1.6a09e667f3bcdp+0, 1},
      {Op::powx, 10.0, -3.0, 1e-3, 1},
  };
  for (const Special& c : cases) check(c);
}

// The exponent 2.0 is exactly x * x, one rounding, every special value
// included.
TEST_P(VmlSpecial, SquareIsOneProduct) {
  const double xs[] = {1.1, -1.1, 3.0, 0x1.fffffffffffffp511, 0x1.6a09e667f3bcdp+0, 1e154, 1e200, -1e200,
                       1e-160, 1e-200, -1e-200, tiny, 0x1p-537, 0.0, -0.0, inf, -inf, nan, dmax};
  for (double x : xs) check({Op::powx, x, 2.0, x * x});
  check({Op::powx, 1e200, 2.0, inf});
  check({Op::powx, 1e-200, 2.0, 0.0});
  check({Op::powx, -inf, 2.0, inf});
  check({Op::powx, -0.0, 2.0, 0.0});
}

}  // namespace

// ---------------------------------------------------------------------------
// The processor the layer sees. scripts/run-emulated runs this file on an
// emulated processor without AVX and names its widest set in
// VML_TEST_EXPECT_WIDEST (sse2 .. avx512, as in the test names above); the
// test then makes sure the layer took that processor's paths: the SLEEF
// kernels of that set and nothing wider, and, below AVX2, the default clones
// of the arithmetic loops (their resolvers test the same processor features).

namespace {

TEST(VmlProcessor, WidestInstructionSetIsTheExpectedOne) {
  const char* expected = std::getenv("VML_TEST_EXPECT_WIDEST");
  if (expected == nullptr) GTEST_SKIP() << "VML_TEST_EXPECT_WIDEST is not set";
  const auto name = [](vml::InstructionSet isa) {
    return set_name(::testing::TestParamInfo<vml::InstructionSet>(isa, 0));
  };
  const vml::InstructionSet widest = vml::widest_instruction_set();
  ASSERT_EQ(name(widest), expected);

  for (vml::InstructionSet isa : {vml::InstructionSet::sse2, vml::InstructionSet::sse4, vml::InstructionSet::avx,
                                  vml::InstructionSet::avx2, vml::InstructionSet::avx512})
    EXPECT_EQ(vml::use_instruction_set(isa), isa <= widest) << name(isa);
  vml::use_instruction_set(widest);

  __builtin_cpu_init();
  EXPECT_EQ(__builtin_cpu_supports("avx512f") != 0, widest == vml::InstructionSet::avx512);
  if (widest < vml::InstructionSet::avx2) {
    EXPECT_FALSE(__builtin_cpu_supports("avx2")) << "the arithmetic loops would run their AVX2 clones";
  }
}

}  // namespace
