// The vector-math layer.
//
// Two kinds of kernel live here:
//
//  * The arithmetic ones (add, sub, mul, inv, sqrt, invsqrt, abs and the
//    square case of powx) are plain loops that GCC vectorises. Each loop,
//    behind its public function, is built several times by `target_clones`
//    and the dynamic loader binds the widest clone the processor runs. The
//    loops carry
//    `#pragma GCC ivdep`: element i reads only input element i, so even an
//    output that is the very same array as an input has no loop-carried
//    dependence, and the vectoriser needs no run-time overlap test. (Partial
//    overlap of output and input is not supported.) They vectorise at -O3;
//    GCC's -O2 cost model leaves loops with a run-time trip count scalar.
//
//  * Sine, cosine and power come from SLEEF's 1-ulp vector entry points,
//    through one set of kernels per instruction set (vml_sleef_*.cpp). The
//    widest set the processor supports is chosen once, on first use;
//    use_instruction_set() (vml_dispatch.hpp) lets the tests run every
//    variant on one machine.
//
// The whole file is compiled with -ffp-contract=off: every product and sum
// below is rounded on its own, which the error-free transformations in the
// reciprocal square root rely on.
#include "vml.hpp"
#include "vml_dispatch.hpp"
#include "vml_sleef.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#define VML_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
// Element i reads only input element i: no loop-carried dependence. (Clang
// vectorises these loops with its own overlap test.)
#if defined(__clang__)
#define VML_IVDEP
#else
#define VML_IVDEP _Pragma("GCC ivdep")
#endif

namespace vml {
namespace {

// The leading 26 significant bits of x (its low 27 mantissa bits cleared);
// x - high(x) is exact and has at most 27 significant bits. A product of two
// such parts is exact, except low * low, which is rounded at about 2^-106
// relative to the whole product. Clearing bits cannot overflow, unlike
// Veltkamp's split, and works for subnormals too.
[[gnu::always_inline]] inline double high(double x) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & 0xFFFF'FFFF'F800'0000ull);
}

// 1/sqrt(x) to within a hair over half an ulp.
//
// The first estimate y = 1/sqrt(x) carries two roundings, up to about
// 1.5 ulp. One Newton step y + y * (1 - x*y*y) / 2 fixes that, provided the
// residual 1 - x*y*y is computed far more accurately than y itself:
//  - w + dw == x * y, with dw by Dekker's product;
//  - y * w is expanded over the high and low parts of y and w; high * high
//    lies within 2^-24 of 1, so 1 - high * high is exact (Sterbenz), and the
//    remaining terms, all below 2^-24, are subtracted from it with errors
//    near 2^-77;
//  - y * dw, about 2^-53, is subtracted last.
// So the residual is good to some 2^-75 where it needs 2^-53, and the only
// rounding of any weight is the final addition.
//
// No intermediate can overflow or underflow for 0 < x < inf, subnormal x
// included: w is about sqrt(x), within [2^-537, 2^512], y within
// [2^-512, 2^537], and each product pairs a large factor with a small one.
// For 0 and inf the residual is NaN (0 * inf) and the correction is dropped,
// which leaves C's 1/sqrt(x): +inf, -inf, +0. Negatives and NaN give NaN
// either way.
[[gnu::always_inline]] inline double inv_sqrt(double x) {
  const double y = 1.0 / std::sqrt(x);

  const double xh = high(x), xl = x - xh;
  const double yh = high(y), yl = y - yh;
  const double w = x * y;
  const double dw = ((xh * yh - w) + xh * yl + xl * yh) + xl * yl;
  const double wh = high(w), wl = w - wh;
  const double residual = ((((1.0 - yh * wh) - yh * wl) - yl * wh) - yl * wl) - y * dw;

  const double correction = y * (0.5 * residual);
  return y + (correction == correction ? correction : 0.0);
}

using Isa = InstructionSet;

bool supported(Isa isa) {
  __builtin_cpu_init();
  switch (isa) {
    case Isa::avx512: return __builtin_cpu_supports("avx512f");
    case Isa::avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case Isa::avx: return __builtin_cpu_supports("avx");
    case Isa::sse4: return __builtin_cpu_supports("sse4.1");
    case Isa::sse2: break;
  }
  return true;
}

sleef::Kernels kernels_for(Isa isa) {
  switch (isa) {
    case Isa::avx512: return sleef::avx512_kernels();
    case Isa::avx2: return sleef::avx2_kernels();
    case Isa::avx: return sleef::avx_kernels();
    case Isa::sse4: return sleef::sse4_kernels();
    case Isa::sse2: break;
  }
  return sleef::sse2_kernels();
}

sleef::Kernels& transcendental() {
  static sleef::Kernels kernels = kernels_for(widest_instruction_set());
  return kernels;
}

}  // namespace

