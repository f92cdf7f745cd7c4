// What the processor publishes for the editor: gain-reduction readings,
// the call counter, and the side-chain level and activity.
#include "tests/processor/dsp/DspRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace dsptest;

namespace
{
void reducing (Rig& rig)
{
    neutral (rig);
    rig.setBoth ("compIn", 1);
    rig.setBoth ("limIn", 1);
    rig.setBoth ("compThr", 0);
    rig.setBoth ("limThr", 0);
    rig.setBoth ("gain", 10);
}

/** The reading the meters show: the channel's total reduction. */
float readingOf (Rig& rig, int ch) { return rig->grReadings[(size_t) ch].total.load(); }
} // namespace

TEST (Readings, PeakReductionOfTheCallAndTheCallCounter)
{
    Rig rig;
    reducing (rig);
    rig.prepare (48000.0, 512);
    const int before = rig->meterSerial.load();
    rig.coreConstant (2, 0.5f, 0.5);
    ASSERT_GT (rig.state (0).compGr, 1.0f);
    ASSERT_GT (rig.state (0).limGr, 1.0f);
    EXPECT_NEAR (readingOf (rig, 0), rig.state (0).compGr + rig.state (0).limGr, 1e-3f);
    EXPECT_EQ (rig->meterSerial.load() - before, (int) (0.5 * 96000 / 256) + 1);
}

TEST (Readings, TheLargestReductionWhereverInTheCallItFalls)
{
    // One call of 300 processed samples (runs of both channels, a short last
    // one) against 300 calls of one sample each, whose readings are each
    // sample's reduction: the long call reads the largest of them, channel
    // by channel, bit for bit.
    constexpr int length = 300;
    juce::AudioBuffer<float> signal (2, length);
    for (int i = 0; i < length; ++i)
    {
        signal.setSample (0, i, i % 97 == 40 ? 0.9f : 0.05f * std::sin (0.3f * (float) i));
        signal.setSample (1, i, i % 61 == 7 ? -0.95f : 0.02f);
    }
    Rig whole, single;
    for (Rig* rig : { &whole, &single })
    {
        reducing (*rig);
        rig->prepare (48000.0, 512);
    }
    juce::AudioBuffer<float> block (signal);
    whole.core (block);

    float largest[2] = {};
    juce::AudioBuffer<float> one (2, 1);
    for (int i = 0; i < length; ++i)
    {
        for (int c = 0; c < 2; ++c)
            one.setSample (c, 0, signal.getSample (c, i));
        single.core (one);
        for (int c = 0; c < 2; ++c)
            largest[c] = std::max (largest[c], readingOf (single, c));
    }
    EXPECT_NE (largest[0], largest[1]);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_GT (largest[c], 1.0f) << "channel " << c + 1;
        EXPECT_EQ (readingOf (whole, c), largest[c]) << "channel " << c + 1;
    }
}

TEST (Readings, PowerOffReadsZeroWhileTheCoreKeepsRunning)
{
    Rig rig;
    reducing (rig);
    rig.prepare (48000.0, 512);
    rig.coreConstant (2, 0.5f, 0.2);
    rig.set ("power", 0);
    juce::AudioBuffer<float> block (2, 16);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.5f, 16);
    rig.core (block);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (readingOf (rig, c), 0.0f);
    EXPECT_GT (rig.state (0).compGr, 1.0f);
}

