// SLEEF's kernels for AVX; this file is built for AVX.
#include <x86intrin.h>

#include <sleef.h>

#define VML_VEC __m256d
#define VML_WIDTH 4
#define VML_SIN Sleef_sind4_u10avx
#define VML_COS Sleef_cosd4_u10avx
#define VML_POW Sleef_powd4_u10avx
#define VML_KERNELS avx_kernels
#include "vml_sleef_kernels.inc"
