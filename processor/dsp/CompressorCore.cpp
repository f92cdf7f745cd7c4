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

// The core's stages are inlined into it whatever the compiler's size limits
// say: each lane width's core then has stages of its own, built for its
// instruction set, and no pointer to the core's own copies (its set-up, its
// state lanes) leaves it, so they stay in registers across the loops' stores.
#if defined(__GNUC__) || defined(__clang__)
#define ORVANE_CORE_STAGE inline __attribute__ ((always_inline))
#else
#define ORVANE_CORE_STAGE inline
#endif

/** The length of the runs a chunk of n samples is cut into. A chunk starts
    and ends with passes that have only some of their runs in flight (six
    runs' worth of steps) and every pass costs a set-up, so the cost of a
    chunk goes as n / L set-ups plus 6 L steps: least near L = sqrt (8 n)
    with this core's figures (measured: at 128 samples runs of 32 against
    16 or 44, at 512 runs of 64 against 32 or 44). Whole groups of four samples, up to
    the buffers' length. A chunk of up to 64 samples runs as one run: its
    passes are few enough that the set-ups outweigh the pipeline's fill and
    drain (measured: a 32-sample chunk cut into runs of 8 costs 10 passes,
    6 of them filling or draining). */
int runLengthFor (int n) noexcept
{
    if (n <= 64)
        return juce::jlimit (4, runLength, (n + 3) & ~3);
    const int nearBest = (int) std::sqrt (8.0f * (float) n);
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
ORVANE_CORE_STAGE bool takeRampPairs (Ramp& first, Ramp& second, float* pairs, CoreBuffers::HeldPair& held, int len, Standing standing,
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

/** Gives each channel's ramps the targets of this call's controls. */
ORVANE_CORE_STAGE void setRampTargets (ChannelState* const (&st)[2], int numCh, const ChannelSettings::Values (&values)[2],
                                       const CoreSetup& setup, const CoreSetupCache& cache) noexcept
{
    for (int c = 0; c < numCh; ++c)
    {
        st[c]->makeupGain.setTargetValue (cache.makeupGain (c));
        st[c]->channelMix.setTargetValue (values[c][ParamIndex::bypass] > 0.5f ? 0.0f : 1.0f);
        st[c]->compSection.setTargetValue (setup.compIn[c] ? 1.0f : 0.0f);
        st[c]->limSection.setTargetValue (setup.limIn[c] ? 1.0f : 0.0f);
    }
}

/** Both channels' running state as lanes: where a recurrence has a
    compressor and a limiter part, the compressor's is in lanes 0-1 and the
    limiter's in lanes 2-3. A state that is not finite (nothing the core
    computes from bounded input makes one) starts again from rest rather
    than poisoning every later sample. */
ORVANE_CORE_STAGE Recurrences recurrencesOf (ChannelState* const (&st)[2]) noexcept
{
    auto pair = [&st] (float ChannelState::*field) { return Lanes::of (finiteOrZero (st[0]->*field), finiteOrZero (st[1]->*field)); };
    return { Lanes::halves (pair (&ChannelState::compEnv), pair (&ChannelState::limEnv)),
             pair (&ChannelState::hpOut),
             pair (&ChannelState::hpIn),
             Lanes::halves (pair (&ChannelState::compGr), pair (&ChannelState::limGr)),
             Lanes::halves (pair (&ChannelState::compGrSlow), pair (&ChannelState::limGrSlow)),
             pair (&ChannelState::outEnv),
             Lanes::halves (pair (&ChannelState::lowBand), pair (&ChannelState::dcLevel)) };
}

/** The lanes' state back into the channels at the end of a call (channel
    2's only if the block has it). */
ORVANE_CORE_STAGE void keepRecurrences (ChannelState* const (&st)[2], int numCh, const Recurrences& state) noexcept
{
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
}

/** This call's largest reductions for the meters (channel 2's read 0
    without it). */
ORVANE_CORE_STAGE void publishReadings (std::array<GrReading, 2>& readings, const MeterMaxima& maxima, int numCh) noexcept
{
    auto publish = [&maxima] (GrReading& reading, int channel)
    {
        MeterMaxima::publish (reading, MeterMaxima::ofChannel (maxima.total, channel), MeterMaxima::ofChannel (maxima.comp, channel),
                              MeterMaxima::ofChannel (maxima.lim, channel));
    };
    publish (readings[0], 0);
    if (numCh == 2)
        publish (readings[1], 1);
    else
        MeterMaxima::publish (readings[1], 0.0f, 0.0f, 0.0f);
}

/** The runs pass t steps, each a step further back, with their sample
    counts; the first passes have no earlier runs, the last no later ones. */
ORVANE_CORE_STAGE PassRuns passRunsOf (CoreBuffers (&buffers)[8], int t, int runLen, int n, bool external) noexcept
{
    auto runSamples = [n, runLen] (int r) { return r >= 0 && r * runLen < n ? juce::jmin (runLen, n - r * runLen) : 0; };
    auto buffersOf = [&buffers] (int r) -> CoreBuffers& { return buffers[r & 7]; };
    // Keyed, the detectors hear the side-chain; otherwise the input itself.
    CoreBuffers& detect = buffersOf (t);
    return { detect,
             buffersOf (t - 1),
             buffersOf (t - 2),
             buffersOf (t - 3),
             buffersOf (t - 4),
             buffersOf (t - 5),
             buffersOf (t - 6),
             external ? detect.detector : detect.dry,
             { runSamples (t), runSamples (t - 2) },
             { runSamples (t - 1), runSamples (t - 3) },
             runSamples (t - 4),
             { runSamples (t - 5), runSamples (t - 6) } };
}

/** A two-channel run's section, make-up and mix ramps as channel pairs;
    returns whether the mix changed. The make-up reaches the limiter and the
    output only while the compressor is in; otherwise it is exactly 1. */
ORVANE_CORE_STAGE bool takeStereoRamps (CoreBuffers& cur, ChannelState& a, ChannelState& b, const bool (&compIn)[2], bool compSwitches,
                                        int len) noexcept
{
    auto asTheyAre = [] (float x, float y) { return std::pair<float, float> (x, y); };
    takeRampPairs (a.compSection, b.compSection, cur.compSection, cur.compSectionHeld, len, asTheyAre, [] (float*) {});
    takeRampPairs (a.limSection, b.limSection, cur.limSection, cur.limSectionHeld, len, asTheyAre, [] (float*) {});
    const bool compIn0 = compIn[0], compIn1 = compIn[1];
    auto makeupOrOne = [compIn0, compIn1] (float x, float y) { return std::pair<float, float> (compIn0 ? x : 1.0f, compIn1 ? y : 1.0f); };
    if (!compSwitches)
        takeRampPairs (a.makeupGain, b.makeupGain, cur.makeup, cur.makeupHeld, len, makeupOrOne,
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
        takeRamp (a.makeupGain, cur.makeup, len, 2);
        takeRamp (b.makeupGain, cur.makeup + 1, len, 2);
        for (int i = 0; i < 2 * len; ++i)
            cur.makeup[i] = makeupWhileSwitching (cur.makeup[i], cur.compSection[i]);
    }
    return takeRampPairs (a.channelMix, b.channelMix, cur.mix, cur.mixHeld, len, asTheyAre, [] (float*) {});
}

/** A one-channel run's ramps: lane 1 gets silence's (no make-up, no mix,
    both sections out). */
ORVANE_CORE_STAGE void takeMonoRamps (CoreBuffers& cur, ChannelState& st, int len) noexcept
{
    cur.makeupHeld.valid = cur.mixHeld.valid = cur.compSectionHeld.valid = cur.limSectionHeld.valid = false;
    takeRamp (st.makeupGain, cur.makeup, len, 2);
    takeRamp (st.channelMix, cur.mix, len, 2);
    takeRamp (st.compSection, cur.compSection, len, 2);
    takeRamp (st.limSection, cur.limSection, len, 2);
    for (int i = 0; i < len; ++i)
    {
        cur.makeup[2 * i] = makeupWhileSwitching (cur.makeup[2 * i], cur.compSection[2 * i]);
        cur.makeup[2 * i + 1] = cur.mix[2 * i + 1] = 0.0f;
        cur.compSection[2 * i + 1] = cur.limSection[2 * i + 1] = 0.0f;
    }
}

/** A run's ramps as channel pairs: power, the sections, make-up, mix, and
    power times mix (over the whole buffer while both hold still). */
ORVANE_CORE_STAGE void takeRunRamps (CoreBuffers& cur, ChannelState* const (&st)[2], int numCh, const bool (&compIn)[2], Ramp& powerMix,
                                     int len) noexcept
{
    bool rampsChanged = takeRampForBoth (powerMix, cur.power, cur.powerHeld, len);
    cur.sectionsSwitch = st[0]->compSection.isSmoothing() || st[1]->compSection.isSmoothing() || st[0]->limSection.isSmoothing() ||
                         st[1]->limSection.isSmoothing();
    const bool compSwitches = st[0]->compSection.isSmoothing() || st[1]->compSection.isSmoothing();
    if (numCh == 2)
        rampsChanged |= takeStereoRamps (cur, *st[0], *st[1], compIn, compSwitches, len);
    else
    {
        takeMonoRamps (cur, *st[0], len);
        rampsChanged = true;
    }
    const bool bothHeld = cur.powerHeld.valid && cur.mixHeld.valid;
    if (rampsChanged || !cur.wetMixHeld)
    {
        const int count = bothHeld ? 2 * runLength : CoreBuffers::wholeEights (len);
        for (int i = 0; i < count; ++i)
            cur.wetMix[i] = cur.power[i] * cur.mix[i];
    }
    cur.wetMixHeld = bothHeld;
}

/** A run's input pairs and, keyed, its detector pairs. A non-finite input
    enters as silence, any other within +60 dBFS; the side-chain stays at
    the host rate, each of its samples keying oversampleFactor processed
    samples. Without a second channel its lane hears silence and is never
    kept. */
ORVANE_CORE_STAGE void takeRunSamples (CoreBuffers& cur, float* const (&samples)[2], const KeySource (&keys)[2], int numCh, bool external,
                                       int start, int len, int oversampleFactor, int chunkStart) noexcept
{
    interleaveBounded (samples[0] + start, numCh == 2 ? samples[1] + start : nullptr, cur.dry, len);
    if (external)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < len; ++i)
                cur.detector[2 * i + c] = c < numCh ? keys[c].at ((start + i) / oversampleFactor + chunkStart) : 0.0f;
    }
}

