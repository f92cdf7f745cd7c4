// The signal path one sample at a time: prepare, the host block in chunks
// through the 2x oversampler, then per sample the compressor, the limiter,
// the output stage and the meters, channel 0 before channel 1.
#include "tests/golden/GoldenReference.h"

#include <algorithm>
#include <cmath>

namespace golden
{
namespace
{
// ln 10 / 20 and 20 / ln 10, as the design writes them.
constexpr float dbToNepers = 0.11512925f;
constexpr float dbPerNeper = 8.685889f;

// The three tables of recovery times and ratios, as 32-bit floats.
float compRecSeconds (int i)
{
    static constexpr float t[] = { 0.1f, 0.4f, 0.8f, 1.5f };
    return t[i];
}
float limRecSeconds (int i)
{
    static constexpr float t[] = { 0.05f, 0.1f, 0.2f, 0.8f };
    return t[i];
}
float ratioOf (int i)
{
    static constexpr float r[] = { 1.5f, 2.0f, 3.0f, 4.0f, 6.0f };
    return r[i];
}

/** exp(-1 / (T * rate)), in double, kept as float. */
float coefficient (double seconds, double rate) { return (float) std::exp (-1.0 / (seconds * rate)); }

/** exp(-2 pi f / rate) with 2 pi f given as a constant, in double. */
float corner (double twoPiF, double rate) { return (float) std::exp (-twoPiF / rate); }

/** (1 - k) t + k s. */
float onePole (float s, float t, float k) { return (1.0f - k) * t + k * s; }

// Each gain step is 2 dB, and a raw value between steps is rounded first: step 5 is 10 dB, a
// factor of about 3.16.
float makeupTarget (float gainRaw) { return std::exp (2.0f * (float) juce::roundToInt (gainRaw) * dbToNepers); }

/** A sample as it enters the signal path: non-finite as silence, the rest
    held within +-1000 (+60 dBFS). */
float entering (float x) { return std::isfinite (x) ? std::min (std::max (x, -1000.0f), 1000.0f) : 0.0f; }

/** Follower toward target with attack or release, and the auto recovery's
    slow follower beside it. */
void follow (float& gr, float& grSlow, float target, float attack, float release, bool isAuto, float slowAttack, float slowRelease)
{
    // Reductions are positive dB, so a target above gr means more reduction and takes the attack.
    // A coefficient near 1 keeps most of the old value and moves slowly.
    gr = onePole (gr, target, target > gr ? attack : release);
    if (isAuto)
    {
        grSlow = onePole (grSlow, target, target > grSlow ? slowAttack : slowRelease);
        // The larger value is stored back into gr, so the fast follower never falls below the slow
        // one, and after a long reduction the recovery goes at the slow one's pace. Fixed
        // recoveries clear the slow follower, so an auto recovery chosen later builds up from
        // zero.
        gr = std::max (grSlow, gr);
    }
    else
        grSlow = 0.0f;
}

/** Recovery choice r: its release coefficient, the slow follower's and
    whether it is an auto recovery ("a1" = 4, "a2" = 5). */
void recovery (int r, float (*fixedSeconds) (int), double rate, float& release, float& slowRelease, bool& isAuto)
{
    // Choices 0 to 3 index the section's own table, with negative values held at 0. The auto
    // choices use 0.1 s or 0.05 s here and 2 s or 5 s for the slow follower, whose coefficient is
    // computed for fixed choices too but not used by them.
    release = r <= 3 ? coefficient ((double) fixedSeconds (std::max (r, 0)), rate) : coefficient (r == 4 ? 0.1 : 0.05, rate);
    slowRelease = coefficient (r == 5 ? 5.0 : 2.0, rate);
    isAuto = r > 3;
}
} // namespace

// Turns raw control values into thresholds in dBFS and per-sample coefficients. It depends on
// processRate, so prepare must have run. Limiter step 11 gives 11 + 4 - 18 = -3 dB, compressor
// step 7 gives 14 - 20 - 18 = -24 dB, and ratio index 2 (3:1) gives a slope of 0.667.
Reference::Settings Reference::settingsOf (const ChannelControls& c) const
{
    Settings s{};
    s.limIn = c.limIn > 0.5f;
    s.compIn = c.compIn > 0.5f;
    s.limThrDb = (float) (juce::roundToInt (c.limThr) + 4 - 18);
    s.compThrDb = (float) (2 * juce::roundToInt (c.compThr) - 20 - 18);
    s.slope = 1.0f - 1.0f / ratioOf (juce::jlimit (0, 4, juce::roundToInt (c.ratio)));
    s.limAttack = coefficient (c.limFast > 0.5f ? 0.002 : 0.004, processRate);
    s.compAttack = coefficient (c.compFast > 0.5f ? 0.003 : 0.006, processRate);
    s.compHighPass = c.compFast < 0.5f;
    recovery (juce::roundToInt (c.limRec), limRecSeconds, processRate, s.limRelease, s.limSlowRelease, s.limAuto);
    recovery (juce::roundToInt (c.compRec), compRecSeconds, processRate, s.compRelease, s.compSlowRelease, s.compAuto);
    return s;
}

void Reference::prepare (double hostRate, int maxBlock, const Controls& controls)
{
    // At least 1, because process advances by this step and a step of 0 would never reach the end
    // of the block.
    const int spb = std::max (maxBlock, 1);
    chunkSize = spb;
    // Host rates up to 100 kHz run at double rate, so 96 kHz is processed at 192 kHz, while a 192
    // kHz host stays as it is. The oversampler's second argument is a power of two: 1 means 2x.
    if (hostRate <= 100000.0)
    {
        oversampleFactor = 2;
        oversampler = std::make_unique<juce::dsp::Oversampling<float>> (2, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                                                        true, true);
        oversampler->initProcessing ((size_t) spb);
    }
    else
    {
        oversampleFactor = 1;
        oversampler.reset();
    }
    processRate = oversampleFactor * hostRate;

    for (int c = 0; c < 2; ++c)
    {
        const auto& raw = controls.channel[c];
        auto& st = state[c];
        st.hpOut = st.hpIn = st.compEnv = st.limEnv = st.compGr = st.limGr = st.compGrSlow = st.limGrSlow = 0.0f;
        st.dcLevel = st.lowBand = st.outEnv = 0.0f;
        st.makeupGain.reset (processRate, 0.03);
        // The smoothers start at their targets, so the first block begins with the current
        // controls and no fade. Only later changes ramp, over 30 ms for the make-up and 20 ms for
        // the switches.
        st.makeupGain.setCurrentAndTargetValue (makeupTarget (raw.gain));
        st.channelMix.reset (processRate, 0.02);
        st.channelMix.setCurrentAndTargetValue (raw.bypass > 0.5f ? 0.0f : 1.0f);
        st.compSection.reset (processRate, 0.02);
        st.compSection.setCurrentAndTargetValue (raw.compIn > 0.5f ? 1.0f : 0.0f);
        st.limSection.reset (processRate, 0.02);
        st.limSection.setCurrentAndTargetValue (raw.limIn > 0.5f ? 1.0f : 0.0f);
        readings[c] = {};
    }
    powerMix.reset (processRate, 0.02);
    powerMix.setCurrentAndTargetValue (controls.power > 0.5f ? 1.0f : 0.0f);
}

void Reference::process (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain, const Controls& controls)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = main.getNumSamples();
    if (n == 0 || main.getNumChannels() == 0 || chunkSize < 1)
        return;
    juce::dsp::AudioBlock<float> whole (main);
    // The oversampler is prepared for chunkSize samples at most, so a longer block is split: 1200
    // samples with a chunk of 512 run as 512, 512 and 176. Each chunk refers to main's own
    // samples, so the result is written in place.
    for (int start = 0; start < n; start += chunkSize)
    {
        auto chunk = whole.getSubBlock ((size_t) start, (size_t) std::min (chunkSize, n - start));
        // The main input is held in range before the oversampler, which
        // would otherwise spread one wild sample over its whole kernel.
        for (size_t c = 0; c < chunk.getNumChannels(); ++c)
            for (size_t i = 0; i < chunk.getNumSamples(); ++i)
                chunk.setSample ((int) c, (int) i, entering (chunk.getSample ((int) c, (int) i)));
        if (oversampler != nullptr)
        {
            // The core overwrites the oversampler's own upsampled block, which processSamplesDown
            // then filters back into the chunk. The side chain is not upsampled; start tells the
            // core where the chunk begins in it.
            core (oversampler->processSamplesUp (chunk), sidechain, start, controls);
            oversampler->processSamplesDown (chunk);
        }
        else
            core (chunk, sidechain, start, controls);
    }
}

