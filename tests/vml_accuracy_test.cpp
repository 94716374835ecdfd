// Accuracy of the vector-math layer against GNU MPFR.
//
// Arguments: random bit patterns (every exponent, subnormals, infinities and
// NaN included), log-uniform magnitudes of both signs, ranges chosen per
// function (moderate and huge angles, angles next to multiples of pi/2,
// bases whose power lands anywhere from the subnormals to overflow), and the
// special values. Each function runs on whole arrays, so all of them go
// through the vector loops.
//
// MPFR evaluates each function at 256 bits (with its unbounded exponent
// range, so nothing overflows or underflows there). The error of a result is
// |result - exact| / ulp, where ulp is the spacing of doubles at the
// correctly rounded result: 2^(e - 52) for a result in [2^e, 2^(e+1)),
// 2^-1074 in the subnormal range and at zero, and 2^971 (the spacing at
// DBL_MAX) when the rounded result overflows. A NaN must be matched by a NaN;
// an infinity where the rounded exact result is finite is an infinite error.
#include "vml.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iomanip>
#include <iostream>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace {

using test_support::same;

constexpr double inf = test_support::kInf;
constexpr double nan = test_support::kNaN;
constexpr double tiny = std::numeric_limits<double>::denorm_min();
constexpr mpfr_prec_t precision = 256;

// An MPFR number with the lifetime of a C++ object.
class Big {
 public:
  explicit Big(mpfr_prec_t bits = precision) { mpfr_init2(value_, bits); }
  Big(const Big&) = delete;
  Big& operator=(const Big&) = delete;
  ~Big() { mpfr_clear(value_); }
  mpfr_ptr get() { return value_; }

 private:
  mpfr_t value_;
};

// Exact result of the function at the double arguments, as MPFR computes it.
using Exact = std::function<void(mpfr_ptr out, mpfr_srcptr x, mpfr_srcptr y)>;

// The error of `got` in ulps, as described at the top.
double ulp_error(double got, mpfr_srcptr exact) {
  if (mpfr_nan_p(exact)) return std::isnan(got) ? 0.0 : inf;
  if (std::isnan(got)) return inf;
  const double rounded = mpfr_get_d(exact, MPFR_RNDN);
  if (std::isinf(got)) return got == rounded ? 0.0 : inf;
  if (mpfr_inf_p(exact)) return inf;  // a finite result for an exact infinity
  int e = rounded == 0.0 ? -1074 : std::isinf(rounded) ? 1023 : std::ilogb(rounded);
  e = std::max(e, -1022);
  Big error;
  mpfr_set_d(error.get(), got, MPFR_RNDN);
  mpfr_sub(error.get(), error.get(), exact, MPFR_RNDN);
  mpfr_abs(error.get(), error.get(), MPFR_RNDN);
  mpfr_mul_2si(error.get(), error.get(), 52 - e, MPFR_RNDN);
  return mpfr_get_d(error.get(), MPFR_RNDU);
}

struct Worst {
  double error = 0.0;
  double x = 0.0, y = 0.0, got = 0.0;
  std::size_t count = 0;
};

// Runs `apply` on the whole arrays and measures every element.
Worst measure(const std::vector<double>& xs, const std::vector<double>& ys,
              const std::function<void(std::int32_t, const double*, const double*, double*)>& apply,
              const Exact& exact) {
  std::vector<double> results(xs.size());
  apply(static_cast<std::int32_t>(xs.size()), xs.data(), ys.data(), results.data());
  Worst worst;
  Big x, y, value;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    mpfr_set_d(x.get(), xs[i], MPFR_RNDN);
    mpfr_set_d(y.get(), ys[i], MPFR_RNDN);
    exact(value.get(), x.get(), y.get());
    const double error = ulp_error(results[i], value.get());
    if (!(error <= worst.error)) worst = {error, xs[i], ys[i], results[i], 0};
  }
  worst.count = xs.size();
  return worst;
}

