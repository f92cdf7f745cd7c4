// The compressor/limiter core, run once per chunk. Both channels run the
// same steps side by side (one lane each), and the work is done in runs of
// up to 64 samples, one step at a time over the run, so the logarithms and
// exponentials of a run can be computed together. Every value is the same as
// running the steps sample by sample and channel by channel: each step only
// depends on earlier steps of the same or earlier samples, and the stereo
// link is the only place where the channels meet.
#include "processor/PluginProcessor.h"

#include "processor/BlockMath.h"
#include "processor/CoreSetup.h"
#include "processor/MeterAccumulator.h"
#include "processor/PairedPasses.h"

#include <type_traits>
#include <utility>

namespace
{
using namespace orvane;

constexpr int runLength = CoreBuffers::runLength;

using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

/** The ramp's next len values, every `stride`-th place. */
void takeRamp (Ramp& ramp, float* dst, int len, int stride) noexcept
{
    for (int i = 0; i < len; ++i)
        dst[i * stride] = ramp.getNextValue();
}

/** Fills a whole ramp buffer with one channel pair unless it holds that
    pair already; returns whether it wrote. */
bool holdPair (float* pairs, CoreBuffers::HeldPair& held, float a, float b) noexcept
{
    if (held.is (a, b))
        return false;
    const Lanes both = Lanes::twice (a, b);
    for (int i = 0; i < 2 * runLength; i += 4)
        both.store4 (pairs + i);
    held = { true, a, b };
    return true;
}

/** Both channels' ramps as channel pairs. Ramps that stand still (nearly
    always) are a constant pair, `standing` maps their values to the pair
    kept (and must be the same mapping from call to call); moving ramps are
    taken value by value and `moving` applied to each pair. Returns whether
    the buffer changed. */
template <typename Standing, typename Moving>
bool takeRampPairs (Ramp& first, Ramp& second, float* pairs, CoreBuffers::HeldPair& held, int len, Standing standing,
                    Moving moving) noexcept
{
    if (!first.isSmoothing() && !second.isSmoothing())
    {
        const auto [a, b] = standing (first.getTargetValue(), second.getTargetValue());
        return holdPair (pairs, held, a, b);
    }
    held.valid = false;
    takeRamp (first, pairs, len, 2);
    takeRamp (second, pairs + 1, len, 2);
    for (int i = 0; i < len; ++i)
        moving (pairs + 2 * i);
    return true;
}

/** One ramp for both channels, as channel pairs; returns whether the buffer
    changed. */
bool takeRampForBoth (Ramp& ramp, float* pairs, CoreBuffers::HeldPair& held, int len) noexcept
{
    if (!ramp.isSmoothing())
        return holdPair (pairs, held, ramp.getTargetValue(), ramp.getTargetValue());
    held.valid = false;
    for (int i = 0; i < len; ++i)
        pairs[2 * i] = pairs[2 * i + 1] = ramp.getNextValue();
    return true;
}

/** The host-rate side-chain channel that keys one processed channel: its own
    channel, or channel 0 of a mono side-chain. Missing samples are silence. */
struct KeySource
{
    const float* samples = nullptr;
    int length = 0;

