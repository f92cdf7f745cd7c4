#pragma once

// The per-sample steps of the compressor and limiter: detector envelopes,
// gain computers and followers. All arithmetic is 32-bit float, in the order
// written; the files that include this are built without contracted
// multiply-adds so results are the same on every machine. Each step works
// on a float or on a pair of channel lanes (StereoLanes.h).

#include "processor/StereoLanes.h"

#include <cmath>

namespace orvane
{

/** A one-pole coefficient k with its complement 1 - k (worked out once). */
template <typename V> struct Pole
{
    V k, rest;

    static Pole of (V coefficient, V one) noexcept { return { coefficient, one - coefficient }; }
};

/** One step of a one-pole smoother toward target t: (1 - k) t + k s. */
template <typename V> inline V onePole (V state, V target, V k, V rest) noexcept { return rest * target + k * state; }

/** Two poles to choose between sample by sample (attack or release), with
    what it takes to turn the second into the first worked out once. */
template <typename V> struct PoleChoice
{
    Pole<V> whenTrue, whenFalse;
    V kFlip, restFlip;

    static PoleChoice of (const Pole<V>& a, const Pole<V>& b) noexcept
    {
        return { a, b, bitDifference (a.k, b.k), bitDifference (a.rest, b.rest) };
    }
};

/** The pole to use: the first where the condition holds, else the second. */
inline Pole<Lanes> pick (LaneMask condition, const PoleChoice<Lanes>& c) noexcept
{
    return { flipWhere (condition, c.whenFalse.k, c.kFlip), flipWhere (condition, c.whenFalse.rest, c.restFlip) };
}

inline Pole<float> pick (bool condition, const PoleChoice<float>& c) noexcept { return condition ? c.whenTrue : c.whenFalse; }

/** A non-finite sample (from a faulty upstream plug-in or host) enters the
    detectors and filters as silence, so their states stay finite and the
    channel recovers on its own. */
inline float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }

/** Peak detector: fast attack, slower release, on the rectified input. */
template <typename V> inline V envelopeStep (V env, V rectified, const PoleChoice<V>& attackOrRelease) noexcept
{
    const auto p = pick (greater (rectified, env), attackOrRelease);
    return onePole (env, rectified, p.k, p.rest);
}

/** First-order 100 Hz high-pass of the compressor's detector input, only
    where `enabled` (the slow attack brings it). Returns the detector signal
    and updates the two filter states; a disabled filter holds 0. */
template <typename V, typename M> inline V highPassStep (V& hpOut, V& hpIn, V d, V hpCoef, M enabled) noexcept
{
    const V filtered = hpCoef * (hpOut + d - hpIn);
    hpOut = keepWhere (enabled, filtered);
    hpIn = d;
    return select (enabled, filtered, d);
}

/** The same where every channel has the high-pass on. */
template <typename V> inline V highPassStep (V& hpOut, V& hpIn, V d, V hpCoef) noexcept
{
    hpOut = hpCoef * (hpOut + d - hpIn);
    hpIn = d;
    return hpOut;
}

/** 8.685889 * ln(x) is the level of x in dB; the 1e-12 keeps silence finite. */
constexpr float dbPerNeper = 8.685889f;
constexpr float silenceFloor = 1e-12f;

/** Compressor gain computer: u is the envelope level above the threshold.
    The knee is 10 dB wide, centred on the threshold, and meets the straight
    part at u = +-5 dB. */
inline float compressorTarget (float u, float slope) noexcept
{
    if (2.0f * u >= 10.0f)
        return slope * u;
    if (2.0f * u > -10.0f)
        return slope * ((u + 5.0f) * (u + 5.0f)) / 20.0f;
    return 0.0f;
}

/** Limiter gain computer: a 1 dB knee and a slope of 0.995 (200:1). */
inline float limiterTarget (float u) noexcept
{
    if (u > -0.5f)
    {
        if (u >= 0.5f)
            return 0.995f * u;
        return 0.995f * 0.5f * ((u + 0.5f) * (u + 0.5f));
    }
    return 0.0f;
}

/** Coefficients of one section's gain-reduction follower. */
template <typename V, typename M> struct FollowerCoefficients
{
    PoleChoice<V> fast, slow; // attack or release of the follower and of its slow companion
    M isAuto;
};

/** Gain-reduction follower, in dB. With auto recovery ("a1", "a2") a slow
    follower charges over seconds of held reduction, and the follower never
    falls below it: brief reductions recover fast, long ones slowly. Without
    it the slow follower is held at 0. */
template <typename V, typename M> inline void followerStep (V& gr, V& grSlow, V target, const FollowerCoefficients<V, M>& c) noexcept
{
    const auto p = pick (greater (target, gr), c.fast);
    const V fast = onePole (gr, target, p.k, p.rest);
    const auto q = pick (greater (target, grSlow), c.slow);
    const V slow = onePole (grSlow, target, q.k, q.rest);
    grSlow = keepWhere (c.isAuto, slow);
    gr = select (c.isAuto, maxOf (slow, fast), fast);
}

/** The same where every channel has auto recovery. */
template <typename V, typename M> inline void autoFollowerStep (V& gr, V& grSlow, V target, const FollowerCoefficients<V, M>& c) noexcept
{
    const auto p = pick (greater (target, gr), c.fast);
    const V fast = onePole (gr, target, p.k, p.rest);
    const auto q = pick (greater (target, grSlow), c.slow);
    grSlow = onePole (grSlow, target, q.k, q.rest);
    gr = maxOf (grSlow, fast);
}

/** The same where no channel has auto recovery (the slow followers are 0). */
template <typename V, typename M> inline void plainFollowerStep (V& gr, V target, const FollowerCoefficients<V, M>& c) noexcept
{
    const auto p = pick (greater (target, gr), c.fast);
    gr = onePole (gr, target, p.k, p.rest);
}

} // namespace orvane