std::string show(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", x);
  return text;
}

void report(const std::string& name, const Worst& worst, double bound) {
  std::cout << std::setprecision(17);
  std::cout << "  " << name << ": max " << worst.error << " ulp over " << worst.count << " arguments";
  if (worst.error > 0.0) std::cout << " (at " << show(worst.x) << ", " << show(worst.y) << " -> " << show(worst.got) << ")";
  std::cout << "\n";
  std::string key = "max_ulp_" + name;
  std::replace_if(key.begin(), key.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  testing::Test::RecordProperty(key, std::to_string(worst.error));
  EXPECT_LE(worst.error, bound) << name << " at " << show(worst.x) << ", " << show(worst.y) << ": got "
                                << show(worst.got);
}

// ---------------------------------------------------------------------------
// Arguments.

class Arguments {
 public:
  explicit Arguments(std::uint64_t seed) : random_(seed) {}

  // Any bit pattern: every exponent, subnormals, infinities and NaN.
  double pattern() { return std::bit_cast<double>(random_()); }

  // Sign and exponent uniform, in binades from 2^lo up to 2^hi (below 2^-1022
  // this lands in the subnormals).
  double log_uniform(int lo = -1074, int hi = 1023, bool both_signs = true) {
    const double mantissa = 1.0 + std::uniform_real_distribution<double>(0.0, 1.0)(random_);
    const double magnitude = std::ldexp(mantissa, std::uniform_int_distribution<int>(lo, hi)(random_));
    return both_signs && (random_() & 1) ? -magnitude : magnitude;
  }

  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
  std::int64_t integer(std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(random_);
  }

  // A mix of all of the above for functions defined everywhere.
  std::vector<double> everywhere(std::size_t count) {
    std::vector<double> xs = special_values();
    while (xs.size() < count) {
      xs.push_back(pattern());
      xs.push_back(log_uniform());
      xs.push_back(uniform(-4.0, 4.0));
    }
    return xs;
  }

  static std::vector<double> special_values() {
    return {0.0,  -0.0, inf,   -inf, nan,   -nan,  tiny,  -tiny, 0x1p-1022, -0x1p-1022, 0x1.fffffffffffffp-1023,
            1.0,  -1.0, 0.5,   2.0,  0.25,  4.0,   3.0,   -3.0,  0x1.fffffffffffffp1023,   -0x1.fffffffffffffp1023,
            1e300, 1e-300, 0x1p-537, 0x1p-1073};
  }

 private:
  std::mt19937_64 random_;
};

std::vector<double> shuffled_partners(const std::vector<double>& xs, std::uint64_t seed) {
  std::vector<double> ys = xs;
  std::shuffle(ys.begin(), ys.end(), std::mt19937_64(seed));
  return ys;
}

// ---------------------------------------------------------------------------
// Correctly rounded: every result must equal MPFR's, rounded to nearest.

TEST(VmlAccuracy, CorrectlyRounded) {
  Arguments args(1);
  const std::vector<double> xs = args.everywhere(6000);
  const std::vector<double> ys = shuffled_partners(xs, 2);
  // Products and sums of nearby magnitudes: cancellation, ties and the
  // subnormal range.
  std::vector<double> near_x, near_y;
  for (int i = 0; i < 2000; ++i) {
    const double x = args.log_uniform(-1074, 1000);
    near_x.push_back(x);
    near_y.push_back(i % 2 ? -x * (1.0 + args.uniform(-1e-10, 1e-10)) : args.log_uniform(-600, 50));
  }

  // Sums are exact at this precision (the widest spans 2^1024 to 2^-1074),
  // products at 106 bits; one rounding to double follows.
  const mpfr_prec_t exact_bits = 2200;
  const auto binary = [&](const char* name, auto function,
                          int (*op)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)) {
    const auto run = [&](const std::vector<double>& a, const std::vector<double>& b) {
      std::vector<double> r(a.size());
      function(static_cast<std::int32_t>(a.size()), a.data(), b.data(), r.data());
      Big x(53), y(53), value(exact_bits);
      std::size_t wrong = 0;
      for (std::size_t i = 0; i < a.size(); ++i) {
        mpfr_set_d(x.get(), a[i], MPFR_RNDN);
        mpfr_set_d(y.get(), b[i], MPFR_RNDN);
        op(value.get(), x.get(), y.get(), MPFR_RNDN);
        const double want = mpfr_get_d(value.get(), MPFR_RNDN);
        const bool ok = same(r[i], want);
        if (!ok && ++wrong <= 5)
          ADD_FAILURE() << name << "(" << show(a[i]) << ", " << show(b[i]) << ") = " << show(r[i]) << ", want "
                        << show(want);
      }
      return wrong;
    };
    const std::size_t wrong = run(xs, ys) + run(near_x, near_y);
    std::cout << "  " << name << ": " << wrong << " of " << xs.size() + near_x.size() << " not correctly rounded\n";
    testing::Test::RecordProperty(std::string("max_ulp_") + name, wrong == 0 ? "0.5" : "over 0.5");
  };
  binary("vdAdd", vml::vdAdd, mpfr_add);
  binary("vdSub", vml::vdSub, mpfr_sub);
  binary("vdMul", vml::vdMul, mpfr_mul);

  // 1/x and sqrt(x) are never within 2^-200 of a rounding boundary unless
  // exact, so rounding MPFR's 256-bit result again is correct rounding.
  const auto unary = [&](const char* name, void (*function)(std::int32_t, const double*, double*),
                         const std::function<void(mpfr_ptr, mpfr_srcptr)>& op) {
    std::vector<double> r(xs.size());
    function(static_cast<std::int32_t>(xs.size()), xs.data(), r.data());
    Big x(53), value;
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      mpfr_set_d(x.get(), xs[i], MPFR_RNDN);
      op(value.get(), x.get());
      const double want = mpfr_get_d(value.get(), MPFR_RNDN);
      const bool ok = same(r[i], want);
      if (!ok && ++wrong <= 5)
        ADD_FAILURE() << name << "(" << show(xs[i]) << ") = " << show(r[i]) << ", want " << show(want);
    }
    std::cout << "  " << name << ": " << wrong << " of " << xs.size() << " not correctly rounded\n";
    testing::Test::RecordProperty(std::string("max_ulp_") + name, wrong == 0 ? "0.5" : "over 0.5");
  };
  unary("vdInv", vml::vdInv, [](mpfr_ptr r, mpfr_srcptr x) { mpfr_ui_div(r, 1, x, MPFR_RNDN); });
  unary("vdSqrt", vml::vdSqrt, [](mpfr_ptr r, mpfr_srcptr x) { mpfr_sqrt(r, x, MPFR_RNDN); });
  unary("vdAbs", vml::vdAbs, [](mpfr_ptr r, mpfr_srcptr x) { mpfr_abs(r, x, MPFR_RNDN); });
}

