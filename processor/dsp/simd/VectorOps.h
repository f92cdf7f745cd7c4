#pragma once

// One, four or eight floats at a time: the single-precision operations the
// vector kernels are written with, so each kernel is one template and every
// width does the same operations in the same order per value.
//
// The eight-lane type exists only where the file is built for AVX2
// (Avx2Paths.cpp); nothing in this header may be used by that file at any
// other width, or the linker could hand AVX2 code to a processor without it.
//
// Four is SSE2 on x86 and NEON on 64-bit ARM, with the same results: where
// the instructions differ (minimum and maximum with a NaN or signed zeros),
// the NEON one is written to give SSE2's answer.

#include <cstdint>

#include "processor/dsp/simd/SimdBackend.h"

namespace orvane::vec
{

/** One float: the scalar tail of a kernel, in the same order as a lane. */
struct Float1
{
    using V = float;
    static constexpr int width = 1;

    static V zero() noexcept { return 0.0f; }
    static V splat (float v) noexcept { return v; }
    static V load (const float* p) noexcept { return *p; }
    static V loadAligned (const float* p) noexcept { return *p; }
    static void store (float* p, V v) noexcept { *p = v; }
    static void storeAligned (float* p, V v) noexcept { *p = v; }
    static V add (V a, V b) noexcept { return a + b; }
    static V mul (V a, V b) noexcept { return a * b; }

    /** p[2k] = even lane k, p[2k + 1] = odd lane k; and back. */
    static void storeInterleaved (float* p, V even, V odd) noexcept
    {
        p[0] = even;
        p[1] = odd;
    }
    static void loadDeinterleaved (const float* p, V& even, V& odd) noexcept
    {
        even = p[0];
        odd = p[1];
    }
};

#if ORVANE_SSE2
struct Four
{
    using V = __m128;
    using I = __m128i;
    static constexpr int width = 4;

    static V zero() noexcept { return _mm_setzero_ps(); }
    static V splat (float v) noexcept { return _mm_set1_ps (v); }
    static I splatInt (std::int32_t v) noexcept { return _mm_set1_epi32 (v); }
    static V load (const float* p) noexcept { return _mm_loadu_ps (p); }
    static V loadAligned (const float* p) noexcept { return _mm_load_ps (p); }
    static void store (float* p, V v) noexcept { _mm_storeu_ps (p, v); }
    static void storeAligned (float* p, V v) noexcept { _mm_store_ps (p, v); }
    static void storeInterleaved (float* p, V even, V odd) noexcept
    {
        _mm_storeu_ps (p, _mm_unpacklo_ps (even, odd));
        _mm_storeu_ps (p + 4, _mm_unpackhi_ps (even, odd));
    }
    static void loadDeinterleaved (const float* p, V& even, V& odd) noexcept
    {
        const V a = _mm_loadu_ps (p), b = _mm_loadu_ps (p + 4);
        even = _mm_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0));
        odd = _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 3, 1));
    }

    static V add (V a, V b) noexcept { return _mm_add_ps (a, b); }
    static V sub (V a, V b) noexcept { return _mm_sub_ps (a, b); }
    static V mul (V a, V b) noexcept { return _mm_mul_ps (a, b); }
    /** min and max return b where either is NaN, as the instructions do. */
    static V min (V a, V b) noexcept { return _mm_min_ps (a, b); }
    static V max (V a, V b) noexcept { return _mm_max_ps (a, b); }
    static V bitAnd (V a, V b) noexcept { return _mm_and_ps (a, b); }
    static V bitOr (V a, V b) noexcept { return _mm_or_ps (a, b); }
    static V less (V a, V b) noexcept { return _mm_cmplt_ps (a, b); }
    static V greater (V a, V b) noexcept { return _mm_cmpgt_ps (a, b); }

    static V bitsAsFloat (I v) noexcept { return _mm_castsi128_ps (v); }
    static I bitsAsInt (V v) noexcept { return _mm_castps_si128 (v); }
    static V toFloat (I v) noexcept { return _mm_cvtepi32_ps (v); }
    static I truncate (V v) noexcept { return _mm_cvttps_epi32 (v); }
    static I addInt (I a, I b) noexcept { return _mm_add_epi32 (a, b); }
    static I subInt (I a, I b) noexcept { return _mm_sub_epi32 (a, b); }
    template <int bits> static I shiftLeft (I v) noexcept { return _mm_slli_epi32 (v, bits); }
    template <int bits> static I shiftRight (I v) noexcept { return _mm_srli_epi32 (v, bits); }
};
#elif ORVANE_NEON
struct Four
{
    using V = float32x4_t;
    using I = int32x4_t;
    static constexpr int width = 4;

    static V zero() noexcept { return vdupq_n_f32 (0.0f); }
    static V splat (float v) noexcept { return vdupq_n_f32 (v); }
    static I splatInt (std::int32_t v) noexcept { return vdupq_n_s32 (v); }
    static V load (const float* p) noexcept { return vld1q_f32 (p); }
    static V loadAligned (const float* p) noexcept { return vld1q_f32 (p); }
    static void store (float* p, V v) noexcept { vst1q_f32 (p, v); }
    static void storeAligned (float* p, V v) noexcept { vst1q_f32 (p, v); }
    static void storeInterleaved (float* p, V even, V odd) noexcept { vst2q_f32 (p, (float32x4x2_t{ { even, odd } })); }
    static void loadDeinterleaved (const float* p, V& even, V& odd) noexcept
    {
        const float32x4x2_t both = vld2q_f32 (p);
        even = both.val[0];
        odd = both.val[1];
    }

