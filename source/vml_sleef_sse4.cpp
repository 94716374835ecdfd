// SLEEF's kernels for SSE4.1; this file is built for SSE4.1.
#include <x86intrin.h>

#include <sleef.h>

#define VML_VEC __m128d
#define VML_WIDTH 2
#define VML_SIN Sleef_sind2_u10sse4
#define VML_COS Sleef_cosd2_u10sse4
#define VML_POW Sleef_powd2_u10sse4
#define VML_KERNELS sse4_kernels
#include "vml_sleef_kernels.inc"