    float at (int k) const noexcept { return samples != nullptr && k < length ? finiteOrZero (samples[k]) : 0.0f; }
};

KeySource keySourceFor (const juce::AudioBuffer<float>* sidechain, int channel) noexcept
{
    if (sidechain == nullptr || sidechain->getNumChannels() < 1)
        return {};
    const int source = juce::jmin (channel, sidechain->getNumChannels() - 1);
    return { sidechain->getReadPointer (source), sidechain->getNumSamples() };
}

/** Replaces each value of a run of channel pairs by its section's target:
    the level above the threshold through the gain computer, or 0 where the
    section is out. The values are natural logarithms of the envelopes. Runs
    over whole groups of eight values, which the compiler turns into vector
    operations. */
template <typename Computer>
void targetsFromLogs (float* __restrict pairs, int len, const PairPattern& in, const PairPattern& thresholdDb,
                      const Computer& computer) noexcept
{
    for (int i = 0; i < CoreBuffers::wholeEights (len); i += 8)
        for (int lane = 0; lane < 8; ++lane)
        {
            const float target = computer (dbPerNeper * pairs[i + lane] - thresholdDb.v[lane], lane);
            pairs[i + lane] = in.v[lane] != 0.0f ? target : 0.0f;
        }
}

/** Two channels' samples into channel pairs, a non-finite sample entering as
    silence. Without a second channel its lane is silence. */
void interleaveFinite (const float* a, const float* b, float* pairs, int len) noexcept
{
    const Lanes zero = Lanes::splat (0.0f);
    // x - x is 0 for a finite x and NaN otherwise.
    auto finite = [zero] (Lanes x) { return keepWhere (equal (x - x, zero), x); };
    int i = 0;
    for (; i + 4 <= len; i += 4)
    {
        const Lanes x = finite (Lanes::load4 (a + i));
        const Lanes y = b != nullptr ? finite (Lanes::load4 (b + i)) : zero;
        pairsLow (x, y).store4 (pairs + 2 * i);
        pairsHigh (x, y).store4 (pairs + 2 * i + 4);
    }
    for (; i < len; ++i)
    {
        pairs[2 * i] = finiteOrZero (a[i]);
        pairs[2 * i + 1] = b != nullptr ? finiteOrZero (b[i]) : 0.0f;
    }
}

/** Channel pairs back into the two channels (the second only if present). */
void deinterleave (const float* pairs, float* a, float* b, int len) noexcept
{
    int i = 0;
    for (; i + 4 <= len; i += 4)
    {
        const Lanes p0 = Lanes::load4 (pairs + 2 * i), p1 = Lanes::load4 (pairs + 2 * i + 4);
        firstOfPairs (p0, p1).store4 (a + i);
        if (b != nullptr)
            secondOfPairs (p0, p1).store4 (b + i);
    }
    for (; i < len; ++i)
    {
        a[i] = pairs[2 * i];
        if (b != nullptr)
            b[i] = pairs[2 * i + 1];
    }
}

/** A section switched out keeps its follower running but counts for nothing
    from here on: its reductions become 0. Leaves -(C + D) ln10/20 in
    `exponents`, ready for the exponential. Over whole groups of eight. */
void gateReductions (float* __restrict comp, float* __restrict lim, float* __restrict exponents, int len, const PairPattern& compIn,
                     const PairPattern& limIn) noexcept
{
    for (int i = 0; i < CoreBuffers::wholeEights (len); i += 8)
        for (int lane = 0; lane < 8; ++lane)
        {
            const float c = compIn.v[lane] != 0.0f ? comp[i + lane] : 0.0f;
            const float d = limIn.v[lane] != 0.0f ? lim[i + lane] : 0.0f;
            comp[i + lane] = c;
            lim[i + lane] = d;
            exponents[i + lane] = -(c + d) * dbToNepers;
        }
}

} // namespace

void OrvaneCorlithAudioProcessor::processCore (juce::dsp::AudioBlock<float> block, const juce::AudioBuffer<float>* sidechain,
                                               int chunkStart) noexcept
{
    if (exactMath)
        runCore<ExactMath> (block, sidechain, chunkStart);
    else if (fourLanesOnly || !cpuHasAvx2)
        runCore<FastMath<LaneWidth::four>> (block, sidechain, chunkStart);
    else
        runCoreForAvx2 (block, sidechain, chunkStart);
}

#if ORVANE_AVX2_CORE
// Only this function is built for AVX2; what it calls without inlining is
// the common copy, so nothing built here can reach a processor without it.
// (Not for Windows: see Avx2Paths.h.)
__attribute__ ((target ("avx2"), flatten))
#endif
void OrvaneCorlithAudioProcessor::runCoreForAvx2 (juce::dsp::AudioBlock<float>& block, const juce::AudioBuffer<float>* sidechain,
                                                  int chunkStart) noexcept
{
    runCore<FastMath<LaneWidth::widest>> (block, sidechain, chunkStart);
}

