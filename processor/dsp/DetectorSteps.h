#pragma once

// The per-sample steps of the compressor and limiter: detector envelopes,
// gain computers and followers. All arithmetic is 32-bit float, in the order
// written; the files that include this are built without contracted
// multiply-adds so results are the same on every machine. Each step works
// on a pair of channel lanes (StereoLanes.h).

#include "processor/dsp/simd/StereoLanes.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

/** A one-pole coefficient k with its complement 1 - k (worked out once). */
struct Pole
{
    Lanes k, rest;

    static Pole of (Lanes coefficient) noexcept { return { coefficient, Lanes::splat (1.0f) - coefficient }; }
};

/** One step of a one-pole smoother toward target t: (1 - k) t + k s. */
inline Lanes onePole (Lanes state, Lanes target, Lanes k, Lanes rest) noexcept { return rest * target + k * state; }

/** Two poles to choose between sample by sample (attack or release), with
    what it takes to turn the second into the first worked out once. */
struct PoleChoice
{
    Pole whenTrue, whenFalse;
    Lanes kFlip, restFlip;

    static PoleChoice of (const Pole& a, const Pole& b) noexcept
    {
        return { a, b, bitDifference (a.k, b.k), bitDifference (a.rest, b.rest) };
    }

    /** low's lanes 0-1 beside high's, as Lanes::halves. */
    static PoleChoice halves (const PoleChoice& low, const PoleChoice& high) noexcept
    {
        auto both = [] (const Pole& l, const Pole& h) { return Pole{ Lanes::halves (l.k, h.k), Lanes::halves (l.rest, h.rest) }; };
        return { both (low.whenTrue, high.whenTrue), both (low.whenFalse, high.whenFalse), Lanes::halves (low.kFlip, high.kFlip),
                 Lanes::halves (low.restFlip, high.restFlip) };
    }
};

/** The pole to use: the first where the condition holds, else the second. */
inline Pole pick (LaneMask condition, const PoleChoice& c) noexcept
{
    return { flipWhere (condition, c.whenFalse.k, c.kFlip), flipWhere (condition, c.whenFalse.rest, c.restFlip) };
}

/** A non-finite sample (from a faulty upstream plug-in or host) enters the
    detectors and filters as silence, so their states stay finite and the
    channel recovers on its own. */
inline float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }

/** The largest magnitude a sample enters with: +60 dBFS, far above any real
    signal. A single wilder sample (a faulty upstream plug-in, a damaged
    file) would otherwise drive the low band's cube and the detectors'
    levels to values that take seconds to decay, or overflow them. */
constexpr float largestInput = 1000.0f;

/** What enters the detectors and filters: non-finite samples as silence,
    the rest within +-largestInput. Samples within it pass bit for bit. */
inline float boundedInput (float x) noexcept
{
    // x - x is 0 for a finite x and NaN otherwise.
    const float finite = x - x == 0.0f ? x : 0.0f;
    return std::min (std::max (finite, -largestInput), largestInput);
}

/** boundedInput on four lanes at once, with the same results. */
inline Lanes boundedInput (Lanes x) noexcept
{
    const Lanes zero = Lanes::splat (0.0f), top = Lanes::splat (largestInput), bottom = Lanes::splat (-largestInput);
    const Lanes finite = keepWhere (equal (x - x, zero), x);
    return maxOf (minOf (finite, top), bottom);
}

/** boundedInput over a channel, in place. */
inline void boundInput (float* samples, int count) noexcept
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
        boundedInput (Lanes::load4 (samples + i)).store4 (samples + i);
    for (; i < count; ++i)
        samples[i] = boundedInput (samples[i]);
}

/** Peak detector: fast attack, slower release, on the rectified input. */
inline Lanes envelopeStep (Lanes env, Lanes rectified, const PoleChoice& attackOrRelease) noexcept
{
    const auto p = pick (greater (rectified, env), attackOrRelease);
    return onePole (env, rectified, p.k, p.rest);
}

/** First-order 100 Hz high-pass of the compressor's detector input, only
    where `enabled` (the slow attack brings it). Returns the detector signal
    and updates the two filter states; a disabled filter holds 0. */
inline Lanes highPassStep (Lanes& hpOut, Lanes& hpIn, Lanes d, Lanes hpCoef, LaneMask enabled) noexcept
{
    const Lanes filtered = hpCoef * (hpOut + d - hpIn);
    hpOut = keepWhere (enabled, filtered);
    hpIn = d;
    return select (enabled, filtered, d);
}

