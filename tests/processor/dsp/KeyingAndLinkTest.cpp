// Stereo link and external keying of the detectors.
#include "tests/processor/dsp/EngineRig.h"

#include <gtest/gtest.h>

using namespace dsptest;

namespace
{
// Compressor 6:1 at -24 dBFS: a steady -9 dBFS settles at 12.5 dB.
constexpr float loud = 0.35481339f; // -9 dBFS
// The input is 15 dB over the threshold and 6:1 lets a sixth of that through: 15 * (1 - 1/6) =
// 12.5.
constexpr float settled = 12.5f;

void compressorSixToOne (EngineRig& rig)
{
    neutral (rig);
    rig.setBoth ("compIn", 1);
    rig.setBoth ("compThr", 7);
    rig.setBoth ("ratio", 4);
}

struct LinkCase
{
    const char* what;
    int stereo, channels;
    float otherComp; // channel 1's settled compressor reduction
};

class StereoLink : public ::testing::TestWithParam<LinkCase>
{
};
} // namespace

// Channel 0 holds a constant at -9 dBFS and the other is silent, so whatever reduction channel 1
// shows came through the link. State 1 is read even when the block has one channel, and must then
// rest at zero.
TEST_P (StereoLink, SignalInChannelOneOnly)
{
    const auto c = GetParam();
    EngineRig rig;
    compressorSixToOne (rig);
    rig.setBoth ("limIn", 1);
    rig.setBoth ("limThr", 0); // -14 dBFS
    rig.setBoth ("gain", 10);  // 20 dB make-up drives the limiter: -9 - 12.5 + 20 = -1.5 dBFS
    rig.set ("stereo", (float) c.stereo);
    rig.prepare (48000.0, 512);

    juce::AudioBuffer<float> block (c.channels, 256);
    // 400 blocks of 256 are 102400 samples, a little over a second at 96 kHz, for both followers
    // to settle. The core works in place, so the input is written afresh each time.
    for (int k = 0; k < 400; ++k)
    {
        block.clear();
        juce::FloatVectorOperations::fill (block.getWritePointer (0), loud, 256);
        rig.core (block);
    }
    // The limiter reduces by 0.995 dB per dB over its -14 dBFS threshold: 12.5 dB over gives
    // 12.4375 dB.
    const float limExpected = 0.995f * (-1.5f + 14.0f);
    EXPECT_NEAR (rig.state (0).compGr, settled, 0.01f) << c.what;
    EXPECT_NEAR (rig.state (0).limGr, limExpected, 0.02f) << c.what;
    EXPECT_NEAR (rig.state (1).compGr, c.otherComp, 0.01f) << c.what;
    EXPECT_NEAR (rig.state (1).limGr, c.otherComp > 0.0f ? limExpected : 0.0f, 0.02f) << c.what;
    // Linked channels must agree to the bit; a tolerance would let two separately computed
    // reductions pass.
    if (c.stereo == 1 && c.channels == 2)
    {
        EXPECT_EQ (rig.state (0).compGr, rig.state (1).compGr);
        EXPECT_EQ (rig.state (0).limGr, rig.state (1).limGr);
    }
    EXPECT_NEAR (rig->grReadings[1].total.load(), c.otherComp > 0.0f ? settled + limExpected : 0.0f, 0.05f) << c.what;
}

INSTANTIATE_TEST_SUITE_P (Table, StereoLink,
                          ::testing::Values (LinkCase{ "linked: both channels take the larger reduction", 1, 2, settled },
                                             LinkCase{ "unlinked: the silent channel stays at 0 dB", 0, 2, 0.0f },
                                             LinkCase{ "a one-channel block never links", 1, 1, 0.0f }));

namespace
{
struct KeyCase
{
    const char* what;
    int scChannels; // -1: no side-chain at all
    float sc0, sc1; // side-chain levels per channel
    int scLength;   // side-chain samples
    int chunkStart; // host-rate index of the chunk within the side-chain
    float gr0, gr1; // settled compressor reductions
};

class ExternalKey : public ::testing::TestWithParam<KeyCase>
{
};
} // namespace

TEST_P (ExternalKey, DetectorsFollowTheSideChain)
{
    const auto c = GetParam();
    EngineRig rig;
    compressorSixToOne (rig);
    rig.set ("external", 1);
    rig.prepare (48000.0, 512);

    // A count of -1 is no valid size, so it becomes 0 here; the call below then passes nullptr,
    // which keeps a missing bus apart from a buffer that has no channels.
    juce::AudioBuffer<float> sc (juce::jmax (c.scChannels, 0), c.scLength);
    if (c.scChannels > 0)
        juce::FloatVectorOperations::fill (sc.getWritePointer (0), c.sc0, c.scLength);
    if (c.scChannels > 1)
        juce::FloatVectorOperations::fill (sc.getWritePointer (1), c.sc1, c.scLength);

    // The main input is loud on both channels: keyed, only the side-chain counts.
    rig.coreConstant (2, loud, 0.5, c.scChannels < 0 ? nullptr : &sc, c.chunkStart);
    EXPECT_NEAR (rig.state (0).compGr, c.gr0, 0.01f) << c.what;
    EXPECT_NEAR (rig.state (1).compGr, c.gr1, 0.01f) << c.what;
}

