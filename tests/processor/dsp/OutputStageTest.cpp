// The output stage: make-up gating, DC removal and the two harmonic terms.
#include "tests/processor/dsp/EngineRig.h"

#include <gtest/gtest.h>

using namespace dsptest;

namespace
{
/** Runs a tone through the core and returns its output over the last
    `measureSeconds` (a whole number of periods), after at least `seconds`. */
std::vector<float> coreTone (EngineRig& rig, double freq, float amplitude, double seconds, double measureSeconds,
                             const juce::AudioBuffer<float>* sidechain = nullptr)
{
    const double rate = rig->getProcessRate();
    const int measured = (int) (measureSeconds * rate);
    const int total = ((int) ((seconds + measureSeconds) * rate) / 256 + 1) * 256;
    const auto tone = sine (freq, rate, total, amplitude);
    std::vector<float> out;
    juce::AudioBuffer<float> block (1, 256);
    for (int start = 0; start < total; start += 256)
    {
        block.copyFrom (0, 0, tone.data() + start, 256);
        rig.core (block, sidechain);
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + 256);
    }
    return std::vector<float> (out.end() - measured, out.end());
}

struct MakeupCase
{
    int compIn, limIn;
    double expectedGainDb;
};

class MakeupGain : public ::testing::TestWithParam<MakeupCase>
{
};
} // namespace

