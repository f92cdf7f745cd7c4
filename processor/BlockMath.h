#pragma once

// Natural logarithms and exponentials over a run of samples. The detector
// envelopes and followers are serial, but once a run of envelope values or
// reductions is known its logarithms or exponentials are independent, so they
// can be computed four at a time.
//
// ExactMath is the reference: the C library's float log and exp, one value
// at a time. FastMath evaluates the same functions with minimax polynomials
// on four lanes (eight where the processor has AVX2, with the same result); it stays within a few units in the last place of the
// reference, which keeps the processed output within 1e-5 of full scale and
// the readings within 0.001 dB of it (the tests compare the two).

#include "processor/CpuFeatures.h"

#include <cmath>
#include <cstddef>
#include <iterator>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <immintrin.h>
#define ORVANE_BLOCK_MATH_SSE2 1
#else
#define ORVANE_BLOCK_MATH_SSE2 0
#endif

namespace orvane
{

struct ExactMath
{
    static void log (float* v, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            v[i] = std::log (v[i]);
    }

    static void exp (float* v, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            v[i] = std::exp (v[i]);
    }
};

#if ORVANE_BLOCK_MATH_SSE2

namespace fastmath
{
// Both lane widths evaluate the same polynomials, operation for operation,
// so the four- and eight-lane paths give the same results.
// ln(1 + f) = f - f^2 / 2 + f^3 * P(f), P's coefficients highest first.
constexpr float logPolynomial[] = { 7.0376836292e-2f,  -1.1514610310e-1f, 1.1676998740e-1f,  -1.2420140846e-1f, 1.4249322787e-1f,
                                    -1.6668057665e-1f, 2.0000714765e-1f,  -2.4999993993e-1f, 3.3333331174e-1f };
// e^r = 1 + r + r^2 * Q(r), Q's coefficients highest first.
constexpr float expPolynomial[] = { 1.9875691500e-4f, 1.3981999507e-3f, 8.3334519073e-3f,
                                    4.1665795894e-2f, 1.6666665459e-1f, 5.0000001201e-1f };
constexpr float sqrtHalf = 0.707106781186547524f;
// ln 2 in two parts, so n * ln 2 is exact in its high part.
constexpr float ln2High = 0.693359375f;
constexpr float ln2Low = -2.12194440e-4f;
constexpr float log2OfE = 1.44269504088896341f;

inline __m128 splat (float v) noexcept { return _mm_set1_ps (v); }

/** ln(x) for positive normal x: x = m * 2^e with m in [sqrt(1/2), sqrt(2)),
    ln(1 + f) by a degree-9 polynomial, e * ln 2 added in two parts. */
inline __m128 log4 (__m128 x) noexcept
{
    const __m128i bits = _mm_castps_si128 (x);
    __m128 e = _mm_cvtepi32_ps (_mm_sub_epi32 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (126)));
    // Mantissa in [0.5, 1).
    __m128 m = _mm_or_ps (_mm_and_ps (x, _mm_castsi128_ps (_mm_set1_epi32 (0x007fffff))), splat (0.5f));

    const __m128 below = _mm_cmplt_ps (m, splat (sqrtHalf));
    const __m128 extra = _mm_and_ps (m, below);
    e = _mm_sub_ps (e, _mm_and_ps (splat (1.0f), below));
    m = _mm_add_ps (_mm_sub_ps (m, splat (1.0f)), extra);

    const __m128 z = _mm_mul_ps (m, m);
    __m128 y = splat (logPolynomial[0]);
    for (size_t k = 1; k < std::size (logPolynomial); ++k)
        y = _mm_add_ps (_mm_mul_ps (y, m), splat (logPolynomial[k]));
    y = _mm_mul_ps (_mm_mul_ps (y, m), z);