InstructionSet widest_instruction_set() {
  for (Isa isa : {Isa::avx512, Isa::avx2, Isa::avx, Isa::sse4})
    if (supported(isa)) return isa;
  return Isa::sse2;
}

bool use_instruction_set(InstructionSet isa) {
  if (!supported(isa)) return false;
  transcendental() = kernels_for(isa);
  return true;
}

// ---------------------------------------------------------------------------
// Arithmetic kernels.
//
// The clones are internal functions behind the exported ones: clang (14)
// honours target_clones only on a function whose every declaration carries
// it, and otherwise builds one body for the first listed set, with no
// run-time choice at all.

namespace {

VML_CLONES void add_loop(std::int32_t n, const double* a, const double* b, double* r) {
  VML_IVDEP
  for (std::int32_t i = 0; i < n; ++i) r[i] = a[i] + b[i];
}

VML_CLONES void sub_loop(std::int32_t n, const double* a, const double* b, double* r) {
  VML_IVDEP
  for (std::int32_t i = 0; i < n; ++i) r[i] = a[i] - b[i];
}

VML_CLONES void mul_loop(std::int32_t n, const double* a, const double* b, double* r) {
  VML_IVDEP
  for (std::int32_t i = 0; i < n; ++i) r[i] = a[i] * b[i];
}

VML_CLONES void inv_loop(std::int32_t n, const double* a, double* r) {
  VML_IVDEP
  for (std::int32_t i = 0; i < n; ++i) r[i] = 1.0 / a[i];
}

VML_CLONES void sqrt_loop(std::int32_t n, const double* a, double* r) {
  VML_IVDEP
  for (std::int32_t i = 0; i < n; ++i) r[i] = std::sqrt(a[i]);
}

VML_CLONES void invsqrt_loop(std::int32_t n, const double* a, double* r) {
  VML_IVDEP
  for (std::int32_t i = 0; i < n; ++i) r[i] = inv_sqrt(a[i]);
}

VML_CLONES void abs_loop(std::int32_t n, const double* a, double* r) {
  VML_IVDEP
  for (std::int32_t i = 0; i < n; ++i) r[i] = std::fabs(a[i]);
}

// x^2 is the one power worth a loop of its own: a single rounded product,
// as fast as vdMul.
VML_CLONES void square(std::int32_t n, const double* a, double* r) {
  VML_IVDEP
  for (std::int32_t i = 0; i < n; ++i) r[i] = a[i] * a[i];
}

}  // namespace

void vdAdd(std::int32_t n, const double* a, const double* b, double* r) { add_loop(n, a, b, r); }
void vdSub(std::int32_t n, const double* a, const double* b, double* r) { sub_loop(n, a, b, r); }
void vdMul(std::int32_t n, const double* a, const double* b, double* r) { mul_loop(n, a, b, r); }
void vdInv(std::int32_t n, const double* a, double* r) { inv_loop(n, a, r); }
void vdSqrt(std::int32_t n, const double* a, double* r) { sqrt_loop(n, a, r); }
void vdInvSqrt(std::int32_t n, const double* a, double* r) { invsqrt_loop(n, a, r); }
void vdAbs(std::int32_t n, const double* a, double* r) { abs_loop(n, a, r); }

void vdPowx(std::int32_t n, const double* a, double exponent, double* r) {
  if (n <= 0) return;
  if (exponent == 2.0) {
    square(n, a, r);
    return;
  }
  transcendental().pow(n, a, exponent, r);
}

void vdCos(std::int32_t n, const double* a, double* r) {
  if (n <= 0) return;
  transcendental().cos(n, a, r);
}

void vdSin(std::int32_t n, const double* a, double* r) {
  if (n <= 0) return;
  transcendental().sin(n, a, r);
}

}  // namespace vml
