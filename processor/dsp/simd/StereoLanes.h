#pragma once

// Two channels side by side: the detectors, followers and output stage of
// both channels run the same steps in lock-step, so each step is one vector
// operation on a pair of lanes. Lane 0 is channel 1, lane 1 channel 2. Every
// lane operation is the IEEE single-precision operation a plain float would
// get, so results are identical to running the channels one by one.
//
// Two backends with one interface: SSE2 on x86 and NEON on 64-bit ARM. The
// NEON one keeps SSE2's answers where the instructions differ: the maximum
// returns the second argument when either is NaN.

#include "processor/dsp/simd/SimdBackend.h"

#include <cstdint>

namespace orvane
{

#if ORVANE_SSE2

struct Lanes
{
    __m128 v;

    static Lanes splat (float x) noexcept { return { _mm_set1_ps (x) }; }
    static Lanes of (float a, float b) noexcept { return { _mm_setr_ps (a, b, 0.0f, 0.0f) }; }
    static Lanes twice (float a, float b) noexcept { return { _mm_setr_ps (a, b, a, b) }; }
    /** Two samples' channel pairs at once. */
    static Lanes load4 (const float* pairs) noexcept { return { _mm_loadu_ps (pairs) }; }
    void store4 (float* pairs) const noexcept { _mm_storeu_ps (pairs, v); }
    /** Channel 1 and channel 2 values stored next to each other. */
    static Lanes load (const float* pair) noexcept
    {
        // A 64-bit integer load, which may alias the floats (a double load may not).
        return { _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (pair))) };
    }
    void store (float* pair) const noexcept { _mm_storel_epi64 (reinterpret_cast<__m128i*> (pair), _mm_castps_si128 (v)); }
    /** Lanes 0-1 of `low` in lanes 0-1, lanes 0-1 of `high` in lanes 2-3:
        two pairs that step side by side. */
    static Lanes halves (Lanes low, Lanes high) noexcept { return { _mm_movelh_ps (low.v, high.v) }; }
    /** These lanes 0-1 with a stored pair in lanes 2-3. */
    Lanes withUpper (const float* pair) const noexcept { return { _mm_loadh_pi (v, reinterpret_cast<const __m64*> (pair)) }; }
    /** Lanes 2-3 stored as a pair. */
    void storeUpper (float* pair) const noexcept { _mm_storeh_pi (reinterpret_cast<__m64*> (pair), v); }
    float lane0() const noexcept { return _mm_cvtss_f32 (v); }
    float lane1() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }
};