template <typename Math>
void OrvaneCorlithAudioProcessor::runCore (juce::dsp::AudioBlock<float>& block, const juce::AudioBuffer<float>* sidechain,
                                           int chunkStart) noexcept
{
    const int numCh = (int) juce::jmin<size_t> (2, block.getNumChannels());
    const int n = numCh > 0 ? (int) block.getNumSamples() : 0;
    const bool link = stereoRaw->load (std::memory_order_relaxed) > 0.5f && numCh == 2;
    const bool external = externalRaw->load (std::memory_order_relaxed) > 0.5f;
    const bool powerOn = powerRaw->load (std::memory_order_relaxed) > 0.5f;

    powerMix.setTargetValue (powerOn ? 1.0f : 0.0f);

    // Controls, ramp targets and where each channel's samples come from. A
    // one-channel block runs lane 1 on a scratch copy of channel 2's state,
    // with channel 1's settings on silence, and never stores it.
    ChannelSettings::Values values[2]{};
    float* samples[2] = { nullptr, nullptr };
    KeySource keys[2];
    ChannelState scratch;
    ChannelState* st[2] = { &channelState[0], numCh == 2 ? &channelState[1] : &scratch };
    for (int c = 0; c < numCh; ++c)
    {
        values[c] = ChannelSettings::load (channelRaw[(size_t) c]);
        samples[c] = block.getChannelPointer ((size_t) c);
        if (external)
            keys[c] = keySourceFor (sidechain, c);
    }
    if (numCh < 2)
        values[1] = values[0];
    // A copy of our own: the loops' stores cannot reach it, so its lanes stay
    // in registers.
    const CoreSetup setup = setupCache.get (values[0], values[1], processRate);
    for (int c = 0; c < numCh; ++c)
    {
        st[c]->makeupGain.setTargetValue (setupCache.makeupGain (c));
        st[c]->channelMix.setTargetValue (values[c][ParamIndex::bypass] > 0.5f ? 0.0f : 1.0f);
    }
    const bool anyCompIn = setup.compIn[0] || setup.compIn[1], anyLimIn = setup.limIn[0] || setup.limIn[1];

    // The running state of both channels as lanes; the two sections'
    // detectors and followers step side by side, the compressor's in lanes
    // 0-1 and the limiter's in lanes 2-3.
    Lanes hpOut = Lanes::of (st[0]->hpOut, st[1]->hpOut), hpIn = Lanes::of (st[0]->hpIn, st[1]->hpIn);
    Lanes env = Lanes::halves (Lanes::of (st[0]->compEnv, st[1]->compEnv), Lanes::of (st[0]->limEnv, st[1]->limEnv));
    Lanes gr = Lanes::halves (Lanes::of (st[0]->compGr, st[1]->compGr), Lanes::of (st[0]->limGr, st[1]->limGr));
    Lanes grSlow = Lanes::halves (Lanes::of (st[0]->compGrSlow, st[1]->compGrSlow), Lanes::of (st[0]->limGrSlow, st[1]->limGrSlow));
    OutputState outState{ Lanes::of (st[0]->outEnv, st[1]->outEnv),
                          Lanes::halves (Lanes::of (st[0]->lowBand, st[1]->lowBand), Lanes::of (st[0]->dcLevel, st[1]->dcLevel)) };
    MeterMaxima maxima;

    // The core works on four runs at once. In pass t the compressor's
    // detector and follower of run t step beside the limiter's of run t - 1
    // (which needs the compressor's whole run first); the output envelope of
    // run t - 1 steps with the low band of run t - 2 and the DC level of run
    // t - 3 (each needs what the step before it left of its run). Passes of
    // four lanes, or two chains at once, instead of one chain of two lanes.
    // The first passes have no earlier runs, the last no later ones. Each
    // run has its own working space, taken in turn.
    const int numRuns = (n + runLength - 1) / runLength;
    auto runSamples = [n] (int r) { return r >= 0 && r * runLength < n ? juce::jmin (runLength, n - r * runLength) : 0; };
    for (int t = 0; t < numRuns + 3 && numRuns > 0; ++t)
    {
        CoreBuffers& cur = coreBuffers[t % 4];
        CoreBuffers& prev = coreBuffers[(t + 3) % 4];
        CoreBuffers& older = coreBuffers[(t + 2) % 4];
        CoreBuffers& oldest = coreBuffers[(t + 1) % 4];
        const PassLengths lengths{ runSamples (t), runSamples (t - 1) };
        const PassLengths outputLengths{ runSamples (t - 2), runSamples (t - 3) };
        const int start = t * runLength, oldestStart = start - 3 * runLength;

        if (lengths.lower > 0)
        {
            const int len = lengths.lower;
            // Inputs and ramps. A non-finite input enters as silence; the
            // side-chain stays at the host rate, each of its samples keying
            // oversampleFactor processed samples. Without a second channel
            // its lane hears silence and is never kept.
            bool rampsChanged = takeRampForBoth (powerMix, cur.power, cur.powerHeld, len);
            if (numCh == 2)
            {
                // The make-up reaches the limiter and the output only while
                // the compressor is in; otherwise it is exactly 1.
                const bool compIn0 = setup.compIn[0], compIn1 = setup.compIn[1];
                auto makeupOrOne = [compIn0, compIn1] (float a, float b)
                { return std::pair<float, float> (compIn0 ? a : 1.0f, compIn1 ? b : 1.0f); };
                takeRampPairs (st[0]->makeupGain, st[1]->makeupGain, cur.makeup, cur.makeupHeld, len, makeupOrOne,
                               [compIn0, compIn1] (float* pair)
                               {
                                   if (!compIn0)
                                       pair[0] = 1.0f;
                                   if (!compIn1)
                                       pair[1] = 1.0f;
                               });
                auto asTheyAre = [] (float a, float b) { return std::pair<float, float> (a, b); };
                rampsChanged |= takeRampPairs (st[0]->channelMix, st[1]->channelMix, cur.mix, cur.mixHeld, len, asTheyAre, [] (float*) {});
            }
            else
            {
                cur.makeupHeld.valid = cur.mixHeld.valid = false;
                rampsChanged = true;
                takeRamp (st[0]->makeupGain, cur.makeup, len, 2);
                takeRamp (st[0]->channelMix, cur.mix, len, 2);
                for (int i = 0; i < len; ++i)
                {
                    if (!setup.compIn[0])
                        cur.makeup[2 * i] = 1.0f;
                    cur.makeup[2 * i + 1] = cur.mix[2 * i + 1] = 0.0f;
                }
            }
            // Power times mix, over the whole buffer while both hold still.
            const bool bothHeld = cur.powerHeld.valid && cur.mixHeld.valid;
            if (rampsChanged || !cur.wetMixHeld)
            {
                const int count = bothHeld ? 2 * runLength : CoreBuffers::wholeEights (len);
                for (int i = 0; i < count; ++i)
                    cur.wetMix[i] = cur.power[i] * cur.mix[i];
            }
            cur.wetMixHeld = bothHeld;

            interleaveFinite (samples[0] + start, numCh == 2 ? samples[1] + start : nullptr, cur.dry, len);
            if (external)
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < len; ++i)
                        cur.detector[2 * i + c] = c < numCh ? keys[c].at ((start + i) / oversampleFactor + chunkStart) : 0.0f;
            }
            else
                std::copy (cur.dry, cur.dry + 2 * len, cur.detector);
        }

        // The limiter's detector hears what the compressor (by its follower,
        // in or out) and, with the compressor in, the make-up leave.
        if (lengths.upper > 0)
        {
            const int count = CoreBuffers::wholeEights (lengths.upper);
            for (int i = 0; i < count; ++i)
                prev.compGain[i] = -prev.compGr[i] * dbToNepers;
            Math::exp (prev.compGain, 2 * lengths.upper);
            for (int i = 0; i < count; ++i)
                prev.limTarget[i] = std::abs (prev.detector[i]) * prev.compGain[i] * prev.makeup[i];
        }

        // Both peak detectors, the compressor's after its optional high-pass.
        if (setup.highPassOn == Both::all)
            envelopePass (env, cur.detector, cur.compTarget, prev.limTarget, lengths, setup.detectorPoles,
                          [&] (Lanes d) { return highPassStep (hpOut, hpIn, d, setup.hpCoef); });
        else if (setup.highPassOn == Both::mixed)
            envelopePass (env, cur.detector, cur.compTarget, prev.limTarget, lengths, setup.detectorPoles,
                          [&] (Lanes d) { return highPassStep (hpOut, hpIn, d, setup.hpCoef, setup.highPass); });
        else
        {
            envelopePass (env, cur.detector, cur.compTarget, prev.limTarget, lengths, setup.detectorPoles,
                          [&] (Lanes d)
                          {
                              hpIn = d; // hpOut stays 0
                              return d;
                          });
            hpOut = Lanes::splat (0.0f);
        }

        // Each section's levels through its gain computer, then both
        // followers.
        if (lengths.lower > 0)
        {
            if (anyCompIn)
                Math::log (cur.compTarget, 2 * lengths.lower);
            targetsFromLogs (cur.compTarget, lengths.lower, setup.compInLanes, setup.compThrDb, setup.compressorComputer);
        }
        if (lengths.upper > 0)
        {
            if (anyLimIn)
                Math::log (prev.limTarget, 2 * lengths.upper);
            targetsFromLogs (prev.limTarget, lengths.upper, setup.limInLanes, setup.limThrDb, LimiterComputer{});
        }
        followerPass (cur.compTarget, cur.compGr, prev.limTarget, prev.limGr, lengths, gr, grSlow, setup.bothFollowers, setup.bothAuto,
                      link);

        // Run t - 1's reductions are complete. A section switched out keeps
        // its follower running but counts for nothing from here on. Then
        // the reduction itself, and the meters.
        auto outputRunOf = [] (CoreBuffers& b)
        { return OutputRun{ b.dry, b.reductionGain, b.compGr, b.limGr, b.makeup, b.wetMix, b.envelope, b.lowBand, b.dcBefore, b.out }; };
        const OutputRun prevRun = outputRunOf (prev), olderRun = outputRunOf (older), oldestRun = outputRunOf (oldest);
        if (lengths.upper > 0)
        {
            const int len = lengths.upper;
            gateReductions (prev.compGr, prev.limGr, prev.reductionGain, len, setup.compInLanes, setup.limInLanes);
            Math::exp (prev.reductionGain, 2 * len);
            reduceRun (prevRun, len);
            if (powerOn)
                maxima.take<Math::vectorLanes> (prev.compGr, prev.limGr, prev.mix, len);
        }

        // Run t - 1's output envelope, run t - 2's low band and run t - 3's
        // DC level; then run t - 1 takes its colour, run t - 2 its saturated
        // low band, and run t - 3 is mixed and out.
        outputPass (outState.outEnv, setup.out.envRelease, prev.out, prev.envelope, lengths.upper, outState.lowAndDc, setup.out.lowAndDc,
                    older.out, older.lowBand, oldest.out, oldest.dcBefore, outputLengths);
        if (lengths.upper > 0)
            colourRun (prevRun, lengths.upper);
        if (outputLengths.lower > 0)
            saturateRun (olderRun, outputLengths.lower);
        if (outputLengths.upper > 0)
        {
            const int len = outputLengths.upper;
            mixRun (oldestRun, len);
            deinterleave (oldest.out, samples[0] + oldestStart, numCh == 2 ? samples[1] + oldestStart : nullptr, len);
        }
    }

    // Keep the state, publish the readings of this call, then count it.
    auto keep = [&st, numCh] (float ChannelState::*field, Lanes v)
    {
        st[0]->*field = v.lane0();
        if (numCh == 2)
            st[1]->*field = v.lane1();
    };
    keep (&ChannelState::hpOut, hpOut);
    keep (&ChannelState::hpIn, hpIn);
    keep (&ChannelState::compEnv, env);
    keep (&ChannelState::limEnv, upperPair (env));
    keep (&ChannelState::compGr, gr);
    keep (&ChannelState::limGr, upperPair (gr));
    keep (&ChannelState::compGrSlow, grSlow);
    keep (&ChannelState::limGrSlow, upperPair (grSlow));
    keep (&ChannelState::outEnv, outState.outEnv);
    keep (&ChannelState::lowBand, outState.lowAndDc);
    keep (&ChannelState::dcLevel, upperPair (outState.lowAndDc));

    auto publish = [&maxima] (GrReading& reading, int channel)
    {
        MeterMaxima::publish (reading, MeterMaxima::ofChannel (maxima.total, channel), MeterMaxima::ofChannel (maxima.comp, channel),
                              MeterMaxima::ofChannel (maxima.lim, channel));
    };
    publish (grReadings[0], 0);
    if (numCh == 2)
        publish (grReadings[1], 1);
    else
        MeterMaxima::publish (grReadings[1], 0.0f, 0.0f, 0.0f);
    meterSerial.fetch_add (1, std::memory_order_relaxed);
}
