// Scalar reference loops. This file is built with vectorisation and loop
// pattern replacement turned off: one element at a time, as a naive loop
// over the C library would run.
#include <cmath>
#include <limits>

#include "reference_loops.hpp"

namespace plain {

// The element-wise loops write into the caller's `r`, which needs room for n doubles, and allocate
// nothing. Element i is read before r[i] is written, so `r` may be an operand itself. With n = 0
// nothing is touched.
void add(std::int32_t n, const double* a, const double* b, double* r) {
    for (std::int32_t i = 0; i < n; ++i) r[i] = a[i] + b[i];
}
void sub(std::int32_t n, const double* a, const double* b, double* r) {
    for (std::int32_t i = 0; i < n; ++i) r[i] = a[i] - b[i];
}
void mul(std::int32_t n, const double* a, const double* b, double* r) {
    for (std::int32_t i = 0; i < n; ++i) r[i] = a[i] * b[i];
}
void scale(std::int32_t n, double f, const double* a, double* r) {
    for (std::int32_t i = 0; i < n; ++i) r[i] = a[i] * f;
}
void inv(std::int32_t n, const double* a, double* r) {
    for (std::int32_t i = 0; i < n; ++i) r[i] = 1.0 / a[i];
}
void sqrt(std::int32_t n, const double* a, double* r) {
    // The `std::` matters: inside this namespace a bare `sqrt` would find this four-line kernel's
    // own name first.
    for (std::int32_t i = 0; i < n; ++i) r[i] = std::sqrt(a[i]);
}
void invsqrt(std::int32_t n, const double* a, double* r) {
    for (std::int32_t i = 0; i < n; ++i) r[i] = 1.0 / std::sqrt(a[i]);
}
void abs(std::int32_t n, const double* a, double* r) {
    for (std::int32_t i = 0; i < n; ++i) r[i] = std::fabs(a[i]);
}
void pow(std::int32_t n, const double* a, double e, double* r) {
    for (std::int32_t i = 0; i < n; ++i) r[i] = std::pow(a[i], e);
}
void cos(std::int32_t n, const double* a, double* r) {
    for (std::int32_t i = 0; i < n; ++i) r[i] = std::cos(a[i]);
}
void sin(std::int32_t n, const double* a, double* r) {
    for (std::int32_t i = 0; i < n; ++i) r[i] = std::sin(a[i]);
}

void copy(std::int32_t n, const double* a, std::int64_t stride, double* r) {
    // The index is computed in 64 bits because `stride` is, so i * stride may exceed the 32-bit
    // range.
    for (std::int32_t i = 0; i < n; ++i) r[i] = a[i * stride];
}
double dot(std::int32_t n, const double* a, const double* b) {
    double s = +0.0;
    // Each sum needs the one before it, which fixes the rounding order. For {1, 2} and {3, 4}, s
    // goes 0, 3, 11.
    for (std::int32_t i = 0; i < n; ++i) s = s + a[i] * b[i];
    return s;
}
double norm(std::int32_t n, const double* a) {
    double s = +0.0;
    // Squares are not scaled, so an element of 1e200 makes the result infinite; {3, 4} gives 9,
    // then 25, and returns 5.
    for (std::int32_t i = 0; i < n; ++i) s = s + a[i] * a[i];
    return std::sqrt(s);
}
double max(std::int32_t n, const double* a) {
    // This start value is also the result for n = 0. A NaN fails the comparison below and is
    // passed over, so {NaN, 2} gives 2.
    double m = -std::numeric_limits<double>::infinity();
    for (std::int32_t i = 0; i < n; ++i)
        if (a[i] > m) m = a[i];
    return m;
}

}  // namespace plain