// ---------------------------------------------------------------------------
// Within one ulp.

using Unary = void (*)(std::int32_t, const double*, double*);

auto unary_run(Unary f) {
  return [f](std::int32_t n, const double* a, const double*, double* r) { f(n, a, r); };
}

TEST(VmlAccuracy, InvSqrt) {
  Arguments args(3);
  std::vector<double> xs = args.everywhere(3000);
  for (int i = 0; i < 6000; ++i) xs.push_back(args.log_uniform(-1074, 1023, false));
  for (int i = 0; i < 1000; ++i) xs.push_back(args.uniform(1.0, 4.0));
  // A few ulps either side of powers of two, where the result changes binade.
  for (int i = 0; i < 1000; ++i) {
    const double x = std::ldexp(1.0, static_cast<int>(args.integer(-1074, 1023)));
    xs.push_back(std::nextafter(x, i % 2 ? inf : 0.0));
    xs.push_back(std::nextafter(xs.back(), i % 2 ? inf : 0.0));
  }
  // MPFR gives +inf at -0; the layer follows C's 1/sqrt(-0) = -inf, which
  // the special-value tests check.
  std::erase_if(xs, [](double x) { return x == 0.0 && std::signbit(x); });
  const std::vector<double> ys(xs.size());
  const Worst worst = measure(xs, ys, unary_run(vml::vdInvSqrt),
                              [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr) { mpfr_rec_sqrt(r, x, MPFR_RNDN); });
  report("vdInvSqrt", worst, 1.0);
}