TEST (Readings, BypassZeroesTheTotalPastHalfTheRampAndSectionsOutStopCounting)
{
    Rig rig;
    reducing (rig);
    rig.prepare (48000.0, 512);
    rig.coreConstant (2, 0.5f, 0.2);

    // 1 ms blocks at 96 kHz; the 20 ms ramp passes one half after 10 ms.
    rig.set ("bypass_1", 1);
    juce::AudioBuffer<float> block (2, 96);
    std::vector<float> seen;
    for (int k = 0; k < 12; ++k)
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.5f, 96);
        rig.core (block);
        seen.push_back (readingOf (rig, 0));
    }
    EXPECT_GT (seen[8], 1.0f);
    EXPECT_EQ (seen[10], 0.0f);
    EXPECT_EQ (seen[11], 0.0f);
    EXPECT_GT (rig.state (0).compGr, 1.0f); // the followers keep running
    EXPECT_GT (rig.state (0).limGr, 1.0f);
    EXPECT_GT (readingOf (rig, 1), 1.0f);

    // A section switched out stops counting once its 20 ms fade is over,
    // while its follower still recovers: first the compressor (about 16 dB
    // held), then the limiter (about 12 dB).
    juce::AudioBuffer<float> fade (2, 96 * 20);
    fade.clear();
    block.clear();
    rig.set ("compIn_2", 0);
    rig.core (fade);
    rig.core (block);
    ASSERT_GT (rig.state (1).compGr, 10.0f);
    EXPECT_NEAR (readingOf (rig, 1), rig.state (1).limGr, 0.5f);
    rig.set ("limIn_2", 0);
    rig.core (fade);
    rig.core (block);
    EXPECT_EQ (readingOf (rig, 1), 0.0f);
    EXPECT_GT (rig.state (1).compGr, 1.0f);
    EXPECT_GT (rig.state (1).limGr, 1.0f);
}

namespace
{
struct MonoCase
{
    const char* what;
    double rate;
    int external;
    bool secondReads;
};

class MonoMain : public ::testing::TestWithParam<MonoCase>
{
};
} // namespace

TEST_P (MonoMain, SecondChannelReadings)
{
    const auto c = GetParam();
    Rig rig;
    reducing (rig);
    rig.set ("external", (float) c.external);
    ASSERT_TRUE (rig.layout (Set::mono(), Set::mono()));
    rig.prepare (c.rate, 512);

    juce::AudioBuffer<float> buffer (2, 512); // main, side-chain
    juce::MidiBuffer midi;
    for (int k = 0; k < 20; ++k)
    {
        juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.5f, 512);
        juce::FloatVectorOperations::fill (buffer.getWritePointer (1), 0.5f, 512);
        rig->processBlock (buffer, midi);
    }
    EXPECT_GT (readingOf (rig, 0), 1.0f) << c.what;
    if (c.secondReads)
        EXPECT_GT (readingOf (rig, 1), 1.0f) << c.what;
    else
        EXPECT_EQ (readingOf (rig, 1), 0.0f) << c.what;
}

INSTANTIATE_TEST_SUITE_P (Table, MonoMain,
                          ::testing::Values (MonoCase{ "host rate: one channel only", 192000.0, 0, false },
                                             MonoCase{ "oversampled: a silent second channel", 48000.0, 0, false },
                                             MonoCase{ "oversampled and keyed: the second channel reduces", 48000.0, 1, true }));

// ---------------------------------------------------------------------------
// Side-chain activity

namespace
{
/** Stereo main and side-chain at 48 kHz, 512-sample blocks. */
class SidechainActivity : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (rig.layout (Set::stereo(), Set::stereo()));
        rig.prepare (48000.0, 512);
    }

    /** One host block whose side-chain peak is `peak` (0 for silence). */
    void block (float peak)
    {
        juce::AudioBuffer<float> b (4, 512);
        b.clear();
        if (peak > 0.0f)
        {
            const auto tone = sine (1000.0, 48000.0, 512, 1.0f);
            for (int i = 0; i < 512; ++i)
                b.setSample (3, i, tone[(size_t) i] * peak * 0.5f);
            b.setSample (2, 100, peak); // the peak itself, on the first side-chain channel
        }
        juce::MidiBuffer midi;
        rig->processBlock (b, midi);
    }

    float level() { return rig->sidechainLevelDb.load(); }
    bool active() { return rig->sidechainActive.load(); }

    /** The float whose level, worked out as the processor does, is exactly db. */
    static float peakForExactly (float db)
    {
        float p = (float) std::pow (10.0, db / 20.0);
        for (int k = 0; k < 1000; ++k)
        {
            const float l = 20.0f * std::log10 (p);
            if (l == db)
                return p;
            p = std::nextafter (p, l < db ? 1.0f : 0.0f);
        }
        return 0.0f;
    }

    Rig rig;
};
} // namespace

