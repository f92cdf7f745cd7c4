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

/** Both channels' ramps as channel pairs. Ramps that stand still (nearly
    always) are a constant pair, written two pairs at a time. */
void takeRampPairs (Ramp& first, Ramp& second, float* pairs, int len) noexcept
{
    if (!first.isSmoothing() && !second.isSmoothing())
    {
        const Lanes both = Lanes::twice (first.getTargetValue(), second.getTargetValue());
        for (int i = 0; i < 2 * len; i += 4)
            both.store4 (pairs + i);
        return;
    }
    takeRamp (first, pairs, len, 2);
    takeRamp (second, pairs + 1, len, 2);
}

/** One ramp for both channels, as channel pairs. */
void takeRampForBoth (Ramp& ramp, float* pairs, int len) noexcept
{
    if (!ramp.isSmoothing())
    {
        const Lanes both = Lanes::splat (ramp.getTargetValue());
        for (int i = 0; i < 2 * len; i += 4)
            both.store4 (pairs + i);
        return;
    }
    for (int i = 0; i < len; ++i)
        pairs[2 * i] = pairs[2 * i + 1] = ramp.getNextValue();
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
    section is out. The values are natural logarithms of the envelopes; two
    samples' pairs are done at once, a last odd pair on its own. */
template <typename Computer>
void targetsFromLogs (float* pairs, int len, const bool (&in)[2], const float (&thresholdDb)[2], Computer computer) noexcept
{
    const LaneMask inMask = LaneMask::twice (in[0], in[1]);
    const Lanes thr = Lanes::twice (thresholdDb[0], thresholdDb[1]), toDb = Lanes::splat (dbPerNeper);
    int i = 0;
    for (; i + 2 <= len; i += 2)
        keepWhere (inMask, computer (toDb * Lanes::load4 (pairs + 2 * i) - thr)).store4 (pairs + 2 * i);
    for (; i < len; ++i)
        for (int c = 0; c < 2; ++c)
        {
            float& v = pairs[2 * i + c];
            v = in[c] ? computer (Lanes::splat (dbPerNeper * v - thresholdDb[c])).lane0() : 0.0f;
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
    `exponents`, ready for the exponential. */
void gateReductions (float* comp, float* lim, float* exponents, int len, LaneMask compIn, LaneMask limIn) noexcept
{
    const Lanes toNepers = Lanes::splat (dbToNepers);
    int i = 0;
    for (; i + 2 <= len; i += 2)
    {
        const Lanes c = keepWhere (compIn, Lanes::load4 (comp + 2 * i)), d = keepWhere (limIn, Lanes::load4 (lim + 2 * i));
        c.store4 (comp + 2 * i);
        d.store4 (lim + 2 * i);
        (negated (c + d) * toNepers).store4 (exponents + 2 * i);
    }
    for (; i < len; ++i)
    {
        const Lanes c = keepWhere (compIn, Lanes::load (comp + 2 * i)), d = keepWhere (limIn, Lanes::load (lim + 2 * i));
        c.store (comp + 2 * i);
        d.store (lim + 2 * i);
        (negated (c + d) * toNepers).store (exponents + 2 * i);
    }
}

/** One section's followers over a run of target pairs, linked at the
    targets and after the followers when `link`. */
void runFollowers (const float* targets, float* reductions, int len, Lanes& grState, Lanes& grSlowState,
                   const FollowerCoefficients& coefficients, Both autoRecovery, bool link) noexcept
{
    // Local copies stay in registers; the stores below could otherwise alias them.
    const auto c = coefficients;
    Lanes gr = grState, grSlow = grSlowState;
    auto run = [&] (auto step)
    {
        for (int i = 0; i < len; ++i)
        {
            Lanes target = Lanes::load (targets + 2 * i);
            if (link)
                target = linked (target);
            step (target);
            if (link)
                gr = linked (gr);
            gr.store (reductions + 2 * i);
        }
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

#if ORVANE_HAS_AVX2_PATHS && !defined(_WIN32)
// Only this function is built for AVX2; what it calls without inlining is
// the common copy, so nothing built here can reach a processor without it.
// (Not for Windows: MinGW's GCC cannot align a 32-byte spill on the stack
// there, so the Windows module keeps the common build of the core.)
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
    const Lanes floor = Lanes::splat (silenceFloor), half = Lanes::splat (0.5f);

    // The running state of both channels as lanes.
    Lanes hpOut = Lanes::of (st[0]->hpOut, st[1]->hpOut), hpIn = Lanes::of (st[0]->hpIn, st[1]->hpIn);
    Lanes compEnv = Lanes::of (st[0]->compEnv, st[1]->compEnv), limEnv = Lanes::of (st[0]->limEnv, st[1]->limEnv);
    Lanes compGr = Lanes::of (st[0]->compGr, st[1]->compGr), limGr = Lanes::of (st[0]->limGr, st[1]->limGr);
    Lanes compGrSlow = Lanes::of (st[0]->compGrSlow, st[1]->compGrSlow), limGrSlow = Lanes::of (st[0]->limGrSlow, st[1]->limGrSlow);
    OutputState outState{ Lanes::of (st[0]->outEnv, st[1]->outEnv), Lanes::of (st[0]->lowBand, st[1]->lowBand),
                          Lanes::of (st[0]->dcLevel, st[1]->dcLevel) };
    MeterMaxima maxima;

    auto& b = coreBuffers;
    for (int start = 0; start < n; start += runLength)
    {
        const int len = juce::jmin (runLength, n - start);

        // Inputs and ramps. A non-finite input enters as silence; the side-
        // chain stays at the host rate, each of its samples keying
        // oversampleFactor processed samples. Without a second channel its
        // lane hears silence and is never kept.
        takeRampForBoth (powerMix, b.power, len);
        if (numCh == 2)
        {
            takeRampPairs (st[0]->makeupGain, st[1]->makeupGain, b.makeup, len);
            takeRampPairs (st[0]->channelMix, st[1]->channelMix, b.mix, len);
        }
        else
        {
            takeRamp (st[0]->makeupGain, b.makeup, len, 2);
            takeRamp (st[0]->channelMix, b.mix, len, 2);
            for (int i = 0; i < len; ++i)
                b.makeup[2 * i + 1] = b.mix[2 * i + 1] = 0.0f;
        }
        // The make-up reaches the limiter and the output only while the
        // compressor is in; otherwise it is exactly 1.
        for (int c = 0; c < numCh; ++c)
            if (!setup.compIn[c])
                for (int i = 0; i < len; ++i)
                    b.makeup[2 * i + c] = 1.0f;
        for (int i = 0; i < CoreBuffers::wholeEights (len); ++i)
            b.wetMix[i] = b.power[i] * b.mix[i];

        interleaveFinite (samples[0] + start, numCh == 2 ? samples[1] + start : nullptr, b.dry, len);
        if (external)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < len; ++i)
                    b.detector[2 * i + c] = c < numCh ? keys[c].at ((start + i) / oversampleFactor + chunkStart) : 0.0f;
        }
        else
            std::copy (b.dry, b.dry + 2 * len, b.detector);

        // Compressor detector: optional high-pass, then the peak envelope.
        for (int i = 0; i < len; ++i)
        {
            const Lanes d = Lanes::load (b.detector + 2 * i);
            Lanes s = d;
            if (setup.highPassOn == Both::all)
                s = highPassStep (hpOut, hpIn, d, setup.hpCoef);
            else if (setup.highPassOn == Both::mixed)
                s = highPassStep (hpOut, hpIn, d, setup.hpCoef, setup.highPass);
            else
                hpIn = d; // hpOut stays 0
            compEnv = envelopeStep (compEnv, absOf (s), setup.detectorPoles);
            (compEnv + floor).store (b.compTarget + 2 * i);
        }
        if (setup.highPassOn == Both::none)
            hpOut = Lanes::splat (0.0f);
        if (anyCompIn)
            Math::log (b.compTarget, 2 * len);
        targetsFromLogs (b.compTarget, len, setup.compIn, setup.compThrDb, setup.compressorComputer);
        runFollowers (b.compTarget, b.compGr, len, compGr, compGrSlow, setup.compFollower, setup.compAuto, link);

        // Limiter detector: it sees what the compressor (by its follower,
        // in or out) and, with the compressor in, the make-up leave.
        for (int i = 0; i < CoreBuffers::wholeEights (len); ++i)
            b.compGain[i] = -b.compGr[i] * dbToNepers;
        Math::exp (b.compGain, 2 * len);
        for (int i = 0; i < CoreBuffers::wholeEights (len); ++i)
            b.limTarget[i] = std::abs (b.detector[i]) * b.compGain[i] * b.makeup[i];
        for (int i = 0; i < 2 * len; i += 2)
        {
            limEnv = envelopeStep (limEnv, Lanes::load (b.limTarget + i), setup.detectorPoles);
            (limEnv + floor).store (b.limTarget + i);
        }
        if (anyLimIn)
            Math::log (b.limTarget, 2 * len);
        targetsFromLogs (b.limTarget, len, setup.limIn, setup.limThrDb, LimiterComputer{});
        runFollowers (b.limTarget, b.limGr, len, limGr, limGrSlow, setup.limFollower, setup.limAuto, link);

        // A section switched out keeps its follower running but counts for
        // nothing from here on.
        gateReductions (b.compGr, b.limGr, b.reductionGain, len, setup.compInTwice, setup.limInTwice);
        Math::exp (b.reductionGain, 2 * len);

        // Output stage and meters.
        const OutputRun run{ b.dry,     b.reductionGain, b.compGr,  b.limGr,    b.makeup,
                             b.wetMix,  b.envelope,      b.lowBand, b.dcBefore, b.out };
        outputRun (outState, setup.out, run, len);
        if (powerOn)
        {
            int i = 0;
            for (; i + 4 <= 2 * len; i += 4)
                maxima.take (Lanes::load4 (b.compGr + i), Lanes::load4 (b.limGr + i), Lanes::load4 (b.mix + i), half);
            if (i < 2 * len)
                maxima.take (Lanes::load (b.compGr + i), Lanes::load (b.limGr + i), Lanes::load (b.mix + i), half);
        }
        deinterleave (b.out, samples[0] + start, numCh == 2 ? samples[1] + start : nullptr, len);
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
    keep (&ChannelState::compEnv, compEnv);
    keep (&ChannelState::limEnv, limEnv);
    keep (&ChannelState::compGr, compGr);
    keep (&ChannelState::limGr, limGr);
    keep (&ChannelState::compGrSlow, compGrSlow);
    keep (&ChannelState::limGrSlow, limGrSlow);
    keep (&ChannelState::outEnv, outState.outEnv);
    keep (&ChannelState::lowBand, outState.lowBand);
    keep (&ChannelState::dcLevel, outState.dcLevel);

    maxima.foldPairs();
    MeterMaxima::publish (grReadings[0], maxima.total.lane0(), maxima.comp.lane0(), maxima.lim.lane0());
    if (numCh == 2)
        MeterMaxima::publish (grReadings[1], maxima.total.lane1(), maxima.comp.lane1(), maxima.lim.lane1());
    else
        MeterMaxima::publish (grReadings[1], 0.0f, 0.0f, 0.0f);
    meterSerial.fetch_add (1, std::memory_order_relaxed);
}