/** What the limiter's detector hears: what the compressor (by its
    follower, in or out) and, with the compressor in, the make-up leave. */
template <typename Math> ORVANE_CORE_STAGE void limiterDetectorInput (CoreBuffers& b, bool external, int len) noexcept
{
    const float* const heard = external ? b.detector : b.dry;
    const int count = CoreBuffers::wholeEights (len);
    for (int i = 0; i < count; ++i)
        b.compGain[i] = -b.compGr[i] * dbToNepers;
    Math::exp (b.compGain, 2 * len);
    for (int i = 0; i < count; ++i)
        b.limTarget[i] = std::abs (heard[i]) * b.compGain[i] * b.makeup[i];
}

/** One pass of every recurrence (RecurrencePass.h) on the widest lanes: a
    function of its own, built for AVX2, so the core around it cannot crowd
    the loop's state out of its registers. */
template <typename HighPass, typename Follower>
#if ORVANE_AVX2_CORE
__attribute__ ((target ("avx2"), flatten, noinline))
#endif
void recurrencePassOnWidestLanes (Recurrences& state, const PassRuns& runs, const PassPoles& poles, HighPass highPass,
                                  Follower follower) noexcept
{
    recurrencePass (state, runs, poles, highPass, follower);
}

/** Every recurrence over its run, with the compressor's detector high-pass,
    the followers' auto recovery and the stereo link as the controls have
    them. (A template of the lane width, so each core's passes are its own.) */