    static V add (V a, V b) noexcept { return vaddq_f32 (a, b); }
    static V sub (V a, V b) noexcept { return vsubq_f32 (a, b); }
    static V mul (V a, V b) noexcept { return vmulq_f32 (a, b); }
    /** a < b ? a : b and a > b ? a : b: b where either is NaN, as on x86. */
    static V min (V a, V b) noexcept { return vbslq_f32 (vcltq_f32 (a, b), a, b); }
    static V max (V a, V b) noexcept { return vbslq_f32 (vcgtq_f32 (a, b), a, b); }
    static V bitAnd (V a, V b) noexcept { return vreinterpretq_f32_u32 (vandq_u32 (vreinterpretq_u32_f32 (a), vreinterpretq_u32_f32 (b))); }
    static V bitOr (V a, V b) noexcept { return vreinterpretq_f32_u32 (vorrq_u32 (vreinterpretq_u32_f32 (a), vreinterpretq_u32_f32 (b))); }
    static V less (V a, V b) noexcept { return vreinterpretq_f32_u32 (vcltq_f32 (a, b)); }
    static V greater (V a, V b) noexcept { return vreinterpretq_f32_u32 (vcgtq_f32 (a, b)); }

    static V bitsAsFloat (I v) noexcept { return vreinterpretq_f32_s32 (v); }
    static I bitsAsInt (V v) noexcept { return vreinterpretq_s32_f32 (v); }
    static V toFloat (I v) noexcept { return vcvtq_f32_s32 (v); }
    /** Toward zero; the kernels keep their arguments in range, where both
        machines agree (outside it NEON saturates and SSE2 gives INT_MIN). */
    static I truncate (V v) noexcept { return vcvtq_s32_f32 (v); }
    static I addInt (I a, I b) noexcept { return vaddq_s32 (a, b); }
    static I subInt (I a, I b) noexcept { return vsubq_s32 (a, b); }
    template <int bits> static I shiftLeft (I v) noexcept { return vshlq_n_s32 (v, bits); }
    /** Logical: zeros come in from the left, as with SSE2's srli. */
    template <int bits> static I shiftRight (I v) noexcept { return vreinterpretq_s32_u32 (vshrq_n_u32 (vreinterpretq_u32_s32 (v), bits)); }
};
#endif

#ifdef __AVX2__
struct Avx2
{
    using V = __m256;
    using I = __m256i;
    static constexpr int width = 8;

    static V zero() noexcept { return _mm256_setzero_ps(); }
    static V splat (float v) noexcept { return _mm256_set1_ps (v); }
    static I splatInt (std::int32_t v) noexcept { return _mm256_set1_epi32 (v); }
    static V load (const float* p) noexcept { return _mm256_loadu_ps (p); }
    // The tap tables are only 16-byte aligned.
    static V loadAligned (const float* p) noexcept { return _mm256_loadu_ps (p); }
    static void store (float* p, V v) noexcept { _mm256_storeu_ps (p, v); }
    static void storeAligned (float* p, V v) noexcept { _mm256_store_ps (p, v); }
    // The in-lane unpacks and shuffles work on each 128-bit half; the
    // permutes put the halves in order.
    static void storeInterleaved (float* p, V even, V odd) noexcept
    {
        const V low = _mm256_unpacklo_ps (even, odd), high = _mm256_unpackhi_ps (even, odd);
        _mm256_storeu_ps (p, _mm256_permute2f128_ps (low, high, 0x20));
        _mm256_storeu_ps (p + 8, _mm256_permute2f128_ps (low, high, 0x31));
    }
    static void loadDeinterleaved (const float* p, V& even, V& odd) noexcept
    {
        const V a = _mm256_loadu_ps (p), b = _mm256_loadu_ps (p + 8);
        constexpr int inOrder = 0xd8; // 64-bit quarters 0, 2, 1, 3
        even = _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (_mm256_shuffle_ps (a, b, 0x88)), inOrder));
        odd = _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (_mm256_shuffle_ps (a, b, 0xdd)), inOrder));
    }

    static V add (V a, V b) noexcept { return _mm256_add_ps (a, b); }
    static V sub (V a, V b) noexcept { return _mm256_sub_ps (a, b); }
    static V mul (V a, V b) noexcept { return _mm256_mul_ps (a, b); }
    static V min (V a, V b) noexcept { return _mm256_min_ps (a, b); }
    static V max (V a, V b) noexcept { return _mm256_max_ps (a, b); }
    static V bitAnd (V a, V b) noexcept { return _mm256_and_ps (a, b); }
    static V bitOr (V a, V b) noexcept { return _mm256_or_ps (a, b); }
    static V less (V a, V b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LT_OQ); }
    static V greater (V a, V b) noexcept { return _mm256_cmp_ps (a, b, _CMP_GT_OQ); }

    static V bitsAsFloat (I v) noexcept { return _mm256_castsi256_ps (v); }
    static I bitsAsInt (V v) noexcept { return _mm256_castps_si256 (v); }
    static V toFloat (I v) noexcept { return _mm256_cvtepi32_ps (v); }
    static I truncate (V v) noexcept { return _mm256_cvttps_epi32 (v); }
    static I addInt (I a, I b) noexcept { return _mm256_add_epi32 (a, b); }
    static I subInt (I a, I b) noexcept { return _mm256_sub_epi32 (a, b); }
    template <int bits> static I shiftLeft (I v) noexcept { return _mm256_slli_epi32 (v, bits); }
    template <int bits> static I shiftRight (I v) noexcept { return _mm256_srli_epi32 (v, bits); }
};
#endif

} // namespace orvane::vec
