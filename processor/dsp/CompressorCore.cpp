// The compressor/limiter core, run once per chunk. Both channels run the
// same steps side by side (one lane each), and the work is done in runs of
// up to 64 samples, one step at a time over the run, so the logarithms and
// exponentials of a run can be computed together. Every value is the same as
// running the steps sample by sample and channel by channel: each step only
// depends on earlier steps of the same or earlier samples, and the stereo
// link is the only place where the channels meet.
#include "processor/dsp/Engine.h"

#include "processor/dsp/CoreSetup.h"
#include "processor/dsp/MeterAccumulator.h"
#include "processor/dsp/RecurrencePass.h"
#include "processor/dsp/simd/BlockMath.h"

#include <type_traits>
#include <utility>

namespace
{
using namespace orvane;

constexpr int runLength = CoreBuffers::runLength;

using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

/** The length of the runs a chunk of n samples is cut into. A chunk starts
    and ends with passes that have only some of their runs in flight (six
    runs' worth of steps) and every pass costs a set-up, so the cost of a
    chunk goes as n / L set-ups plus 6 L steps: least near L = sqrt (2 n)
    with this core's figures (measured). Whole groups of four samples, up to
    the buffers' length. */
int runLengthFor (int n) noexcept
{
    const int nearBest = (int) std::sqrt (2.0f * (float) n);
    return juce::jlimit (4, runLength, (nearBest + 2) & ~3);
}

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

