#pragma once

// The core's recurrences, runs side by side. A recurrence steps sample by
// sample, so alone it fills only the two channel lanes of a register and
// waits on its own chain; where a later step of an earlier run is the same
// kind of recurrence as an earlier step of a later run, both step in one
// pass of four lanes (each lane's arithmetic is what it would be alone), and
// a pass may carry a second chain in a register of its own. The earlier run
// has all it needs by then: the core works a run or more behind on the
// later steps.

#include "processor/CoreSetup.h"
#include "processor/OutputStage.h"

#include <algorithm>
#include <type_traits>

namespace orvane
{

/** How many samples each half of a pass steps over: a run in lanes 0-1 and
    the run before it in lanes 2-3. A half with fewer samples (none before
    the first run or after the last) steps on scratch values for the rest,
    its stores land in room its buffers have and nothing reads, and it gets
    back the state it had after its own last sample. */
struct PassLengths
{
    int lower, upper;

    int common() const noexcept { return std::min (lower, upper); }
    int longer() const noexcept { return std::max (lower, upper); }
    /** The state after the pass: the shorter half's from `atCommon`, taken
        after the samples both had. */
    Lanes settle (Lanes atCommon, Lanes atEnd) const noexcept
    {
        return lower < upper ? lowerAndUpper (atCommon, atEnd) : lowerAndUpper (atEnd, atCommon);
    }
};

/** Both sections' peak detectors in one pass: the compressor's of run t
    (after its optional high-pass) in lanes 0-1, the limiter's of run t - 1
    in lanes 2-3. Writes each envelope plus the silence floor over its
    input, ready for the logarithm. */
template <typename HighPass>
inline void envelopePass (Lanes& env, const float* compDetector, float* compEnvelope, float* limEnvelope, PassLengths lengths,
                          const PoleChoice& poles, HighPass highPass) noexcept
{
    const Lanes floor = Lanes::splat (silenceFloor), silence = Lanes::splat (0.0f);
    Lanes e = env;
    auto step = [&] (int i, auto compStepping)
    {
        Lanes rectified = silence;
        if constexpr (decltype (compStepping)::value)
            rectified = absOf (highPass (Lanes::load (compDetector + 2 * i)));
        e = envelopeStep (e, rectified.withUpper (limEnvelope + 2 * i), poles);
        const Lanes floored = e + floor;
        floored.store (compEnvelope + 2 * i);
        floored.storeUpper (limEnvelope + 2 * i);
    };
    int i = 0;
    for (; i < lengths.common(); ++i)
        step (i, std::true_type{});
    const Lanes atCommon = e;
    for (; i < lengths.lower; ++i)
        step (i, std::true_type{});
    for (; i < lengths.upper; ++i)
        step (i, std::false_type{});
    env = lengths.settle (atCommon, e);
}

/** Both sections' followers in one pass, the compressor's of run t in lanes
    0-1 and the limiter's of run t - 1 in lanes 2-3, linked at the targets
    and after the followers when `link`. */
inline void followerPass (const float* compTargets, float* compReductions, const float* limTargets, float* limReductions,
                          PassLengths lengths, Lanes& grState, Lanes& grSlowState, const FollowerCoefficients& coefficients,
                          Both autoRecovery, bool link) noexcept
{
    // Local copies stay in registers; the stores below could otherwise alias them.
    const auto c = coefficients;
    Lanes gr = grState, grSlow = grSlowState;
    auto run = [&] (auto step)
    {
        auto one = [&] (int i)
        {
            Lanes target = Lanes::load (compTargets + 2 * i).withUpper (limTargets + 2 * i);
            if (link)
                target = linked (target);
            step (target);
            if (link)
                gr = linked (gr);
            gr.store (compReductions + 2 * i);
            gr.storeUpper (limReductions + 2 * i);
        };
        int i = 0;
        for (; i < lengths.common(); ++i)
            one (i);
        const Lanes grAtCommon = gr, grSlowAtCommon = grSlow;
        for (; i < lengths.longer(); ++i)
            one (i);
        gr = lengths.settle (grAtCommon, gr);
        grSlow = lengths.settle (grSlowAtCommon, grSlow);
    };
    if (autoRecovery == Both::all)
        run ([&] (Lanes t) { autoFollowerStep (gr, grSlow, t, c); });
    else if (autoRecovery == Both::none)
    {
        grSlow = Lanes::splat (0.0f);
        run ([&] (Lanes t) { plainFollowerStep (gr, t, c); });
    }
    else
        run ([&] (Lanes t) { followerStep (gr, grSlow, t, c); });
    grState = gr;
    grSlowState = grSlow;
}

/** The output stage's recurrences of three runs in one pass: the output
    envelope of run t over its gain-reduced output (envelopeLength samples,
    kept after each), and the low band of run t - 1 (lanes 0-1, over its
    coloured output, kept after each sample) beside the DC level of run
    t - 2 (lanes 2-3, over its saturated output, kept before each sample),
    both one-pole low-passes. The envelope has a register of its own: its
    chain and the low-passes' overlap. */
inline void outputPass (Lanes& outEnv, const Pole& release, const float* reduced, float* envelope, int envelopeLength, Lanes& lowAndDc,
                        const Pole& pole, const float* coloured, float* lowBand, const float* saturated, float* dcBefore,
                        PassLengths lengths) noexcept
{
    const Pole r = release, p = pole;
    Lanes env = outEnv, v = lowAndDc;
    auto envelopeStep = [&] (int i)
    {
        env = outputEnvelopeStep (env, Lanes::load (reduced + 2 * i), r);
        env.store (envelope + 2 * i);
    };
    auto lowPassStep = [&] (int i)
    {
        v.storeUpper (dcBefore + 2 * i);
        v = p.k * v + p.rest * Lanes::load (coloured + 2 * i).withUpper (saturated + 2 * i);
        v.store (lowBand + 2 * i);
    };
    // All three together while each has samples (nearly always the whole
    // run), then each on to its own length.
    const int together = std::min (envelopeLength, lengths.common());
    int i = 0;
    for (; i < together; ++i)
    {
        envelopeStep (i);
        lowPassStep (i);
    }
    for (int j = i; j < envelopeLength; ++j)
        envelopeStep (j);
    outEnv = env;
    for (; i < lengths.common(); ++i)
        lowPassStep (i);
    const Lanes atCommon = v;
    for (; i < lengths.longer(); ++i)
        lowPassStep (i);
    lowAndDc = lengths.settle (atCommon, v);
}

} // namespace orvane
