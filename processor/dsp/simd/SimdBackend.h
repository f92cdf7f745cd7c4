#pragma once

// Which four-lane instruction set the signal path is built for: SSE2 on
// x86, NEON on 64-bit ARM. Both backends of the lane types (StereoLanes.h,
// VectorOps.h) do the same IEEE single-precision operations, so a block
// gives the same output bits on either machine.

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <immintrin.h>
#define ORVANE_SSE2 1
#define ORVANE_NEON 0
#elif defined(__aarch64__) || defined(_M_ARM64)
#include <arm_neon.h>
#define ORVANE_SSE2 0
#define ORVANE_NEON 1
#else
#define ORVANE_SSE2 0
#define ORVANE_NEON 0
#endif

/** Whether vec::Four exists: the fast path's four-lane kernels. */
#define ORVANE_FOUR_LANES (ORVANE_SSE2 || ORVANE_NEON)
