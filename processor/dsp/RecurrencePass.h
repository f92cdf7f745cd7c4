#pragma once

// The core's recurrences, all in one loop. A recurrence steps sample by
// sample and waits on its own chain, so alone it leaves the processor idle
// for most of each step. The core therefore steps every one of them in the
// same loop, each over a different run of samples, and their chains
// overlap:
//   - the peak detectors: the compressor's of run t (lanes 0-1, after its
//     optional high-pass) beside the limiter's of run t - 2 (lanes 2-3);
//   - the followers: the compressor's of run t - 1 beside the limiter's of
//     run t - 3;
//   - the output envelope of run t - 4 (a register of its own);
//   - the low band of run t - 5 (lanes 0-1) beside the DC level of run t - 6
//     (lanes 2-3), both one-pole low-passes.
// Each has what it needs by then from the steps between passes. Each lane's
// arithmetic is what it would be alone.

#include "processor/dsp/CoreBuffers.h"
#include "processor/dsp/OutputStage.h"

#include <algorithm>

namespace orvane
{

/** How many samples a pair of runs side by side has: the run in lanes 0-1
    and the run in lanes 2-3. */
struct PassLengths
{
    int lower, upper;
};

/** A recurrence's state as kept where each half's own samples end. The loop
    goes on for as long as the longest run has samples; a half with fewer
    (none before the first run or after the last) steps on scratch values
    for the rest, its stores land in room its buffers have and nothing reads,
    and it gets back the state it had after its own last sample. */
struct KeptHalves
{
    Lanes lower, upper;