TEST_P (MakeupGain, AppliesOnlyWhileTheCompressorIsIn)
{
    const auto c = GetParam();
    EngineRig rig;
    neutral (rig);
    rig.setBoth ("compIn", (float) c.compIn);
    rig.setBoth ("limIn", (float) c.limIn);
    rig.setBoth ("compThr", 15); // +10 dBu: no compression at -30 dBFS
    rig.setBoth ("limThr", 11);  // +15 dBu: no limiting at -10 dBFS
    rig.setBoth ("gain", 10);    // 20 dB
    rig.prepare (48000.0, 512);

    const float amplitude = dbToGain (-30.0);
    const auto out = coreTone (rig, 1000.0, amplitude, 0.3, 0.1);
    const double level = amplitudeAt (out.data(), (int) out.size(), 1000.0, rig->getProcessRate());
    EXPECT_NEAR (gainToDb (level / amplitude), c.expectedGainDb, 0.05);
    EXPECT_EQ (rig.state (0).compGr, 0.0f);
    EXPECT_EQ (rig.state (0).limGr, 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Table, MakeupGain,
                          ::testing::Values (MakeupCase{ 1, 0, 20.0 }, MakeupCase{ 1, 1, 20.0 }, MakeupCase{ 0, 1, 0.0 },
                                             MakeupCase{ 0, 0, 0.0 }));

TEST (OutputStage, ACompressorSwitchedOutStopsReducingOnceItsFadeIsOver)
{
    // About 16 dB of compression on a 1 kHz tone, the limiter out; then the
    // compressor is switched out. Its follower still holds the reduction and
    // recovers slowly, but once the 20 ms fade is over none of it reaches
    // the output (which then has the tone at its own level, make-up 1).
    EngineRig rig;
    neutral (rig);
    rig.setBoth ("compIn", 1);
    rig.setBoth ("compThr", 0);
    rig.prepare (48000.0, 512);
    const double rate = rig->getProcessRate();
    const float amplitude = dbToGain (-6.0);
    const int period = (int) (rate / 1000.0), measured = 10 * period, fade = 20 * period;
    const int before = (int) (0.3 * rate) / period * period;
    const auto tone = sine (1000.0, rate, before + fade + measured, amplitude);

    juce::AudioBuffer<float> block (1, before);
    block.copyFrom (0, 0, tone.data(), before);
    rig.core (block);
    ASSERT_GT (rig.state (0).compGr, 10.0f);

    rig.setBoth ("compIn", 0);
    juce::AudioBuffer<float> fading (1, fade);
    fading.copyFrom (0, 0, tone.data() + before, fade);
    rig.core (fading);
    // Halfway through the fade, half the reduction in dB is still applied.
    const double halfway = amplitudeAt (fading.getReadPointer (0) + fade / 2 - 2 * period, 4 * period, 1000.0, rate);
    EXPECT_LT (gainToDb (halfway / amplitude), -3.0);

    juce::AudioBuffer<float> after (1, measured);
    after.copyFrom (0, 0, tone.data() + before + fade, measured);
    rig.core (after);
    EXPECT_GT (rig.state (0).compGr, 10.0f);
    const double level = amplitudeAt (after.getReadPointer (0), measured, 1000.0, rate);
    EXPECT_NEAR (gainToDb (level / amplitude), 0.0, 0.1);
}

TEST (OutputStage, ConstantInputDecaysWithTheFiveHertzConstant)
{
    EngineRig rig;
    neutral (rig);
    rig.prepare (48000.0, 512);
    const double rate = rig->getProcessRate();

    juce::AudioBuffer<float> block (1, 480); // 5 ms at 96 kHz
    std::vector<float> out;
    for (int k = 0; k < 200; ++k)
    {
        juce::FloatVectorOperations::fill (block.getWritePointer (0), 0.5f, 480);
        rig.core (block);
        out.push_back (block.getSample (0, 479));
    }
    // The wet signal carries 0.5 plus the low band's cubic term, 0.0176 / 8.
    const double wet = 0.5 + 0.0176 * 0.125;
    for (int k : { 1, 9, 19 })
    {
        const double t = (k + 1) * 480 / rate;
        EXPECT_NEAR (out[(size_t) k], wet * std::exp (-2.0 * juce::MathConstants<double>::pi * 5.0 * t), 2e-3) << t;
    }
    // In float the DC estimate stalls a little short of the input; what is left
    // after a second is below -80 dB.
    EXPECT_LT (std::abs (out.back()), 1e-4f);
}

TEST (OutputStage, LowBandCubicAddsAThirdHarmonicNear47dBDown)
{
    EngineRig rig;
    neutral (rig);
    rig.prepare (48000.0, 512);
    const double rate = rig->getProcessRate();
    const auto out = coreTone (rig, 30.0, 1.0f, 1.0, 1.0);
    const double fundamental = amplitudeAt (out.data(), (int) out.size(), 30.0, rate);
    const double third = amplitudeAt (out.data(), (int) out.size(), 90.0, rate);
    EXPECT_NEAR (fundamental, 1.0, 0.02);
    EXPECT_NEAR (gainToDb (third / fundamental), -47.5, 1.0);
}

TEST (OutputStage, FullColourAddsSecondAndThirdHarmonics)
{
    // Keyed by a very loud side-chain both sections reduce by far more than
    // 24 dB, so the colour amount is at its largest.
    EngineRig rig;
    neutral (rig);
    rig.set ("external", 1);
    rig.setBoth ("compIn", 1);
    rig.setBoth ("limIn", 1);
    rig.setBoth ("compThr", 0);
    rig.setBoth ("ratio", 0);
    rig.setBoth ("limThr", 0);
    rig.setBoth ("gain", 10);
    rig.prepare (48000.0, 512);

    juce::AudioBuffer<float> sc (1, 256);
    juce::FloatVectorOperations::fill (sc.getWritePointer (0), 1000.0f, 256);
    const double rate = rig->getProcessRate();
    const auto out = coreTone (rig, 1000.0, 0.5f, 0.5, 0.1, &sc);
    ASSERT_GT (rig.state (0).compGr, 24.0f);
    ASSERT_GT (rig.state (0).limGr, 24.0f);

    const double fundamental = amplitudeAt (out.data(), (int) out.size(), 1000.0, rate);
    EXPECT_NEAR (gainToDb (amplitudeAt (out.data(), (int) out.size(), 2000.0, rate) / fundamental), -42.0, 1.0);
    EXPECT_NEAR (gainToDb (amplitudeAt (out.data(), (int) out.size(), 3000.0, rate) / fundamental), -46.0, 1.0);
}
