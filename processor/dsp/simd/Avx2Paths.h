#pragma once

// The eight-lane kernels. They are the same templates as the one- and
// four-lane ones, built for AVX2 in a file of their own (Avx2Paths.cpp), so
// nothing else is compiled for a processor that may not have it; callers take
// them only where processor/dsp/simd/CpuFeatures.h says the processor does.

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define ORVANE_HAS_AVX2_PATHS 1
#else
#define ORVANE_HAS_AVX2_PATHS 0
#endif

// The core's widest copy is built for AVX2 as well (runCoreForAvx2), except
// on Windows: MinGW's GCC cannot align a 32-byte spill on the stack there.
#if ORVANE_HAS_AVX2_PATHS && !defined(_WIN32)
#define ORVANE_AVX2_CORE 1
#else
#define ORVANE_AVX2_CORE 0
#endif

#if ORVANE_HAS_AVX2_PATHS
namespace orvane::avx2
{
/** Natural logarithm or exponential of v[0 .. n), eight at a time; returns
    how many values it did (a multiple of eight). */
int log (float* v, int n) noexcept;
int exp (float* v, int n) noexcept;
} // namespace orvane::avx2
#endif
