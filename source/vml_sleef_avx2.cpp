// SLEEF's kernels for AVX2 with FMA; this file is built for AVX2 with FMA.
#include <x86intrin.h>

#include <sleef.h>

#define VML_VEC __m256d
#define VML_WIDTH 4
#define VML_SIN Sleef_sind4_u10avx2
#define VML_COS Sleef_cosd4_u10avx2
#define VML_POW Sleef_powd4_u10avx2
#define VML_KERNELS avx2_kernels
#include "vml_sleef_kernels.inc"