    void at (int end, PassLengths lengths, Lanes state) noexcept
    {
        if (lengths.lower == end)
            lower = state;
        if (lengths.upper == end)
            upper = state;
    }
    Lanes state() const noexcept { return lowerAndUpper (lower, upper); }
};

/** The running state of every recurrence, for both channels. */
struct Recurrences
{
    Lanes env;      // peak detectors: the compressor's (lanes 0-1) and the limiter's (2-3)
    Lanes hpOut;    // the compressor's detector high-pass, lanes 0-1
    Lanes hpIn;     //   and the input it saw last
    Lanes gr;       // followers: the compressor's and the limiter's
    Lanes grSlow;   //   and their slow companions (auto recovery)
    Lanes outEnv;   // the output envelope, lanes 0-1
    Lanes lowAndDc; // the low band (lanes 0-1) and the DC level (2-3)
};

/** The runs one pass steps over, with their sample counts. */
struct PassRuns
{
    CoreBuffers& detect;        // run t: the compressor's detector
    CoreBuffers& follow;        // run t - 1: the compressor's follower
    CoreBuffers& limiterDetect; // run t - 2: the limiter's detector
    CoreBuffers& limiterFollow; // run t - 3: the limiter's follower
    CoreBuffers& envelope;      // run t - 4: the output envelope
    CoreBuffers& lowBand;       // run t - 5: the low band
    CoreBuffers& dc;            // run t - 6: the DC level
    const float* detectorInput; // what run t's detectors hear: its input, or the side-chain
    PassLengths detectors, followers;
    int envelopeLength;
    PassLengths lowAndDc;
};

/** The pass's coefficients. */
struct PassPoles
{
    PoleChoice detector;
    Pole envelopeRelease, lowAndDc;
};

/** Puts the ends of a pass's runs in order (insertion: nearly always all
    equal, or nearly so). */
template <int count> inline void sortEnds (int (&ends)[count]) noexcept
{
    for (int a = 1; a < count; ++a)
    {
        const int end = ends[a];
        int b = a;
        for (; b > 0 && ends[b - 1] > end; --b)
            ends[b] = ends[b - 1];
        ends[b] = end;
    }
}

/** Steps every recurrence over its run. `highPass (hpOut, hpIn, d)` filters
    the compressor's detector input and `follower (gr, grSlow, target)` steps
    the followers; both are chosen once per call by the controls. Writes each
    detector envelope plus the silence floor over its input (ready for the
    logarithm), each follower's reduction, the output envelope after each
    sample, the low band after each sample and the DC level before each. */
template <typename HighPass, typename Follower>
inline void recurrencePass (Recurrences& state, const PassRuns& runs, const PassPoles& poles, HighPass highPass, Follower follower) noexcept
{
    // Local copies stay in registers; the stores below could otherwise alias them.
    const PoleChoice detectorPoles = poles.detector;
    const Pole release = poles.envelopeRelease, lowPass = poles.lowAndDc;
    const Lanes floor = Lanes::splat (silenceFloor);
    Lanes env = state.env, hpOut = state.hpOut, hpIn = state.hpIn, gr = state.gr, grSlow = state.grSlow, outEnv = state.outEnv,
          lowAndDc = state.lowAndDc;
    const float* const compDetector = runs.detectorInput;
    float* const compEnvelope = runs.detect.compTarget;
    float* const limEnvelope = runs.limiterDetect.limTarget; // holds the limiter's detector input until stepped
    float* const compTargets = runs.follow.compTarget;
    float* const compReductions = runs.follow.compGr;
    float* const limTargets = runs.limiterFollow.limTarget;
    float* const limReductions = runs.limiterFollow.limGr;
    float* const reduced = runs.envelope.out;
    float* const envelope = runs.envelope.envelope;
    float* const coloured = runs.lowBand.out;
    float* const lowBand = runs.lowBand.lowBand;
    float* const saturated = runs.dc.out;
    float* const dcBefore = runs.dc.dcBefore;

    auto stepDetectors = [&] (int i)
    {
        const Lanes rectified = absOf (highPass (hpOut, hpIn, Lanes::load (compDetector + 2 * i)));
        env = envelopeStep (env, rectified.withUpper (limEnvelope + 2 * i), detectorPoles);
        const Lanes floored = env + floor;
        floored.store (compEnvelope + 2 * i);
        floored.storeUpper (limEnvelope + 2 * i);
    };
    auto stepFollowers = [&] (int i)
    {
        follower (gr, grSlow, Lanes::load (compTargets + 2 * i).withUpper (limTargets + 2 * i));
        gr.store (compReductions + 2 * i);
        gr.storeUpper (limReductions + 2 * i);
    };
    auto stepOutput = [&] (int i)
    {
        outEnv = outputEnvelopeStep (outEnv, Lanes::load (reduced + 2 * i), release);
        outEnv.store (envelope + 2 * i);
        lowAndDc.storeUpper (dcBefore + 2 * i);
        lowAndDc = lowPass.k * lowAndDc + lowPass.rest * Lanes::load (coloured + 2 * i).withUpper (saturated + 2 * i);
        lowAndDc.store (lowBand + 2 * i);
    };

    const PassLengths detectorOnly{ runs.detectors.lower, runs.detectors.lower }, envelopeOnly{ runs.envelopeLength, runs.envelopeLength };
    KeptHalves keptEnv{}, keptHpOut{}, keptHpIn{}, keptGr{}, keptGrSlow{}, keptOutEnv{}, keptLowAndDc{};
    auto keepDetectorsAt = [&] (int end)
    {
        keptEnv.at (end, runs.detectors, env);
        keptHpOut.at (end, detectorOnly, hpOut);
        keptHpIn.at (end, detectorOnly, hpIn);
    };
    auto keepFollowersAt = [&] (int end)
    {
        keptGr.at (end, runs.followers, gr);
        keptGrSlow.at (end, runs.followers, grSlow);
    };
    auto keepOutputAt = [&] (int end)
    {
        keptOutEnv.at (end, envelopeOnly, outEnv);
        keptLowAndDc.at (end, runs.lowAndDc, lowAndDc);
    };
    int ends[] = { runs.detectors.lower, runs.detectors.upper, runs.followers.lower, runs.followers.upper,
                   runs.envelopeLength,  runs.lowAndDc.lower,  runs.lowAndDc.upper };
    sortEnds (ends);

    // Nearly always every part has its runs, all of one length, and the
    // first stretch is the whole pass. A chunk's first and last passes
    // leave out the parts that have no run.
    const bool detectorsBusy = runs.detectors.lower > 0 || runs.detectors.upper > 0;
    const bool followersBusy = runs.followers.lower > 0 || runs.followers.upper > 0;
    const bool outputBusy = runs.envelopeLength > 0 || runs.lowAndDc.lower > 0 || runs.lowAndDc.upper > 0;
    if (detectorsBusy && followersBusy && outputBusy)
    {
        int i = 0, kept = -1;
        for (const int end : ends)
        {
            if (end == kept)
                continue;
            for (; i < end; ++i)
            {
                stepDetectors (i);
                stepFollowers (i);
                stepOutput (i);
            }
            keepDetectorsAt (end);
            keepFollowersAt (end);
            keepOutputAt (end);
            kept = end;
        }
    }
    else
    {
        // Each part on its own, as long as its longest run.
        auto stepAlone = [&ends] (auto step, auto keepAt, int longest)
        {
            int i = 0, kept = -1;
            for (const int end : ends)
            {
                if (end == kept || end > longest)
                    continue;
                for (; i < end; ++i)
                    step (i);
                keepAt (end);
                kept = end;
            }
        };
        stepAlone (stepDetectors, keepDetectorsAt, std::max (runs.detectors.lower, runs.detectors.upper));
        stepAlone (stepFollowers, keepFollowersAt, std::max (runs.followers.lower, runs.followers.upper));
        stepAlone (stepOutput, keepOutputAt, std::max ({ runs.envelopeLength, runs.lowAndDc.lower, runs.lowAndDc.upper }));
    }
    state = { keptEnv.state(),    keptHpOut.state(),  keptHpIn.state(),    keptGr.state(),
              keptGrSlow.state(), keptOutEnv.state(), keptLowAndDc.state() };
}

} // namespace orvane
