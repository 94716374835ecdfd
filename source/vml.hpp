// The vector-math layer: element-wise functions over arrays of doubles.
//
// Every function takes the element count first, then its input array or
// arrays (and, for vdPowx, the one exponent), then the output array. Each
// array is the address of the first of `n` consecutive doubles. Output
// element i is computed from input element(s) i alone, for i = 0 .. n-1;
// nothing beyond the first `n` outputs is written, nothing beyond the first
// `n` inputs is read, and the inputs are not changed. A count of 0 or less
// returns at once and touches no array, so null addresses are fine then.
//
// The output may be the very same array as an input (r == a, r == b, or all
// three); arrays that overlap in any other way are not supported.
//
// Accuracy: sum, difference, product, reciprocal, square root and absolute
// value are correctly rounded (abs clears the sign bit, of NaN too);
// reciprocal square root, sine, cosine and power are within 1 ulp over the
// whole double range, huge angles included, with C's special values
// (1/sqrt(x) as C computes it: 1/sqrt(-0) = -inf; pow as C's pow). vdPowx
// with the exponent 2.0 is exactly x * x (one rounding).
//
// Every function uses the widest vector instructions the processor has,
// chosen at run time from what the processor reports: the arithmetic loops
// by the dynamic loader (one clone per instruction set), sine, cosine and
// power on their first call (vml_dispatch.hpp; tests may lower that choice).
// Nothing else, no setting and no environment, takes part. The last bit of
// a sine, cosine or power may differ between instruction sets, never by
// more than the 1-ulp bound.
#pragma once

#include <cstdint>

namespace vml {

void vdAdd(std::int32_t n, const double* a, const double* b, double* r);
void vdSub(std::int32_t n, const double* a, const double* b, double* r);
void vdMul(std::int32_t n, const double* a, const double* b, double* r);
void vdInv(std::int32_t n, const double* a, double* r);
void vdSqrt(std::int32_t n, const double* a, double* r);
void vdInvSqrt(std::int32_t n, const double* a, double* r);
void vdAbs(std::int32_t n, const double* a, double* r);
void vdPowx(std::int32_t n, const double* a, double exponent, double* r);
void vdCos(std::int32_t n, const double* a, double* r);
void vdSin(std::int32_t n, const double* a, double* r);

}  // namespace vml