std::vector<double> angles(std::uint64_t seed) {
  Arguments args(seed);
  std::vector<double> xs = args.everywhere(3000);
  for (int i = 0; i < 1000; ++i) xs.push_back(args.uniform(-10.0, 10.0));
  for (int i = 0; i < 1000; ++i) xs.push_back(args.uniform(-1e6, 1e6));
  for (int i = 0; i < 1000; ++i) xs.push_back(args.log_uniform(20, 1023));
  // Next to multiples of pi/2 the reduced argument is tiny and the
  // reduction must not lose it.
  for (int i = 0; i < 1000; ++i) {
    const double near = static_cast<double>(args.integer(-1'000'000'000, 1'000'000'000)) * (std::numbers::pi / 2);
    xs.push_back(i % 3 == 0 ? near : i % 3 == 1 ? std::nextafter(near, inf) : std::nextafter(near, -inf));
  }
  return xs;
}

TEST(VmlAccuracy, Sine) {
  const std::vector<double> xs = angles(4), ys(xs.size());
  report("vdSin", measure(xs, ys, unary_run(vml::vdSin), [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr) {
           mpfr_sin(r, x, MPFR_RNDN);
         }), 1.0);
}

TEST(VmlAccuracy, Cosine) {
  const std::vector<double> xs = angles(5), ys(xs.size());
  report("vdCos", measure(xs, ys, unary_run(vml::vdCos), [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr) {
           mpfr_cos(r, x, MPFR_RNDN);
         }), 1.0);
}

TEST(VmlAccuracy, Power) {
  const double exponents[] = {0.5, 3.0, -1.0, -2.5, 1.0 / 3.0, 17.25, 1e-3, -0.5, 123.456, 1e5, -1e5,
                              1022.75, 0x1p-40, 4.0, 2.0, -7.0, 1e300, -1e-300};
  Arguments args(6);
  Worst overall;
  std::size_t count = 0;
  for (double exponent : exponents) {
    std::vector<double> xs = Arguments::special_values();
    for (int i = 0; i < 300; ++i) xs.push_back(args.log_uniform(-1074, 1023, false));
    for (int i = 0; i < 100; ++i) xs.push_back(args.pattern());
    for (int i = 0; i < 100; ++i) xs.push_back(args.uniform(0.0, 3.0));
    for (int i = 0; i < 50; ++i) xs.push_back(-static_cast<double>(args.integer(1, 30)));  // negative bases
    // Bases whose power lands anywhere from below the subnormals to overflow.
    for (int i = 0; i < 400; ++i) {
      const double target = args.uniform(-1080.0, 1030.0);
      const double x = std::exp2(target / exponent);
      if (std::isfinite(x) && x > 0.0) xs.push_back(i % 4 == 0 ? -x : x);
    }
    const std::vector<double> ys(xs.size(), exponent);
    const Worst worst = measure(
        xs, ys, [exponent](std::int32_t n, const double* a, const double*, double* r) { vml::vdPowx(n, a, exponent, r); },
        [](mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y) { mpfr_pow(r, x, y, MPFR_RNDN); });
    std::cout << "    exponent " << exponent << ": max " << worst.error << " ulp (base " << show(worst.x) << ")\n";
    if (!(worst.error <= overall.error)) overall = worst;
    count += worst.count;
  }
  overall.count = count;
  report("vdPowx", overall, 1.0);
}

}  // namespace