inline Lanes operator+ (Lanes a, Lanes b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
inline Lanes operator- (Lanes a, Lanes b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
inline Lanes operator* (Lanes a, Lanes b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }

/** A lane-wise condition: all bits set where true. */
struct LaneMask
{
    __m128 m;
    static LaneMask of (bool a, bool b) noexcept { return { _mm_castsi128_ps (_mm_setr_epi32 (a ? -1 : 0, b ? -1 : 0, 0, 0)) }; }
    /** Lanes 0-1 of `low` and lanes 0-1 of `high`, as Lanes::halves. */
    static LaneMask halves (LaneMask low, LaneMask high) noexcept { return { _mm_movelh_ps (low.m, high.m) }; }
};

/** Lanes 0-1 of `lowFrom` and lanes 2-3 of `upperFrom`. */
inline Lanes lowerAndUpper (Lanes lowFrom, Lanes upperFrom) noexcept
{
    return { _mm_shuffle_ps (lowFrom.v, upperFrom.v, _MM_SHUFFLE (3, 2, 1, 0)) };
}

inline LaneMask greater (Lanes a, Lanes b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
inline Lanes select (LaneMask m, Lanes a, Lanes b) noexcept { return { _mm_or_ps (_mm_and_ps (m.m, a.v), _mm_andnot_ps (m.m, b.v)) }; }
/** The bits in which a and b differ: b ^ flip is a. */
inline Lanes bitDifference (Lanes a, Lanes b) noexcept { return { _mm_xor_ps (a.v, b.v) }; }
/** base with `flip` applied where the mask holds: a choice between two
    constants in two instructions (an and, an xor). */
inline Lanes flipWhere (LaneMask m, Lanes base, Lanes flip) noexcept { return { _mm_xor_ps (base.v, _mm_and_ps (m.m, flip.v)) }; }

/** a where the mask holds, else 0. */
inline Lanes keepWhere (LaneMask m, Lanes a) noexcept { return { _mm_and_ps (m.m, a.v) }; }
inline Lanes maxOf (Lanes a, Lanes b) noexcept { return { _mm_max_ps (a.v, b.v) }; }
inline Lanes minOf (Lanes a, Lanes b) noexcept { return { _mm_min_ps (a.v, b.v) }; }
inline Lanes absOf (Lanes a) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }

/** The second pair of lanes (the next sample's channels) moved to the first. */
inline Lanes upperPair (Lanes a) noexcept { return { _mm_movehl_ps (a.v, a.v) }; }

/** Stereo link: both lanes take the larger of the two. */
inline Lanes linked (Lanes a) noexcept { return { _mm_max_ps (a.v, _mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (2, 3, 0, 1))) }; }

/** Lane-wise a == b: false where either is NaN. */
inline LaneMask equal (Lanes a, Lanes b) noexcept { return { _mm_cmpeq_ps (a.v, b.v) }; }
/** Two channels' four samples each as channel pairs: samples 0 and 1, then 2 and 3. */
inline Lanes pairsLow (Lanes a, Lanes b) noexcept { return { _mm_unpacklo_ps (a.v, b.v) }; }
inline Lanes pairsHigh (Lanes a, Lanes b) noexcept { return { _mm_unpackhi_ps (a.v, b.v) }; }
/** Four samples' channel pairs back into one channel's four samples. */
inline Lanes firstOfPairs (Lanes p0, Lanes p1) noexcept { return { _mm_shuffle_ps (p0.v, p1.v, _MM_SHUFFLE (2, 0, 2, 0)) }; }
inline Lanes secondOfPairs (Lanes p0, Lanes p1) noexcept { return { _mm_shuffle_ps (p0.v, p1.v, _MM_SHUFFLE (3, 1, 3, 1)) }; }

#elif ORVANE_NEON

struct Lanes
{
    float32x4_t v;

    static Lanes splat (float x) noexcept { return { vdupq_n_f32 (x) }; }
    static Lanes of (float a, float b) noexcept
    {
        const float lanes[4] = { a, b, 0.0f, 0.0f };
        return { vld1q_f32 (lanes) };
    }
    static Lanes twice (float a, float b) noexcept
    {
        const float pair[2] = { a, b };
        const float32x2_t both = vld1_f32 (pair);
        return { vcombine_f32 (both, both) };
    }
    /** Two samples' channel pairs at once. */
    static Lanes load4 (const float* pairs) noexcept { return { vld1q_f32 (pairs) }; }
    void store4 (float* pairs) const noexcept { vst1q_f32 (pairs, v); }
    /** Channel 1 and channel 2 values stored next to each other; the upper lanes are 0. */
    static Lanes load (const float* pair) noexcept { return { vcombine_f32 (vld1_f32 (pair), vdup_n_f32 (0.0f)) }; }
    void store (float* pair) const noexcept { vst1_f32 (pair, vget_low_f32 (v)); }
    /** Lanes 0-1 of `low` in lanes 0-1, lanes 0-1 of `high` in lanes 2-3. */
    static Lanes halves (Lanes low, Lanes high) noexcept { return { vcombine_f32 (vget_low_f32 (low.v), vget_low_f32 (high.v)) }; }
    /** These lanes 0-1 with a stored pair in lanes 2-3. */
    Lanes withUpper (const float* pair) const noexcept { return { vcombine_f32 (vget_low_f32 (v), vld1_f32 (pair)) }; }
    /** Lanes 2-3 stored as a pair. */
    void storeUpper (float* pair) const noexcept { vst1_f32 (pair, vget_high_f32 (v)); }
    float lane0() const noexcept { return vgetq_lane_f32 (v, 0); }
    float lane1() const noexcept { return vgetq_lane_f32 (v, 1); }
};

inline Lanes operator+ (Lanes a, Lanes b) noexcept { return { vaddq_f32 (a.v, b.v) }; }
inline Lanes operator- (Lanes a, Lanes b) noexcept { return { vsubq_f32 (a.v, b.v) }; }
inline Lanes operator* (Lanes a, Lanes b) noexcept { return { vmulq_f32 (a.v, b.v) }; }

/** A lane-wise condition: all bits set where true. */
struct LaneMask
{
    uint32x4_t m;
    static LaneMask of (bool a, bool b) noexcept
    {
        const std::uint32_t lanes[4] = { a ? ~0u : 0u, b ? ~0u : 0u, 0u, 0u };
        return { vld1q_u32 (lanes) };
    }
    /** Lanes 0-1 of `low` and lanes 0-1 of `high`, as Lanes::halves. */
    static LaneMask halves (LaneMask low, LaneMask high) noexcept { return { vcombine_u32 (vget_low_u32 (low.m), vget_low_u32 (high.m)) }; }
};

/** Lanes 0-1 of `lowFrom` and lanes 2-3 of `upperFrom`. */
inline Lanes lowerAndUpper (Lanes lowFrom, Lanes upperFrom) noexcept
{
    return { vcombine_f32 (vget_low_f32 (lowFrom.v), vget_high_f32 (upperFrom.v)) };
}

namespace lanebits
{
inline uint32x4_t of (Lanes a) noexcept { return vreinterpretq_u32_f32 (a.v); }
inline Lanes from (uint32x4_t bits) noexcept { return { vreinterpretq_f32_u32 (bits) }; }
} // namespace lanebits

inline LaneMask greater (Lanes a, Lanes b) noexcept { return { vcgtq_f32 (a.v, b.v) }; }
inline Lanes select (LaneMask m, Lanes a, Lanes b) noexcept { return { vbslq_f32 (m.m, a.v, b.v) }; }
/** The bits in which a and b differ: b ^ flip is a. */
inline Lanes bitDifference (Lanes a, Lanes b) noexcept { return lanebits::from (veorq_u32 (lanebits::of (a), lanebits::of (b))); }
/** base with `flip` applied where the mask holds. */
inline Lanes flipWhere (LaneMask m, Lanes base, Lanes flip) noexcept
{
    return lanebits::from (veorq_u32 (lanebits::of (base), vandq_u32 (m.m, lanebits::of (flip))));
}

/** a where the mask holds, else 0. */
inline Lanes keepWhere (LaneMask m, Lanes a) noexcept { return lanebits::from (vandq_u32 (m.m, lanebits::of (a))); }
// a > b ? a : b, as SSE2 has it (NEON's own fmax would pass a NaN on and
// order -0 below +0).
inline Lanes maxOf (Lanes a, Lanes b) noexcept { return { vbslq_f32 (vcgtq_f32 (a.v, b.v), a.v, b.v) }; }
// a < b ? a : b, as SSE2 has it.
inline Lanes minOf (Lanes a, Lanes b) noexcept { return { vbslq_f32 (vcltq_f32 (a.v, b.v), a.v, b.v) }; }
// Only the sign bit is touched, as SSE2's and-not with -0 does.
inline Lanes absOf (Lanes a) noexcept { return { vabsq_f32 (a.v) }; }

/** The second pair of lanes (the next sample's channels) moved to the first. */
inline Lanes upperPair (Lanes a) noexcept { return { vcombine_f32 (vget_high_f32 (a.v), vget_high_f32 (a.v)) }; }

/** Stereo link: both lanes take the larger of the two. */
inline Lanes linked (Lanes a) noexcept { return maxOf (a, { vrev64q_f32 (a.v) }); }

/** Lane-wise a == b: false where either is NaN. */
inline LaneMask equal (Lanes a, Lanes b) noexcept { return { vceqq_f32 (a.v, b.v) }; }
/** Two channels' four samples each as channel pairs: samples 0 and 1, then 2 and 3. */
inline Lanes pairsLow (Lanes a, Lanes b) noexcept { return { vzip1q_f32 (a.v, b.v) }; }
inline Lanes pairsHigh (Lanes a, Lanes b) noexcept { return { vzip2q_f32 (a.v, b.v) }; }
/** Four samples' channel pairs back into one channel's four samples. */
inline Lanes firstOfPairs (Lanes p0, Lanes p1) noexcept { return { vuzp1q_f32 (p0.v, p1.v) }; }
inline Lanes secondOfPairs (Lanes p0, Lanes p1) noexcept { return { vuzp2q_f32 (p0.v, p1.v) }; }

#else
#error "The signal path needs SSE2 or NEON"
#endif

} // namespace orvane
