// The vector-math layer: element-wise functions over arrays of doubles.
//
// Every function takes the element count first, then its input array or
// arrays (and, for vdPowx, the one exponent), then the output array. Each
// array is the address of the first of `n` consecutive doubles. Output
// element i is computed from input element(s) i alone, for i = 0 .. n-1;
// nothing beyond the first `n` outputs is written and the inputs are not
// changed. A count of 0 or less returns at once and touches no array, so
// null addresses are fine then.
//
// Accuracy: sum, difference, product, reciprocal, square root and absolute
// value are correctly rounded; reciprocal square root, sine, cosine and
// power are within 1 ulp over the whole double range, with C's special
// values. vdPowx with the exponent 2.0 is exactly x * x (one rounding).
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