/** The same where every channel has the high-pass on. */
inline Lanes highPassStep (Lanes& hpOut, Lanes& hpIn, Lanes d, Lanes hpCoef) noexcept
{
    hpOut = hpCoef * (hpOut + d - hpIn);
    hpIn = d;
    return hpOut;
}

/** The 1e-12 added to an envelope before its logarithm keeps silence finite
    (about -240 dBFS, far below any threshold). */
constexpr float silenceFloor = 1e-12f;

/** One value per channel as four channel pairs: what a step over whole
    groups of eight values (CoreBuffers.h) takes lane by lane. */
struct PairPattern
{
    alignas (16) float v[8];

    static PairPattern of (float a, float b) noexcept { return { { a, b, a, b, a, b, a, b } }; }
};

/** Compressor gain computer: u is the envelope level above the threshold.
    The knee is 10 dB wide, centred on the threshold, and meets the straight
    part at u = +-5 dB. Both sides are worked out and one is kept, so a run
    of them becomes vector operations. */
struct CompressorComputer
{
    /** Below this level above the threshold the target is 0. */
    static constexpr float kneeStartDb = -5.0f;

    PairPattern slope;

    float operator() (float u, int lane) const noexcept
    {
        const float twoU = 2.0f * u;
        const float knee = slope.v[lane] * ((u + 5.0f) * (u + 5.0f)) / 20.0f;
        const float straight = slope.v[lane] * u;
        // Both comparisons are made whatever their outcome, so the choice
        // needs no branch.
        const bool inKnee = twoU > -10.0f, aboveKnee = twoU >= 10.0f;
        const float kneeOrNone = inKnee ? knee : 0.0f;
        return aboveKnee ? straight : kneeOrNone;
    }
};

/** Limiter gain computer: a 1 dB knee and a slope of 0.995 (200:1). */
struct LimiterComputer
{
    static constexpr float kneeStartDb = -0.5f;

    float operator() (float u, int) const noexcept
    {
        const float knee = (0.995f * 0.5f) * ((u + 0.5f) * (u + 0.5f));
        const float straight = 0.995f * u;
        const bool inKnee = u > -0.5f, aboveKnee = u >= 0.5f;
        const float kneeOrNone = inKnee ? knee : 0.0f;
        return aboveKnee ? straight : kneeOrNone;
    }
};

/** Coefficients of one section's gain-reduction follower. */
struct FollowerCoefficients
{
    PoleChoice fast, slow; // attack or release of the follower and of its slow companion
    LaneMask isAuto;

    /** Two sections' followers side by side: low's in lanes 0-1, high's in 2-3. */
    static FollowerCoefficients halves (const FollowerCoefficients& low, const FollowerCoefficients& high) noexcept
    {
        return { PoleChoice::halves (low.fast, high.fast), PoleChoice::halves (low.slow, high.slow),
                 LaneMask::halves (low.isAuto, high.isAuto) };
    }
};

/** Gain-reduction follower, in dB. With auto recovery ("a1", "a2") a slow
    follower charges over seconds of held reduction, and the follower never
    falls below it: brief reductions recover fast, long ones slowly. Without
    it the slow follower is held at 0. */
inline void followerStep (Lanes& gr, Lanes& grSlow, Lanes target, const FollowerCoefficients& c) noexcept
{
    const auto p = pick (greater (target, gr), c.fast);
    const Lanes fast = onePole (gr, target, p.k, p.rest);
    const auto q = pick (greater (target, grSlow), c.slow);
    grSlow = keepWhere (c.isAuto, onePole (grSlow, target, q.k, q.rest));
    // Where the slow follower is held at 0 this leaves the fast one as it
    // is: targets are never negative, so neither is the follower.
    gr = maxOf (grSlow, fast);
}

/** The same where every channel has auto recovery. */
inline void autoFollowerStep (Lanes& gr, Lanes& grSlow, Lanes target, const FollowerCoefficients& c) noexcept
{
    const auto p = pick (greater (target, gr), c.fast);
    const Lanes fast = onePole (gr, target, p.k, p.rest);
    const auto q = pick (greater (target, grSlow), c.slow);
    grSlow = onePole (grSlow, target, q.k, q.rest);
    gr = maxOf (grSlow, fast);
}

/** The same where no channel has auto recovery (the slow followers are 0). */
inline void plainFollowerStep (Lanes& gr, Lanes target, const FollowerCoefficients& c) noexcept
{
    const auto p = pick (greater (target, gr), c.fast);
    gr = onePole (gr, target, p.k, p.rest);
}

} // namespace orvane
