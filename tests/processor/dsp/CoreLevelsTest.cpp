// Settled gain reductions of the compressor and limiter against the design
// numbers: the knees, the straight parts, and the two auto recoveries.
#include "tests/processor/dsp/EngineRig.h"

#include <gtest/gtest.h>

using namespace dsptest;

namespace
{
struct KneeCase
{
    int ratio;        // choice index
    float dbOverThr;  // steady level relative to the threshold
    float expectedGr; // settled compressor reduction, dB
};

class CompressorKnee : public ::testing::TestWithParam<KneeCase>
{
};

// Threshold choice 7 is -6 dBu, -24 dBFS.
constexpr float compThrDbfs = -24.0f;
constexpr float slope6 = 5.0f / 6.0f, slope4 = 3.0f / 4.0f, slope3 = 2.0f / 3.0f, slope2 = 1.0f / 2.0f, slope15 = 1.0f / 3.0f;
} // namespace

TEST_P (CompressorKnee, SettlesAtTheComputedReduction)
{
    const auto c = GetParam();
    EngineRig rig;
    neutral (rig);
    rig.setBoth ("compIn", 1);
    rig.setBoth ("compThr", 7);
    rig.setBoth ("ratio", (float) c.ratio);
    rig.prepare (48000.0, 512);

    rig.coreConstant (2, dbToGain (compThrDbfs + c.dbOverThr), 1.0);
    EXPECT_NEAR (rig.state (0).compGr, c.expectedGr, 0.01f);
    EXPECT_NEAR (rig.state (1).compGr, c.expectedGr, 0.01f);
    EXPECT_EQ (rig.state (0).limGr, 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Table, CompressorKnee,
                          ::testing::Values (KneeCase{ 4, 0.0f, slope6 * 1.25f },         // centre of the knee
                                             KneeCase{ 4, 5.0f, slope6 * 5.0f },          // the knee meets the line
                                             KneeCase{ 4, -5.0f, 0.0f },                  // the knee begins
                                             KneeCase{ 4, -4.0f, slope6 * 1.0f / 20.0f }, // just inside it
                                             KneeCase{ 4, -2.0f, slope6 * 9.0f / 20.0f }, // inside the knee
                                             KneeCase{ 2, 2.0f, slope3 * 49.0f / 20.0f }, KneeCase{ 4, 15.0f, 12.5f }, // 6:1, 15 dB over
                                             KneeCase{ 0, 15.0f, 5.0f },                                               // 1.5:1, 15 dB over
                                             KneeCase{ 0, 5.0f, slope15 * 5.0f },
                                             // 2:1 and 4:1 below, on both sides inside, and above the knee:
                                             // inside, slope * (u + 5)^2 / 20; above, slope * u.
                                             KneeCase{ 1, -7.0f, 0.0f }, KneeCase{ 1, -3.0f, slope2 * 4.0f / 20.0f },
                                             KneeCase{ 1, 3.0f, slope2 * 64.0f / 20.0f }, KneeCase{ 1, 12.0f, slope2 * 12.0f },
                                             KneeCase{ 3, -7.0f, 0.0f }, KneeCase{ 3, -3.0f, slope4 * 4.0f / 20.0f },
                                             KneeCase{ 3, 3.0f, slope4 * 64.0f / 20.0f }, KneeCase{ 3, 12.0f, slope4 * 12.0f }));

namespace
{
struct LimiterCase
{
    float dbOverThr, expectedGr;
};

class LimiterKnee : public ::testing::TestWithParam<LimiterCase>
{
};
} // namespace

TEST_P (LimiterKnee, SettlesAtTheComputedReduction)
{
    const auto c = GetParam();
    EngineRig rig;
    neutral (rig);
    rig.setBoth ("limIn", 1);
    rig.setBoth ("limThr", 6); // +10 dBu, -8 dBFS
    rig.setBoth ("gain", 10);  // make-up does not reach the limiter while the compressor is out
    rig.prepare (48000.0, 512);

    rig.coreConstant (2, dbToGain (-8.0 + c.dbOverThr), 1.0);
    EXPECT_NEAR (rig.state (0).limGr, c.expectedGr, 0.005f);
    EXPECT_EQ (rig.state (0).compGr, 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Table, LimiterKnee,
                          ::testing::Values (LimiterCase{ 1.0f, 0.995f }, LimiterCase{ -0.5f, 0.0f }, LimiterCase{ 0.0f, 0.124375f },
                                             LimiterCase{ -0.25f, 0.995f * 0.5f * 0.0625f }, // just inside the knee
                                             LimiterCase{ 6.0f, 5.97f }));

TEST (CompressorDetector, SlowAttackHighPassKeepsDcOutAndFastAttackDoesNot)
{
    for (int fast : { 0, 1 })
    {
        EngineRig rig;
        neutral (rig);
        rig.setBoth ("compIn", 1);
        rig.setBoth ("compThr", 7);
        rig.setBoth ("ratio", 4);
        rig.setBoth ("compFast", (float) fast);
        rig.prepare (48000.0, 512);
        rig.coreConstant (2, dbToGain (compThrDbfs + 15.0), 1.0);
        if (fast == 1)
            EXPECT_NEAR (rig.state (0).compGr, 12.5f, 0.01f);
        else
            EXPECT_LT (rig.state (0).compGr, 0.01f);
    }
}

TEST (Followers, SilenceLetsBothFollowersFallToZero)
{
    EngineRig rig;
    neutral (rig);
    rig.setBoth ("compIn", 1);
    rig.setBoth ("limIn", 1);
    rig.setBoth ("compThr", 0);
    rig.setBoth ("limThr", 0);
    rig.setBoth ("gain", 10);
    rig.prepare (48000.0, 512);
    rig.coreConstant (2, 0.9f, 0.5);
    ASSERT_GT (rig.state (0).compGr, 5.0f);
    ASSERT_GT (rig.state (0).limGr, 1.0f);
    rig.coreConstant (2, 0.0f, 3.0);
    EXPECT_LT (rig.state (0).compGr, 1e-3f);
    EXPECT_LT (rig.state (0).limGr, 1e-3f);
}

namespace
{
struct AutoCase
{
    const char* section; // "comp" or "lim"
    int recovery;        // 4 = a1, 5 = a2
    double fastSeconds, slowSeconds;
};

class AutoRecovery : public ::testing::TestWithParam<AutoCase>
{
protected:
    /** Sets up one section to take 10 dB of reduction from a steady input,
        and returns that input's level. */
    float setUp (EngineRig& rig, const AutoCase& c)
    {
        neutral (rig);
        const juce::String s (c.section);
        rig.setBoth (s + "In", 1);
        rig.setBoth (s + "Rec", (float) c.recovery);
        rig.setBoth ("ratio", 4);
        rig.setBoth ("compThr", 7);
        rig.setBoth ("limThr", 0); // +4 dBu, -14 dBFS
        rig.prepare (48000.0, 512);
        return s == "comp" ? dbToGain (compThrDbfs + 12.0) : dbToGain (-14.0 + 10.0 / 0.995);
    }

    static float reduction (EngineRig& rig, const AutoCase& c)
    {
        return juce::String (c.section) == "comp" ? rig.state (0).compGr : rig.state (0).limGr;
    }
    static float slowReduction (EngineRig& rig, const AutoCase& c)
    {
        return juce::String (c.section) == "comp" ? rig.state (0).compGrSlow : rig.state (0).limGrSlow;
    }
};
} // namespace

TEST_P (AutoRecovery, ABriefBurstRecoversAtTheFastRate)
{
    const auto c = GetParam();
    EngineRig rig;
    const float level = setUp (rig, c);
    rig.coreConstant (1, level, 0.01);
    ASSERT_GT (reduction (rig, c), 8.0f);
    EXPECT_LT (slowReduction (rig, c), 0.2f);

    // Wait for the detector to let go, then time the follower's fall.
    rig.coreConstant (1, 0.0f, 0.06);
    const float before = reduction (rig, c);
    rig.coreConstant (1, 0.0f, c.fastSeconds);
    EXPECT_NEAR (reduction (rig, c) / before, std::exp (-1.0), 0.03);
}

TEST_P (AutoRecovery, HeldReductionFallsBackAtTheSlowRate)
{
    const auto c = GetParam();
    EngineRig rig;
    const float level = setUp (rig, c);
    rig.coreConstant (1, level, 3.0);
    // 1.2 s of slow attack over 3 s charges to 10 * (1 - e^-2.5).
    EXPECT_NEAR (slowReduction (rig, c), 10.0f * (1.0f - std::exp (-2.5f)), 0.15f);

    rig.coreConstant (1, 0.0f, 0.5);
    const float first = reduction (rig, c);
    EXPECT_GT (first, 5.0f);
    rig.coreConstant (1, 0.0f, 1.0);
    EXPECT_NEAR (reduction (rig, c) / first, std::exp (-1.0 / c.slowSeconds), 0.01);
}

INSTANTIATE_TEST_SUITE_P (Table, AutoRecovery,
                          ::testing::Values (AutoCase{ "comp", 4, 0.1, 2.0 }, AutoCase{ "comp", 5, 0.05, 5.0 },
                                             AutoCase{ "lim", 4, 0.1, 2.0 }, AutoCase{ "lim", 5, 0.05, 5.0 }));