TEST_F (SidechainActivity, QuietToneShowsItsLevelButIsNoKey)
{
    EXPECT_EQ (level(), -120.0f);
    EXPECT_FALSE (active());
    block (dbToGain (-80.0));
    EXPECT_NEAR (level(), -80.0f, 0.01f);
    EXPECT_FALSE (active());
    block (dbToGain (-60.0));
    EXPECT_NEAR (level(), -60.0f, 0.01f);
    EXPECT_TRUE (active());
}

TEST_F (SidechainActivity, ExactlyMinus70IsNoKeyAndExactlyMinus120LetsTheLevelFall)
{
    const float p70 = peakForExactly (-70.0f), p120 = peakForExactly (-120.0f);
    ASSERT_GT (p70, 0.0f);
    ASSERT_GT (p120, 0.0f);

    block (p70);
    EXPECT_EQ (level(), -70.0f);
    EXPECT_FALSE (active());

    block (dbToGain (-100.0));
    const float before = level();
    block (p120);
    EXPECT_FLOAT_EQ (level(), before - 3.0f);
    EXPECT_FALSE (active());
}

TEST_F (SidechainActivity, KeyHoldsForTwoSecondsAndTheLevelFallsThreeDbPerBlock)
{
    block (dbToGain (-20.0));
    ASSERT_TRUE (active());
    const float start = level();

    // 2 s at 48 kHz is 96000 samples: 187 silent blocks are 95744, 188 are 96256.
    for (int k = 1; k <= 187; ++k)
    {
        block (0.0f);
        if (k <= 3)
        {
            EXPECT_FLOAT_EQ (level(), start - 3.0f * (float) k);
        }
    }
    EXPECT_TRUE (active());
    EXPECT_EQ (level(), -120.0f);
    block (0.0f);
    EXPECT_FALSE (active());
}

TEST_F (SidechainActivity, DisablingTheBusEndsActivityAtOnce)
{
    block (dbToGain (-20.0));
    ASSERT_TRUE (active());
    const float start = level();

    // A new layout is a new stream: nothing of the old key is left.
    ASSERT_TRUE (rig.layout (Set::stereo(), Set::disabled()));
    rig.prepare (48000.0, 512);
    EXPECT_FALSE (active());
    EXPECT_EQ (level(), -120.0f);
    juce::AudioBuffer<float> b (2, 512);
    b.clear();
    juce::MidiBuffer midi;
    rig->processBlock (b, midi);
    EXPECT_FALSE (active());
    EXPECT_EQ (level(), -120.0f);
    EXPECT_LT (start, -10.0f);
}

TEST_F (SidechainActivity, NonFiniteSamplesAreNoLevel)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (float bad : { nan, inf, -inf })
    {
        SCOPED_TRACE (bad);
        rig.prepare (48000.0, 512);
        juce::AudioBuffer<float> b (4, 512);
        b.clear();
        juce::MidiBuffer midi;

        // A burst of bad samples alone: no level and no key.
        for (int i = 0; i < 512; i += 3)
            b.setSample (2, i, bad);
        rig->processBlock (b, midi);
        EXPECT_EQ (level(), -120.0f);
        EXPECT_FALSE (active());

        // Beside a real -20 dB key, the key counts.
        b.setSample (3, 7, (float) dbToGain (-20.0));
        rig->processBlock (b, midi);
        EXPECT_NEAR (level(), -20.0f, 0.01f);
        EXPECT_TRUE (active());

        // Then silence: the level falls back and stays finite.
        b.clear();
        for (int k = 0; k < 40; ++k)
            rig->processBlock (b, midi);
        EXPECT_EQ (level(), -120.0f);
        EXPECT_TRUE (std::isfinite (level()));
    }
}
