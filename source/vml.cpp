// Placeholder implementation with plain loops; replaced by the vectorised layer.
#include "vml.hpp"

#include <cmath>

namespace vml {

void vdAdd(std::int32_t n, const double* a, const double* b, double* r) { for (std::int32_t i = 0; i < n; ++i) r[i] = a[i] + b[i]; }
void vdSub(std::int32_t n, const double* a, const double* b, double* r) { for (std::int32_t i = 0; i < n; ++i) r[i] = a[i] - b[i]; }
void vdMul(std::int32_t n, const double* a, const double* b, double* r) { for (std::int32_t i = 0; i < n; ++i) r[i] = a[i] * b[i]; }
void vdInv(std::int32_t n, const double* a, double* r) { for (std::int32_t i = 0; i < n; ++i) r[i] = 1.0 / a[i]; }
void vdSqrt(std::int32_t n, const double* a, double* r) { for (std::int32_t i = 0; i < n; ++i) r[i] = std::sqrt(a[i]); }
void vdInvSqrt(std::int32_t n, const double* a, double* r) { for (std::int32_t i = 0; i < n; ++i) r[i] = 1.0 / std::sqrt(a[i]); }
void vdAbs(std::int32_t n, const double* a, double* r) { for (std::int32_t i = 0; i < n; ++i) r[i] = std::fabs(a[i]); }
void vdPowx(std::int32_t n, const double* a, double e, double* r) { for (std::int32_t i = 0; i < n; ++i) r[i] = e == 2.0 ? a[i] * a[i] : std::pow(a[i], e); }
void vdCos(std::int32_t n, const double* a, double* r) { for (std::int32_t i = 0; i < n; ++i) r[i] = std::cos(a[i]); }
void vdSin(std::int32_t n, const double* a, double* r) { for (std::int32_t i = 0; i < n; ++i) r[i] = std::sin(a[i]); }

}  // namespace vml