    y = _mm_add_ps (y, _mm_mul_ps (e, splat (ln2Low)));
    y = _mm_sub_ps (y, _mm_mul_ps (z, splat (0.5f)));
    __m128 r = _mm_add_ps (m, y);
    return _mm_add_ps (r, _mm_mul_ps (e, splat (ln2High)));
}

/** exp(x): x = n ln 2 + r with |r| <= ln 2 / 2, e^r by a degree-6
    polynomial, 2^n put into the exponent. Arguments are clamped to the range
    where the result is a normal float. */
inline __m128 exp4 (__m128 x) noexcept
{
    x = _mm_min_ps (_mm_max_ps (x, splat (-87.0f)), splat (88.0f));

    // n = floor(x / ln 2 + 1/2)
    __m128 fx = _mm_add_ps (_mm_mul_ps (x, splat (log2OfE)), splat (0.5f));
    const __m128 truncated = _mm_cvtepi32_ps (_mm_cvttps_epi32 (fx));
    fx = _mm_sub_ps (truncated, _mm_and_ps (_mm_cmpgt_ps (truncated, fx), splat (1.0f)));

    x = _mm_sub_ps (x, _mm_mul_ps (fx, splat (ln2High)));
    x = _mm_sub_ps (x, _mm_mul_ps (fx, splat (ln2Low)));

    const __m128 z = _mm_mul_ps (x, x);
    __m128 y = splat (expPolynomial[0]);
    for (size_t k = 1; k < std::size (expPolynomial); ++k)
        y = _mm_add_ps (_mm_mul_ps (y, x), splat (expPolynomial[k]));
    y = _mm_add_ps (_mm_add_ps (_mm_mul_ps (y, z), x), splat (1.0f));

    const __m128i pow2n = _mm_slli_epi32 (_mm_add_epi32 (_mm_cvttps_epi32 (fx), _mm_set1_epi32 (127)), 23);
    return _mm_mul_ps (y, _mm_castsi128_ps (pow2n));
}

#if ORVANE_HAS_AVX2_PATHS
// The same two functions on eight lanes, operation for operation.
#define ORVANE_AVX2 __attribute__ ((target ("avx2")))
ORVANE_AVX2 inline __m256 splat8 (float v) noexcept { return _mm256_set1_ps (v); }

ORVANE_AVX2 inline __m256 log8 (__m256 x) noexcept
{
    const __m256i bits = _mm256_castps_si256 (x);
    __m256 e = _mm256_cvtepi32_ps (_mm256_sub_epi32 (_mm256_srli_epi32 (bits, 23), _mm256_set1_epi32 (126)));
    __m256 m = _mm256_or_ps (_mm256_and_ps (x, _mm256_castsi256_ps (_mm256_set1_epi32 (0x007fffff))), splat8 (0.5f));

    const __m256 below = _mm256_cmp_ps (m, splat8 (sqrtHalf), _CMP_LT_OQ);
    const __m256 extra = _mm256_and_ps (m, below);
    e = _mm256_sub_ps (e, _mm256_and_ps (splat8 (1.0f), below));
    m = _mm256_add_ps (_mm256_sub_ps (m, splat8 (1.0f)), extra);

    const __m256 z = _mm256_mul_ps (m, m);
    __m256 y = splat8 (logPolynomial[0]);
    for (size_t k = 1; k < std::size (logPolynomial); ++k)
        y = _mm256_add_ps (_mm256_mul_ps (y, m), splat8 (logPolynomial[k]));
    y = _mm256_mul_ps (_mm256_mul_ps (y, m), z);

    y = _mm256_add_ps (y, _mm256_mul_ps (e, splat8 (ln2Low)));
    y = _mm256_sub_ps (y, _mm256_mul_ps (z, splat8 (0.5f)));
    __m256 r = _mm256_add_ps (m, y);
    return _mm256_add_ps (r, _mm256_mul_ps (e, splat8 (ln2High)));
}

ORVANE_AVX2 inline __m256 exp8 (__m256 x) noexcept
{
    x = _mm256_min_ps (_mm256_max_ps (x, splat8 (-87.0f)), splat8 (88.0f));

    __m256 fx = _mm256_add_ps (_mm256_mul_ps (x, splat8 (log2OfE)), splat8 (0.5f));
    const __m256 truncated = _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (fx));
    fx = _mm256_sub_ps (truncated, _mm256_and_ps (_mm256_cmp_ps (truncated, fx, _CMP_GT_OQ), splat8 (1.0f)));

    x = _mm256_sub_ps (x, _mm256_mul_ps (fx, splat8 (ln2High)));
    x = _mm256_sub_ps (x, _mm256_mul_ps (fx, splat8 (ln2Low)));

    const __m256 z = _mm256_mul_ps (x, x);
    __m256 y = splat8 (expPolynomial[0]);
    for (size_t k = 1; k < std::size (expPolynomial); ++k)
        y = _mm256_add_ps (_mm256_mul_ps (y, x), splat8 (expPolynomial[k]));
    y = _mm256_add_ps (_mm256_add_ps (_mm256_mul_ps (y, z), x), splat8 (1.0f));

    const __m256i pow2n = _mm256_slli_epi32 (_mm256_add_epi32 (_mm256_cvttps_epi32 (fx), _mm256_set1_epi32 (127)), 23);
    return _mm256_mul_ps (y, _mm256_castsi256_ps (pow2n));
}

/** Eight at a time; returns how many values it did (a multiple of eight). */
template <bool isLog> ORVANE_AVX2 inline int applyEight (float* v, int n) noexcept
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 x = _mm256_loadu_ps (v + i);
        _mm256_storeu_ps (v + i, isLog ? log8 (x) : exp8 (x));
    }
    _mm256_zeroupper();
    return i;
}
#undef ORVANE_AVX2
#endif

/** Applies f to n values in place, four at a time (eight where the
    processor allows); a short tail is padded with a harmless value. */
template <bool isLog, typename F> inline void applyFour (float* v, int n, float pad, F f) noexcept
{
    int i = 0;
#if ORVANE_HAS_AVX2_PATHS
    if (cpuHasAvx2)
        i = applyEight<isLog> (v, n);
#endif
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps (v + i, f (_mm_loadu_ps (v + i)));
    if (i < n)
    {
        alignas (16) float tail[4] = { pad, pad, pad, pad };
        for (int k = 0; i + k < n; ++k)
            tail[k] = v[i + k];
        _mm_store_ps (tail, f (_mm_load_ps (tail)));
        for (int k = 0; i + k < n; ++k)
            v[i + k] = tail[k];
    }
}
} // namespace fastmath

struct FastMath
{
    static void log (float* v, int n) noexcept { fastmath::applyFour<true> (v, n, 1.0f, fastmath::log4); }
    static void exp (float* v, int n) noexcept { fastmath::applyFour<false> (v, n, 0.0f, fastmath::exp4); }
};

#else

// Without SSE2 the reference is the fast path too.
using FastMath = ExactMath;

#endif

} // namespace orvane