void Reference::core (juce::dsp::AudioBlock<float> block, const juce::AudioBuffer<float>* sidechain, int chunkStart,
                      const Controls& controls)
{
    const int numCh = (int) std::min<size_t> (2, block.getNumChannels());
    const int n = (int) block.getNumSamples();
    const bool link = controls.stereo > 0.5f && numCh == 2;
    const bool external = controls.external > 0.5f;
    const bool powerOn = controls.power > 0.5f;
    powerMix.setTargetValue (powerOn ? 1.0f : 0.0f);

    // The detectors rise in 0.2 ms and fall in 20 ms. The constants below are 2 pi times 100 Hz
    // for the detector's high pass, 150 Hz for the low band and 5 Hz for the DC tracker.
    const float detAttack = coefficient (0.0002, processRate), detRelease = coefficient (0.02, processRate);
    const float slowAttack = coefficient (1.2, processRate);
    const float hpCoef = corner (628.3185307179587, processRate);
    const float lowCoef = corner (942.4777960769379, processRate), dcCoef = corner (31.41592653589793, processRate);
    const float outEnvRelease = coefficient (0.05, processRate);

    Settings set[2]{};
    for (int c = 0; c < numCh; ++c)
    {
        const auto& raw = controls.channel[c];
        set[c] = settingsOf (raw);
        state[c].makeupGain.setTargetValue (makeupTarget (raw.gain));
        state[c].channelMix.setTargetValue (raw.bypass > 0.5f ? 0.0f : 1.0f);
        state[c].compSection.setTargetValue (set[c].compIn ? 1.0f : 0.0f);
        state[c].limSection.setTargetValue (set[c].limIn ? 1.0f : 0.0f);
    }
    Reading maxima[2]{};

    auto key = [sidechain] (int channel, int k)
    {
        // A missing or too short side chain counts as silence, and a mono one keys both channels
        // through its last channel.
        if (sidechain == nullptr || sidechain->getNumChannels() < 1 || k >= sidechain->getNumSamples())
            return 0.0f;
        return entering (sidechain->getSample (std::min (channel, sidechain->getNumChannels() - 1), k));
    };

    // One section's followers, channel 0 and then channel 1. Linked, both
    // take the larger target, and then the larger reduction.
    auto followBoth = [&] (float (&target)[2], float Channel::*gr, float Channel::*grSlow, float Settings::*attack,
                           float Settings::*release, bool Settings::*isAuto, float Settings::*slowRelease)
    {
        if (link)
            target[0] = target[1] = std::max (target[0], target[1]);
        for (int c = 0; c < numCh; ++c)
            follow (state[c].*gr, state[c].*grSlow, target[c], set[c].*attack, set[c].*release, set[c].*isAuto, slowAttack,
                    set[c].*slowRelease);
        // Linked channels can still differ after following, since each keeps its own attack and
        // recovery settings, so the larger reduction is copied to both. The slow followers stay
        // separate.
        if (link)
            state[0].*gr = state[1].*gr = std::max (state[0].*gr, state[1].*gr);
    };

    for (int i = 0; i < n; ++i)
    {
        const float p = powerMix.getNextValue();
        float x[2]{}, d[2]{}, g[2]{}, m[2]{}, compShare[2]{}, limShare[2]{}, gc[2]{}, gl[2]{};
        for (int c = 0; c < numCh; ++c)
        {
            // Held in range again, because the upsampling filter can overshoot the limits its
            // input was held to.
            x[c] = d[c] = entering (block.getSample (c, i));
            g[c] = state[c].makeupGain.getNextValue();
            m[c] = state[c].channelMix.getNextValue();
            compShare[c] = state[c].compSection.getNextValue();
            limShare[c] = state[c].limSection.getNextValue();
            // The side chain runs at host rate, so at 2x each of its samples is used twice: i = 6
            // and 7 in a chunk starting at 512 both read sample 515.
            if (external)
                d[c] = key (c, i / oversampleFactor + chunkStart);
        }

        // Compressor detector and gain computer.
        for (int c = 0; c < numCh; ++c)
        {
            auto& st = state[c];
            float s = d[c];
            if (set[c].compHighPass)
                s = st.hpOut = hpCoef * (st.hpOut + d[c] - st.hpIn);
            else
                st.hpOut = 0.0f;
            // The last input is kept even while the high pass is out, so that switching it in
            // starts from the current signal and not from an old sample.
            st.hpIn = d[c];
            const float level = std::abs (s);
            st.compEnv = onePole (st.compEnv, level, level > st.compEnv ? detAttack : detRelease);
            if (set[c].compIn)
            {
                // The small offset keeps the logarithm finite: silence reads as about -240 dB. The
                // detector runs while the section is out as well, but the target then stays 0 and
                // the reduction releases.
                const float u = dbPerNeper * std::log (st.compEnv + 1e-12f) - set[c].compThrDb;
                // The soft knee spans 10 dB around the threshold. At u = 5 both formulas give 5
                // times the slope, so they meet without a step; at the threshold itself the curve
                // already asks for 1.25 times the slope.
                if (2.0f * u >= 10.0f)
                    gc[c] = set[c].slope * u;
                else if (2.0f * u > -10.0f)
                    gc[c] = set[c].slope * ((u + 5.0f) * (u + 5.0f)) / 20.0f;
            }
        }
        followBoth (gc, &Channel::compGr, &Channel::compGrSlow, &Settings::compAttack, &Settings::compRelease, &Settings::compAuto,
                    &Settings::compSlowRelease);

        // The make-up while the compressor is in, exactly 1 while it is out,
        // a straight line while it switches.
        float makeup[2]{};
        for (int c = 0; c < numCh; ++c)
            makeup[c] = compShare[c] == 1.0f ? g[c] : 1.0f + (g[c] - 1.0f) * compShare[c];

        // Limiter detector (after the compressor's gain and the make-up) and gain computer.
        for (int c = 0; c < numCh; ++c)
        {
            auto& st = state[c];
            // The limiter listens to the key signal, not the main input, and takes the compressor
            // reduction just updated for this sample, so the compressor must have run for both
            // channels first.
            const float v = std::abs (d[c]) * std::exp (-st.compGr * dbToNepers) * makeup[c];
            st.limEnv = onePole (st.limEnv, v, v > st.limEnv ? detAttack : detRelease);
            if (set[c].limIn)
            {
                const float u = dbPerNeper * std::log (st.limEnv + 1e-12f) - set[c].limThrDb;
                // The same shape with a knee only 1 dB wide and a fixed slope of 0.995, that is
                // 200:1. At u = 0.5 both formulas give 0.4975 dB.
                if (u >= 0.5f)
                    gl[c] = 0.995f * u;
                else if (u > -0.5f)
                    gl[c] = 0.995f * 0.5f * ((u + 0.5f) * (u + 0.5f));
            }
        }
        followBoth (gl, &Channel::limGr, &Channel::limGrSlow, &Settings::limAttack, &Settings::limRelease, &Settings::limAuto,
                    &Settings::limSlowRelease);

        // Output stage and meters.
        for (int c = 0; c < numCh; ++c)
        {
            auto& st = state[c];
            const float C = st.compGr * compShare[c], D = st.limGr * limShare[c];
            float y = x[c] * std::exp (-(C + D) * dbToNepers);
            const float level = std::abs (y);
            // The envelope rises at once and falls over 50 ms, so it is never below the current
            // level and J stays within -1 ... 1.
            st.outEnv = level > st.outEnv ? level : onePole (st.outEnv, level, outEnvRelease);
            // The added distortion grows with the reduction, each section counting up to 24 dB: 10
            // dB of compression alone gives 0.0034. Without reduction a is 0 and the sample stays
            // as it is.
            const float a = 0.00034f * std::min (C, 24.0f) + 0.00072f * std::min (D, 24.0f);
            if (a > 0.0f && st.outEnv > 1e-9f)
            {
                const float J = y / st.outEnv;
                const float K = 0.8f * (J * J * J) + 0.6f * (J * J);
                y = y + a * st.outEnv * K;
            }
            y = y * makeup[c];
            st.lowBand = lowCoef * st.lowBand + (1.0f - lowCoef) * y;
            const float z = y + st.lowBand * (0.0022f * st.lowBand * st.lowBand) * 8.0f;
            // Crossfades from the input to the processed sample: with power or channel mix at 0
            // the output is exactly x. The DC level subtracted comes from earlier samples, as it
            // is updated only afterwards.
            block.setSample (c, i, x[c] + (z - st.dcLevel - x[c]) * (p * m[c]));
            st.dcLevel = (1.0f - dcCoef) * z + dcCoef * st.dcLevel;

            if (powerOn)
            {
                // A bypassed channel shows no total reduction, while its compressor and limiter
                // readings go on. With power off the maxima stay at 0.
                maxima[c].total = std::max (maxima[c].total, m[c] > 0.5f ? C + D : 0.0f);
                maxima[c].comp = std::max (maxima[c].comp, C);
                maxima[c].lim = std::max (maxima[c].lim, D);
            }
        }
    }
    // Replaced on each call, so after a block split into chunks the readings hold the last chunk's
    // peaks. With one channel the second reading is cleared.
    readings[0] = maxima[0];
    readings[1] = numCh == 2 ? maxima[1] : Reading{};
}
} // namespace golden