template <typename Math>
void stepRecurrences (Recurrences& state, const PassRuns& runs, const PassPoles& poles, const CoreSetup& setup, bool link) noexcept
{
    auto withHighPass = [&] (auto follower)
    {
        auto pass = [&] (auto highPass)
        {
            if constexpr (Math::vectorLanes == 8)
                recurrencePassOnWidestLanes (state, runs, poles, highPass, follower);
            else
                recurrencePass (state, runs, poles, highPass, follower);
        };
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
}

/** A section's detector levels through its gain computer, ready for the
    followers in the next pass: `computeTargets (levels, len)` turns their
    logarithms into targets. A run whose envelopes all lie well below the
    knee (or whose section is out in both channels) has targets of 0
    without its logarithms. */
template <typename Math, typename ComputeTargets>
void sectionTargets (float* levels, int len, bool anyIn, float quietBelow, ComputeTargets computeTargets) noexcept
{
    if (anyIn && anyAbove (levels, CoreBuffers::wholeEights (len), quietBelow))
    {
        Math::log (levels, 2 * len);
        computeTargets (levels, len);
    }
    else
        std::fill (levels, levels + CoreBuffers::wholeEights (len), 0.0f);
}

/** A run's buffers as the output stage sees them. */
ORVANE_CORE_STAGE OutputRun outputRunOf (CoreBuffers& b) noexcept
{
    return OutputRun{ b.dry, b.reductionGain, b.compGr, b.limGr, b.makeup, b.wetMix, b.envelope, b.lowBand, b.dcBefore, b.out };
}

/** A run whose reductions are complete: each section gated (a section
    switched out keeps its follower running but counts for nothing from
    here on), the reduction applied, and the meters. */
template <typename Math>
ORVANE_CORE_STAGE void reduceAndMeter (CoreBuffers& b, int len, const CoreSetup& setup, bool powerOn, MeterMaxima& maxima) noexcept
{
    if (b.sectionsSwitch)
        gateReductionsRamped (b.compGr, b.limGr, b.reductionGain, len, b.compSection, b.limSection);
    else
        gateReductions (b.compGr, b.limGr, b.reductionGain, len, setup.compInLanes, setup.limInLanes);
    // Where the limiter takes nothing off in a run and both compressors are
    // in, the gain is the exponential the limiter's detector took already,
    // of the same value (on most material, most runs).
    OutputRun reduction = outputRunOf (b);
    if (setup.compIn[0] && setup.compIn[1] && !b.sectionsSwitch && !anyAbove (b.limGr, CoreBuffers::wholeEights (len), 0.0f))
        reduction.reductionGain = b.compGain;
    else
        Math::exp (b.reductionGain, 2 * len);
    reduceRun (reduction, len);
    if (powerOn)
        maxima.take<Math::vectorLanes> (b.compGr, b.limGr, b.mix, len);
}

/** The output stage's steps between passes: run t - 4 takes its colour,
    run t - 5 its saturated low band, and run t - 6 is mixed and out, from
    `outStart` in the block. */
ORVANE_CORE_STAGE void finishRuns (const PassRuns& runs, float* const (&samples)[2], int numCh, int outStart) noexcept
{
    if (runs.envelopeLength > 0)
        colourRun (outputRunOf (runs.envelope), runs.envelopeLength);
    if (runs.lowAndDc.lower > 0)
        saturateRun (outputRunOf (runs.lowBand), runs.lowAndDc.lower);
    if (runs.lowAndDc.upper > 0)
    {
        const int len = runs.lowAndDc.upper;
        mixRun (outputRunOf (runs.dc), len);
        deinterleave (runs.dc.out, samples[0] + outStart, numCh == 2 ? samples[1] + outStart : nullptr, len);
    }
}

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
    setRampTargets (st, numCh, values, setup, setupCache);
    const bool anyCompIn = setup.compIn[0] || setup.compIn[1], anyLimIn = setup.limIn[0] || setup.limIn[1];

    Recurrences state = recurrencesOf (st);
    const PassPoles poles{ setup.detectorPoles, setup.out.envRelease, setup.out.lowAndDc };
    MeterMaxima maxima;

    // The core works on seven runs at once, each a step further along: in
    // pass t every recurrence steps in one loop (RecurrencePass.h), and
    // between passes each run takes the steps that depend on one value
    // alone. Each run has its own working space, taken in turn.
    const int runLen = runLengthFor (n);
    const int numRuns = (n + runLen - 1) / runLen;
    for (int t = 0; t < numRuns + 6 && numRuns > 0; ++t)
    {
        const PassRuns runs = passRunsOf (coreBuffers, t, runLen, n, external);
        if (runs.detectors.lower > 0)
        {
            takeRunRamps (runs.detect, st, numCh, setup.compIn, powerMix, runs.detectors.lower);
            takeRunSamples (runs.detect, samples, keys, numCh, external, t * runLen, runs.detectors.lower, oversampleFactor, chunkStart);
        }
        if (runs.detectors.upper > 0)
            limiterDetectorInput<Math> (runs.limiterDetect, external, runs.detectors.upper);

        stepRecurrences<Math> (state, runs, poles, setup, link);

        if (runs.detectors.lower > 0)
            sectionTargets<Math> (runs.detect.compTarget, runs.detectors.lower, anyCompIn, setup.compQuietBelow,
                                  [&setup] (float* levels, int len)
                                  { targetsFromLogs (levels, len, setup.compInLanes, setup.compThrDb, setup.compressorComputer); });
        if (runs.detectors.upper > 0)
            sectionTargets<Math> (runs.limiterDetect.limTarget, runs.detectors.upper, anyLimIn, setup.limQuietBelow,
                                  [&setup] (float* levels, int len)
                                  { targetsFromLogs (levels, len, setup.limInLanes, setup.limThrDb, LimiterComputer{}); });
        // Run t - 3's reductions are complete.
        if (runs.followers.upper > 0)
            reduceAndMeter<Math> (runs.limiterFollow, runs.followers.upper, setup, powerOn, maxima);
        finishRuns (runs, samples, numCh, (t - 6) * runLen);
    }

    // Keep the state, publish the readings of this call, then count it.
    keepRecurrences (st, numCh, state);
    publishReadings (grReadings, maxima, numCh);
    meterSerial.fetch_add (1, std::memory_order_relaxed);
}

} // namespace orvane

#undef ORVANE_CORE_STAGE
