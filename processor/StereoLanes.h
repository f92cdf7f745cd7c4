#pragma once

// Two channels side by side: the detectors, followers and output stage of
// both channels run the same steps in lock-step, so each step is one vector
// operation on a pair of lanes. Lane 0 is channel 1, lane 1 channel 2. Every
// lane operation is the IEEE single-precision operation a plain float would
// get, so results are identical to running the channels one by one.

#include <emmintrin.h>

namespace orvane
{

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
inline Lanes operator/ (Lanes a, Lanes b) noexcept { return { _mm_div_ps (a.v, b.v) }; }

/** A lane-wise condition: all bits set where true. */
struct LaneMask
{
    __m128 m;
    static LaneMask of (bool a, bool b) noexcept { return { _mm_castsi128_ps (_mm_setr_epi32 (a ? -1 : 0, b ? -1 : 0, 0, 0)) }; }
    /** The two channels' conditions repeated: two samples' worth of pairs. */
    static LaneMask twice (bool a, bool b) noexcept
    {
        return { _mm_castsi128_ps (_mm_setr_epi32 (a ? -1 : 0, b ? -1 : 0, a ? -1 : 0, b ? -1 : 0)) };
    }
    /** Lanes 0-1 of `low` and lanes 0-1 of `high`, as Lanes::halves. */
    static LaneMask halves (LaneMask low, LaneMask high) noexcept { return { _mm_movelh_ps (low.m, high.m) }; }
};

/** Lanes 0-1 of `lowFrom` and lanes 2-3 of `upperFrom`. */
inline Lanes lowerAndUpper (Lanes lowFrom, Lanes upperFrom) noexcept
{
    return { _mm_shuffle_ps (lowFrom.v, upperFrom.v, _MM_SHUFFLE (3, 2, 1, 0)) };
}

inline LaneMask greater (Lanes a, Lanes b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
inline LaneMask greaterOrEqual (Lanes a, Lanes b) noexcept { return { _mm_cmpge_ps (a.v, b.v) }; }
inline LaneMask operator&& (LaneMask a, LaneMask b) noexcept { return { _mm_and_ps (a.m, b.m) }; }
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
inline Lanes negated (Lanes a) noexcept { return { _mm_xor_ps (_mm_set1_ps (-0.0f), a.v) }; }

/** The second pair of lanes (the next sample's channels) moved to the first. */
inline Lanes upperPair (Lanes a) noexcept { return { _mm_movehl_ps (a.v, a.v) }; }

/** Stereo link: both lanes take the larger of the two. */
inline Lanes linked (Lanes a) noexcept { return { _mm_max_ps (a.v, _mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (2, 3, 0, 1))) }; }

} // namespace orvane
