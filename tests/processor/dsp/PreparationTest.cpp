// Whether the unit oversamples, what latency it reports, and the fresh start
// every preparation gives.
#include "tests/processor/dsp/DspRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dsptest;

namespace
{
struct RateCase
{
    // Host rate in Hz, and the oversampling factor expected for it.
    double rate;
    int factor;
};

class Preparation : public ::testing::TestWithParam<RateCase>
{
};

// Takes the expected latency from a JUCE oversampler built here instead of from a fixed number.
// The second argument is an exponent, so 1 means one halving stage, 2x. The last argument asks for
// a whole-sample delay, so the rounding only converts the type. If the processor's filter type or
// quality changes, this reference must change with it.
int oversamplerLatency()
{
    juce::dsp::Oversampling<float> reference (2, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true);
    reference.initProcessing (512);
    return juce::roundToInt (reference.getLatencyInSamples());
}
} // namespace

TEST_P (Preparation, OversamplesUpTo100kHzAndReportsItsLatency)
{
    const auto c = GetParam();
    Rig rig;
    rig.prepare (c.rate, 512);
    EXPECT_EQ (rig->getOversampleFactor(), c.factor);
    EXPECT_EQ (rig->getProcessRate(), c.factor * c.rate);
    // The chunk size stays at the prepared 512 for both factors: it is not scaled by oversampling.
    EXPECT_EQ (rig->getChunkSize(), 512);
    if (c.factor == 2)
    {
        EXPECT_GT (rig->getLatencySamples(), 0);
        EXPECT_EQ (rig->getLatencySamples(), oversamplerLatency());
    }
    else
    {
        EXPECT_EQ (rig->getLatencySamples(), 0);
    }
}

// 100000 and 100001 pin the limit as inclusive. 1 Hz and 10 MHz are extreme but still used as
// given, giving process rates of 2 Hz and 10 MHz.
INSTANTIATE_TEST_SUITE_P (Rates, Preparation,
                          ::testing::Values (RateCase{ 44100.0, 2 }, RateCase{ 48000.0, 2 }, RateCase{ 96000.0, 2 },
                                             RateCase{ 100000.0, 2 }, RateCase{ 100001.0, 1 }, RateCase{ 176400.0, 1 },
                                             RateCase{ 192000.0, 1 }, RateCase{ 1.0, 2 }, RateCase{ 1.0e6, 1 }, RateCase{ 10.0e6, 1 }));

TEST (PreparationEdges, RatesNoHostCanMeanRunAs48kHz)
{
    // The last value, 10000010 Hz, lies just past the highest rate the table above accepts. The
    // fallback is 48 kHz, which is oversampled, hence the 96000 below.
    for (double rate : { -48000.0, 0.0, -0.0, std::nan (""), HUGE_VAL, -HUGE_VAL, 1.0e300, 10.0e6 * 1.000001 })
    {
        Rig rig;
        rig.prepare (rate, 512);
        EXPECT_EQ (rig->getProcessRate(), 96000.0) << rate;
        EXPECT_EQ (rig->getLatencySamples(), oversamplerLatency()) << rate;
    }
}

TEST (PreparationEdges, BlockSizeZeroMeansOne)
{
    Rig rig;
    rig.prepare (48000.0, 0);
    EXPECT_EQ (rig->getChunkSize(), 1);

    // And a block of many samples is still processed, one sample per chunk.
    juce::AudioBuffer<float> buffer (4, 16);
    buffer.clear();
    juce::MidiBuffer midi;
    // The counter goes up once per chunk, so only its difference shows how many chunks the block
    // was cut into: 16 samples at one each.
    const int before = rig->meterSerial.load();
    rig->processBlock (buffer, midi);
    EXPECT_EQ (rig->meterSerial.load() - before, 16);
}

TEST (PreparationEdges, PreparingAgainStartsFromSilenceWithNoRampRunning)
{
    Rig rig;
    rig.prepare (48000.0, 256);
    const int latency = rig->getLatencySamples();

    // Run the unit hard, then change controls that ramp, then prepare again.
    rig.set ("compThr_1", 0);
    rig.coreConstant (2, 0.9f, 0.2);
    rig.set ("gain_1", 10);
    rig.set ("bypass_2", 1);
    rig.set ("power", 0);
    // One millisecond is too short for the mix ramp to finish. The assertion after it proves a
    // ramp really is running, without which the checks below would show nothing.
    rig.coreConstant (2, 0.9f, 0.001);
    ASSERT_TRUE (rig.state (1).channelMix.isSmoothing());

    rig.prepare (48000.0, 256);
    EXPECT_EQ (rig->getLatencySamples(), latency);
    for (int c = 0; c < 2; ++c)
    {
        const auto& st = rig.state (c);
        for (float v : { st.compEnv, st.limEnv, st.compGr, st.limGr, st.compGrSlow, st.limGrSlow, st.hpIn, st.hpOut, st.dcLevel, st.lowBand,
                         st.outEnv })
            EXPECT_EQ (v, 0.0f) << "channel " << c;
        EXPECT_FALSE (st.makeupGain.isSmoothing());
        EXPECT_FALSE (st.channelMix.isSmoothing());
        EXPECT_EQ (rig->grReadings[(size_t) c].total.load(), 0.0f);
    }
    // Smoothers land on the current control settings, not on defaults: gain step 10 is 20 dB, a
    // linear 10. Channel 2 is bypassed with the power off, so its mix rests at 0.
    EXPECT_NEAR (rig.state (0).makeupGain.getCurrentValue(), 10.0f, 1e-4f);
    EXPECT_EQ (rig.state (1).channelMix.getCurrentValue(), 0.0f);
    EXPECT_EQ (rig->getTailLengthSeconds(), 0.0);
}
