// SLEEF's 1-ulp sine, cosine and power over arrays, one set of kernels per
// instruction set. Each set lives in a file of its own built for that
// instruction set (vml_sleef_*.cpp); call a set only on a processor that
// runs it.
#pragma once

#include <cstdint>

namespace vml::sleef {

using UnaryKernel = void (*)(std::int32_t n, const double* a, double* r);
using PowKernel = void (*)(std::int32_t n, const double* a, double exponent, double* r);

struct Kernels {
    UnaryKernel sin;
    UnaryKernel cos;
    PowKernel pow;
};

Kernels sse2_kernels();
Kernels sse4_kernels();
Kernels avx_kernels();
Kernels avx2_kernels();
Kernels avx512_kernels();

}  // namespace vml::sleef
