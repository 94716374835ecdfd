// SLEEF's kernels for AVX-512F; this file is built for AVX-512F.
#include <x86intrin.h>

#include <sleef.h>

#define VML_VEC __m512d
#define VML_WIDTH 8
#define VML_SIN Sleef_sind8_u10avx512f
#define VML_COS Sleef_cosd8_u10avx512f
#define VML_POW Sleef_powd8_u10avx512f
#define VML_KERNELS avx512_kernels
#include "vml_sleef_kernels.inc"