// The two length cases sit either side of the end: a start at 100 is already past 64 samples,
// while 128 host samples from 896 end exactly at 1024.
INSTANTIATE_TEST_SUITE_P (Table, ExternalKey,
                          ::testing::Values (KeyCase{ "mono side-chain keys both", 1, loud, 0.0f, 1024, 0, settled, settled },
                                             KeyCase{ "stereo: channel 2 keys channel 2", 2, 0.0f, loud, 1024, 0, 0.0f, settled },
                                             KeyCase{ "stereo: channel 1 keys channel 1", 2, loud, 0.0f, 1024, 0, settled, 0.0f },
                                             KeyCase{ "no side-chain bus: silence", -1, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f },
                                             KeyCase{ "side-chain without channels: silence", 0, 0.0f, 0.0f, 1024, 0, 0.0f, 0.0f },
                                             KeyCase{ "side-chain shorter than the chunk: silence", 2, loud, loud, 64, 100, 0.0f, 0.0f },
                                             KeyCase{ "last side-chain sample still keys", 2, loud, loud, 1024, 896, settled, settled }));

// The main block is silent, so the envelope can rise from the key alone. The chunk starts at
// side-chain index 3, so the loud sample is held for two processed samples at 48 kHz and one at
// 192 kHz; the rest of the four see silence.
TEST (ExternalKey, EachSideChainSampleKeysOversampleFactorProcessedSamples)
{
    for (double rate : { 48000.0, 192000.0 })
    {
        EngineRig rig;
        compressorSixToOne (rig);
        rig.set ("external", 1);
        rig.prepare (rate, 512);
        const double processRate = rig->getProcessRate();
        const int factor = rig->getOversampleFactor();

        // One loud side-chain sample, then silence; four processed samples.
        juce::AudioBuffer<float> sc (1, 8);
        sc.clear();
        sc.setSample (0, 3, 0.5f);
        juce::AudioBuffer<float> block (1, 4);
        block.clear();
        rig.core (block, &sc, 3);

        // One-pole coefficients for 0.2 ms up and 20 ms down; at 96 kHz that is 19.2 and 1920
        // samples, or about 0.949 and 0.9995.
        const float attack = (float) std::exp (-1.0 / (0.0002 * processRate));
        const float release = (float) std::exp (-1.0 / (0.02 * processRate));
        float env = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            const float key = i < factor ? 0.5f : 0.0f;
            // Attack applies while the key is above the envelope, release otherwise. At 96 kHz env
            // goes from 0 to 0.0254 and 0.0495 over the two loud samples, then sinks slowly.
            env = key > env ? (1.0f - attack) * key + attack * env : (1.0f - release) * key + release * env;
        }
        EXPECT_NEAR (rig.state (0).compEnv, env, 1e-6f) << rate;
    }
}

TEST (StereoLink, LimiterOfAChannelWithItsCompressorOutIsScaledByTheLinkedReduction)
{
    // Both channels at -1 dBFS; channel 1 compresses 1.5:1 from -24 dBFS
    // (7.67 dB), channel 2's compressor is out. Both limiters at -14 dBFS.
    const float compressed = (-1.0f + 24.0f) / 3.0f;
    for (int stereo : { 1, 0 })
    {
        EngineRig rig;
        neutral (rig);
        rig.set ("stereo", (float) stereo);
        rig.set ("compIn_1", 1);
        rig.setBoth ("compThr", 7);
        rig.setBoth ("ratio", 0);
        rig.setBoth ("limIn", 1);
        rig.setBoth ("limThr", 0);
        rig.prepare (48000.0, 512);
        rig.coreConstant (2, dbToGain (-1.0), 1.0);

        // The limiter sees the level after the compressor: -1 - 7.67 + 14 = 5.33 dB over gives
        // 5.31 dB, against 12.94 dB for the full 13 dB. Linked, channel 2 must show the smaller
        // figure although its own compressor is out.
        const float scaled = 0.995f * (-1.0f - compressed + 14.0f);
        const float unscaled = 0.995f * (-1.0f + 14.0f);
        EXPECT_NEAR (rig.state (0).limGr, scaled, 0.02f) << "stereo " << stereo;
        EXPECT_NEAR (rig.state (1).limGr, stereo == 1 ? scaled : unscaled, 0.02f) << "stereo " << stereo;
        EXPECT_NEAR (rig.state (1).compGr, stereo == 1 ? compressed : 0.0f, 0.02f) << "stereo " << stereo;
    }
}
