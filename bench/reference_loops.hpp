// Reference kernels the toolkit is measured against, each in a translation
// unit of its own so that its compiler flags stay its own:
//
//   plain::   scalar loops built with vectorisation turned off
//             (reference_loops_plain.cpp), calling std::sin and friends;
//   eigen::   Eigen 3 expressions built for the host processor
//             (reference_loops_eigen.cpp). The element-wise ones allocate
//             their result each time, as a toolkit operation does.
//
// All arrays are n consecutive doubles.
#pragma once

#include <cstdint>

namespace plain {

void add(std::int32_t n, const double* a, const double* b, double* r);
void sub(std::int32_t n, const double* a, const double* b, double* r);
void mul(std::int32_t n, const double* a, const double* b, double* r);
void scale(std::int32_t n, double f, const double* a, double* r);
void inv(std::int32_t n, const double* a, double* r);
void sqrt(std::int32_t n, const double* a, double* r);
void invsqrt(std::int32_t n, const double* a, double* r);
void abs(std::int32_t n, const double* a, double* r);
void pow(std::int32_t n, const double* a, double e, double* r);
void cos(std::int32_t n, const double* a, double* r);
void sin(std::int32_t n, const double* a, double* r);

// r[i] = a[i * stride]
void copy(std::int32_t n, const double* a, std::int64_t stride, double* r);
// In index order from +0.0, one rounding per step.
double dot(std::int32_t n, const double* a, const double* b);
double norm(std::int32_t n, const double* a);
// From minus infinity, strictly greater wins.
double max(std::int32_t n, const double* a);

}  // namespace plain

namespace eigen {

// Which instruction sets this translation unit was built for.
const char* instruction_sets();

// r = op(a[, b]) into a new array, released again before returning.
void add(std::int32_t n, const double* a, const double* b);
void sub(std::int32_t n, const double* a, const double* b);
void mul(std::int32_t n, const double* a, const double* b);
void scale(std::int32_t n, double f, const double* a);
void inv(std::int32_t n, const double* a);
void sqrt(std::int32_t n, const double* a);
void invsqrt(std::int32_t n, const double* a);
void abs(std::int32_t n, const double* a);
void pow(std::int32_t n, const double* a, double e);
void cos(std::int32_t n, const double* a);
void sin(std::int32_t n, const double* a);

// Assignments between equal lengths into an existing array.
void copy(std::int32_t n, const double* a, std::int64_t stride, double* r);
double dot(std::int32_t n, const double* a, const double* b);
double norm(std::int32_t n, const double* a);
double max(std::int32_t n, const double* a);
// A new array holding a[0..m) then b[0..k).
void append(std::int32_t m, const double* a, std::int32_t k, const double* b);

// Value function of a point of n coordinates, called through a pointer.
using ValueFunction = double (*)(const double* x, std::int32_t n);
// Central-difference gradient by Eigen's NumericalDiff (2n calls of f).
// Writes it to g.
void numerical_diff_gradient(ValueFunction f, std::int32_t n, const double* x, double* g);

}  // namespace eigen