    float at (int k) const noexcept { return samples != nullptr && k < length ? boundedInput (samples[k]) : 0.0f; }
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

/** Whether any of the values lies above the level. */
bool anyAbove (const float* __restrict values, int count, float level) noexcept
{
    int above = 0;
    for (int i = 0; i < count; ++i)
        above |= values[i] > level ? 1 : 0;
    return above != 0;
}

/** Two channels' samples into channel pairs as they enter: a non-finite
    sample as silence, the rest within +-largestInput. Without a second
    channel its lane is silence. */
void interleaveBounded (const float* a, const float* b, float* pairs, int len) noexcept
{
    int i = 0;
    for (; i + 4 <= len; i += 4)
    {
        const Lanes x = boundedInput (Lanes::load4 (a + i));
        const Lanes y = b != nullptr ? boundedInput (Lanes::load4 (b + i)) : Lanes::splat (0.0f);
        pairsLow (x, y).store4 (pairs + 2 * i);
        pairsHigh (x, y).store4 (pairs + 2 * i + 4);
    }
    for (; i < len; ++i)
    {
        pairs[2 * i] = boundedInput (a[i]);
        pairs[2 * i + 1] = b != nullptr ? boundedInput (b[i]) : 0.0f;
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

/** The same while a section switches in or out: each reduction is scaled by
    its section's ramp, so the gain moves over the ramp's 20 ms instead of
    stepping. */
void gateReductionsRamped (float* __restrict comp, float* __restrict lim, float* __restrict exponents, int len,
                           const float* __restrict compSection, const float* __restrict limSection) noexcept
{
    for (int i = 0; i < CoreBuffers::wholeEights (len); ++i)
    {
        const float c = comp[i] * compSection[i], d = lim[i] * limSection[i];
        comp[i] = c;
        lim[i] = d;
        exponents[i] = -(c + d) * dbToNepers;
    }
}

/** The make-up while the compressor switches: the gain g with the section
    in (s = 1), exactly 1 with it out (s = 0), a straight line between. */
inline float makeupWhileSwitching (float g, float s) noexcept { return s == 1.0f ? g : 1.0f + (g - 1.0f) * s; }

} // namespace

namespace orvane
{

void Engine::processCore (juce::dsp::AudioBlock<float> block, const juce::AudioBuffer<float>* sidechain, int chunkStart) noexcept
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
void Engine::runCoreForAvx2 (juce::dsp::AudioBlock<float>& block, const juce::AudioBuffer<float>* sidechain,
                                                  int chunkStart) noexcept
{
    runCore<FastMath<LaneWidth::widest>> (block, sidechain, chunkStart);
}

template <typename Math>
void Engine::runCore (juce::dsp::AudioBlock<float>& block, const juce::AudioBuffer<float>* sidechain, int chunkStart) noexcept
{
    const int numCh = (int) juce::jmin<size_t> (2, block.getNumChannels());
    const int n = numCh > 0 ? (int) block.getNumSamples() : 0;
    const bool link = controls.stereoLink && numCh == 2;
    const bool external = controls.externalKey;
    const bool powerOn = controls.power;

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
        values[c] = controls.channels[c];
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
        st[c]->compSection.setTargetValue (setup.compIn[c] ? 1.0f : 0.0f);
        st[c]->limSection.setTargetValue (setup.limIn[c] ? 1.0f : 0.0f);
    }
    const bool anyCompIn = setup.compIn[0] || setup.compIn[1], anyLimIn = setup.limIn[0] || setup.limIn[1];

    // The running state of both channels as lanes: where a recurrence has a
    // compressor and a limiter part, the compressor's is in lanes 0-1 and the
    // limiter's in lanes 2-3.
    // A state that is not finite (nothing the core computes from bounded
    // input makes one) starts again from rest rather than poisoning every
    // later sample.
    auto pair = [&st] (float ChannelState::*field) { return Lanes::of (finiteOrZero (st[0]->*field), finiteOrZero (st[1]->*field)); };
    Recurrences state{ Lanes::halves (pair (&ChannelState::compEnv), pair (&ChannelState::limEnv)),
                       pair (&ChannelState::hpOut),
                       pair (&ChannelState::hpIn),
                       Lanes::halves (pair (&ChannelState::compGr), pair (&ChannelState::limGr)),
                       Lanes::halves (pair (&ChannelState::compGrSlow), pair (&ChannelState::limGrSlow)),
                       pair (&ChannelState::outEnv),
                       Lanes::halves (pair (&ChannelState::lowBand), pair (&ChannelState::dcLevel)) };
    const PassPoles poles{ setup.detectorPoles, setup.out.envRelease, setup.out.lowAndDc };
    MeterMaxima maxima;

    // The core works on seven runs at once, each a step further along: in
    // pass t every recurrence steps in one loop (RecurrencePass.h), and
    // between passes each run takes the steps that depend on one value
    // alone. The first passes have no earlier runs, the last no later ones.
    // Each run has its own working space, taken in turn.
    const int runLen = runLengthFor (n);
    const int numRuns = (n + runLen - 1) / runLen;
    auto runSamples = [n, runLen] (int r) { return r >= 0 && r * runLen < n ? juce::jmin (runLen, n - r * runLen) : 0; };
    auto buffersOf = [this] (int r) -> CoreBuffers& { return coreBuffers[r & (numCoreBuffers - 1)]; };
    // Keyed, the detectors hear the side-chain; otherwise the input itself.
    auto detectorOf = [external] (const CoreBuffers& b) -> const float* { return external ? b.detector : b.dry; };
    auto outputRunOf = [] (CoreBuffers& b)
    { return OutputRun{ b.dry, b.reductionGain, b.compGr, b.limGr, b.makeup, b.wetMix, b.envelope, b.lowBand, b.dcBefore, b.out }; };
    for (int t = 0; t < numRuns + 6 && numRuns > 0; ++t)
    {
        const PassRuns runs{ buffersOf (t),
                             buffersOf (t - 1),
                             buffersOf (t - 2),
                             buffersOf (t - 3),
                             buffersOf (t - 4),
                             buffersOf (t - 5),
                             buffersOf (t - 6),
                             detectorOf (buffersOf (t)),
                             { runSamples (t), runSamples (t - 2) },
                             { runSamples (t - 1), runSamples (t - 3) },
                             runSamples (t - 4),
                             { runSamples (t - 5), runSamples (t - 6) } };
        CoreBuffers& cur = runs.detect;
        const int start = t * runLen;

        if (runs.detectors.lower > 0)
        {
            const int len = runs.detectors.lower;
            // Inputs and ramps. A non-finite input enters as silence, any
            // other within +60 dBFS; the side-chain stays at the host rate,
            // each of its samples keying oversampleFactor processed samples.
            // Without a second channel its lane hears silence and is never
            // kept.
            bool rampsChanged = takeRampForBoth (powerMix, cur.power, cur.powerHeld, len);
            cur.sectionsSwitch = st[0]->compSection.isSmoothing() || st[1]->compSection.isSmoothing() || st[0]->limSection.isSmoothing() ||
                                 st[1]->limSection.isSmoothing();
            const bool compSwitches = st[0]->compSection.isSmoothing() || st[1]->compSection.isSmoothing();
            if (numCh == 2)
            {
                auto asTheyAre = [] (float a, float b) { return std::pair<float, float> (a, b); };
                takeRampPairs (st[0]->compSection, st[1]->compSection, cur.compSection, cur.compSectionHeld, len, asTheyAre,
                               [] (float*) {});
                takeRampPairs (st[0]->limSection, st[1]->limSection, cur.limSection, cur.limSectionHeld, len, asTheyAre, [] (float*) {});
                // The make-up reaches the limiter and the output only while
                // the compressor is in; otherwise it is exactly 1.
                const bool compIn0 = setup.compIn[0], compIn1 = setup.compIn[1];
                auto makeupOrOne = [compIn0, compIn1] (float a, float b)
                { return std::pair<float, float> (compIn0 ? a : 1.0f, compIn1 ? b : 1.0f); };
                if (!compSwitches)
                    takeRampPairs (st[0]->makeupGain, st[1]->makeupGain, cur.makeup, cur.makeupHeld, len, makeupOrOne,
                                   [compIn0, compIn1] (float* pair)
                                   {
                                       if (!compIn0)
                                           pair[0] = 1.0f;
                                       if (!compIn1)
                                           pair[1] = 1.0f;
                                   });
                else
                {
                    cur.makeupHeld.valid = false;
                    takeRamp (st[0]->makeupGain, cur.makeup, len, 2);
                    takeRamp (st[1]->makeupGain, cur.makeup + 1, len, 2);
                    for (int i = 0; i < 2 * len; ++i)
                        cur.makeup[i] = makeupWhileSwitching (cur.makeup[i], cur.compSection[i]);
                }
                rampsChanged |= takeRampPairs (st[0]->channelMix, st[1]->channelMix, cur.mix, cur.mixHeld, len, asTheyAre, [] (float*) {});
            }
            else
            {
                cur.makeupHeld.valid = cur.mixHeld.valid = cur.compSectionHeld.valid = cur.limSectionHeld.valid = false;
                rampsChanged = true;
                takeRamp (st[0]->makeupGain, cur.makeup, len, 2);
                takeRamp (st[0]->channelMix, cur.mix, len, 2);
                takeRamp (st[0]->compSection, cur.compSection, len, 2);
                takeRamp (st[0]->limSection, cur.limSection, len, 2);
                for (int i = 0; i < len; ++i)
                {
                    cur.makeup[2 * i] = makeupWhileSwitching (cur.makeup[2 * i], cur.compSection[2 * i]);
                    cur.makeup[2 * i + 1] = cur.mix[2 * i + 1] = 0.0f;
                    cur.compSection[2 * i + 1] = cur.limSection[2 * i + 1] = 0.0f;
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

            interleaveBounded (samples[0] + start, numCh == 2 ? samples[1] + start : nullptr, cur.dry, len);
            if (external)
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < len; ++i)
                        cur.detector[2 * i + c] = c < numCh ? keys[c].at ((start + i) / oversampleFactor + chunkStart) : 0.0f;
            }
        }

        // The limiter's detector hears what the compressor (by its follower,
        // in or out) and, with the compressor in, the make-up leave.
        if (runs.detectors.upper > 0)
        {
            CoreBuffers& b = runs.limiterDetect;
            const float* const heard = detectorOf (b);
            const int count = CoreBuffers::wholeEights (runs.detectors.upper);
            for (int i = 0; i < count; ++i)
                b.compGain[i] = -b.compGr[i] * dbToNepers;
            Math::exp (b.compGain, 2 * runs.detectors.upper);
            for (int i = 0; i < count; ++i)
                b.limTarget[i] = std::abs (heard[i]) * b.compGain[i] * b.makeup[i];
        }

        // Every recurrence, with the compressor's detector high-pass and the
        // followers' auto recovery as the controls have them.
        auto withHighPass = [&] (auto follower)
        {
            auto pass = [&] (auto highPass) { recurrencePass (state, runs, poles, highPass, follower); };
            if (setup.highPassOn == Both::all)
                pass ([&setup] (Lanes& out, Lanes& in, Lanes d) { return highPassStep (out, in, d, setup.hpCoef); });
            else if (setup.highPassOn == Both::mixed)
                pass ([&setup] (Lanes& out, Lanes& in, Lanes d) { return highPassStep (out, in, d, setup.hpCoef, setup.highPass); });
            else
            {
                pass (
                    [] (Lanes&, Lanes& in, Lanes d)
                    {
                        in = d; // the filter's output stays 0
                        return d;
                    });
                state.hpOut = Lanes::splat (0.0f);
            }
        };
        // Linked, both channels' followers take the larger target and then
        // the larger reduction.
        auto withLink = [&] (auto follower)
        {
            if (link)
                withHighPass (
                    [follower] (Lanes& gr, Lanes& grSlow, Lanes target)
                    {
                        follower (gr, grSlow, linked (target));
                        gr = linked (gr);
                    });
            else
                withHighPass (follower);
        };
        const FollowerCoefficients& followers = setup.bothFollowers;
        if (setup.bothAuto == Both::all)
            withLink ([&followers] (Lanes& gr, Lanes& grSlow, Lanes t) { autoFollowerStep (gr, grSlow, t, followers); });
        else if (setup.bothAuto == Both::none)
        {
            state.grSlow = Lanes::splat (0.0f);
            withLink ([&followers] (Lanes& gr, Lanes&, Lanes t) { plainFollowerStep (gr, t, followers); });
        }
        else
            withLink ([&followers] (Lanes& gr, Lanes& grSlow, Lanes t) { followerStep (gr, grSlow, t, followers); });

        // The detectors' levels through each section's gain computer, ready
        // for the followers in the next pass. A run whose envelopes all lie
        // well below the knee (or whose section is out in both channels)
        // has targets of 0 without its logarithms.
        auto targetsOf = [] (float* levels, int len, bool anyIn, float quietBelow, auto computer)
        {
            if (anyIn && anyAbove (levels, CoreBuffers::wholeEights (len), quietBelow))
            {
                Math::log (levels, 2 * len);
                computer (levels, len);
            }
            else
                std::fill (levels, levels + CoreBuffers::wholeEights (len), 0.0f);
        };
        if (runs.detectors.lower > 0)
            targetsOf (cur.compTarget, runs.detectors.lower, anyCompIn, setup.compQuietBelow,
                       [&setup] (float* levels, int len)
                       { targetsFromLogs (levels, len, setup.compInLanes, setup.compThrDb, setup.compressorComputer); });
        if (runs.detectors.upper > 0)
            targetsOf (runs.limiterDetect.limTarget, runs.detectors.upper, anyLimIn, setup.limQuietBelow,
                       [&setup] (float* levels, int len)
                       { targetsFromLogs (levels, len, setup.limInLanes, setup.limThrDb, LimiterComputer{}); });

        // Run t - 3's reductions are complete. A section switched out keeps
        // its follower running but counts for nothing from here on. Then
        // the reduction itself, and the meters.
        if (runs.followers.upper > 0)
        {
            CoreBuffers& b = runs.limiterFollow;
            const int len = runs.followers.upper;
            if (b.sectionsSwitch)
                gateReductionsRamped (b.compGr, b.limGr, b.reductionGain, len, b.compSection, b.limSection);
            else
                gateReductions (b.compGr, b.limGr, b.reductionGain, len, setup.compInLanes, setup.limInLanes);
            // Where the limiter takes nothing off in a run and both
            // compressors are in, the gain is the exponential the limiter's
            // detector took already, of the same value (on most material,
            // most runs).
            OutputRun reduction = outputRunOf (b);
            if (setup.compIn[0] && setup.compIn[1] && !b.sectionsSwitch && !anyAbove (b.limGr, CoreBuffers::wholeEights (len), 0.0f))
                reduction.reductionGain = b.compGain;
            else
                Math::exp (b.reductionGain, 2 * len);
            reduceRun (reduction, len);
            if (powerOn)
                maxima.take<Math::vectorLanes> (b.compGr, b.limGr, b.mix, len);
        }

        // Run t - 4 takes its colour, run t - 5 its saturated low band, and
        // run t - 6 is mixed and out.
        if (runs.envelopeLength > 0)
            colourRun (outputRunOf (runs.envelope), runs.envelopeLength);
        if (runs.lowAndDc.lower > 0)
            saturateRun (outputRunOf (runs.lowBand), runs.lowAndDc.lower);
        if (runs.lowAndDc.upper > 0)
        {
            const int len = runs.lowAndDc.upper, outStart = (t - 6) * runLen;
            mixRun (outputRunOf (runs.dc), len);
            deinterleave (runs.dc.out, samples[0] + outStart, numCh == 2 ? samples[1] + outStart : nullptr, len);
        }
    }

    // Keep the state, publish the readings of this call, then count it.
    auto keep = [&st, numCh] (float ChannelState::*field, Lanes v)
    {
        st[0]->*field = v.lane0();
        if (numCh == 2)
            st[1]->*field = v.lane1();
    };
    keep (&ChannelState::hpOut, state.hpOut);
    keep (&ChannelState::hpIn, state.hpIn);
    keep (&ChannelState::compEnv, state.env);
    keep (&ChannelState::limEnv, upperPair (state.env));
    keep (&ChannelState::compGr, state.gr);
    keep (&ChannelState::limGr, upperPair (state.gr));
    keep (&ChannelState::compGrSlow, state.grSlow);
    keep (&ChannelState::limGrSlow, upperPair (state.grSlow));
    keep (&ChannelState::outEnv, state.outEnv);
    keep (&ChannelState::lowBand, state.lowAndDc);
    keep (&ChannelState::dcLevel, upperPair (state.lowAndDc));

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

} // namespace orvane
