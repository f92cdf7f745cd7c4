// The gang mirrors linked controls between the channels. Ticks are driven
// by calling the timer callback directly; gestures are observed through a
// parameter listener, as the host would see them.
#include "processor/PluginProcessor.h"
#include "tests/support/ParamHelpers.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using testutil::plain;
using testutil::setPlain;

namespace
{
class Gang : public ::testing::Test
{
protected:
    void SetUp() override { tick(); } // the first tick after construction only re-reads

    void tick() { gang.timerCallback(); }

    TempHome home;
    OrvaneCorlithAudioProcessor processor;
    orvane::ChannelGang& gang = processor.getGang();
};
} // namespace

TEST_F (Gang, LinkedChangeReachesTheOtherChannelAsOneGesture)
{
    testutil::GestureLog log (processor);
    setPlain (processor, "gain_2", 5.0f);
    log.lines.clear();
    tick();
    EXPECT_EQ (plain (processor, "gain_1"), 5.0f);
    EXPECT_EQ (log.lines.joinIntoString ("; "), "begin gain_1; value gain_1 5; end gain_1");

    log.lines.clear();
    tick(); // the gang's own write is not taken for a user edit
    EXPECT_TRUE (log.lines.isEmpty());
}

TEST_F (Gang, EveryPairMirrorsFromChannelOne)
{
    for (auto* base : OrvaneCorlithAudioProcessor::channelParamIds())
    {
        const auto first = OrvaneCorlithAudioProcessor::pid (base, 0);
        const auto second = OrvaneCorlithAudioProcessor::pid (base, 1);
        const float changed = plain (processor, first) > 0.5f ? 0.0f : 1.0f;
        setPlain (processor, first, changed);
        tick();
        EXPECT_EQ (plain (processor, second), changed) << base;
    }
}

TEST_F (Gang, ConflictGoesToChannelOne)
{
    setPlain (processor, "ratio_1", 3.0f);
    setPlain (processor, "ratio_2", 4.0f);
    tick();
    EXPECT_EQ (plain (processor, "ratio_1"), 3.0f);
    EXPECT_EQ (plain (processor, "ratio_2"), 3.0f);
}

TEST_F (Gang, UnlinkedChannelsAreIndependentUntilLinkCopiesOneOntoTwo)
{
    setPlain (processor, "stereo", 0.0f);
    tick();
    testutil::GestureLog log (processor);
    setPlain (processor, "limThr_2", 2.0f);
    setPlain (processor, "compRec_2", 0.0f);
    log.lines.clear();
    tick();
    EXPECT_TRUE (log.lines.isEmpty());
    EXPECT_EQ (plain (processor, "limThr_1"), 6.0f);

    setPlain (processor, "stereo", 1.0f);
    log.lines.clear();
    tick();
    EXPECT_EQ (plain (processor, "limThr_2"), 6.0f);
    EXPECT_EQ (plain (processor, "compRec_2"), 4.0f);
    EXPECT_EQ (log.lines.joinIntoString ("; "),
               "begin limThr_2; value limThr_2 6; end limThr_2; begin compRec_2; value compRec_2 4; end compRec_2");
}

TEST_F (Gang, HeldWritesAreNotMirroredAndResyncOnlyReReads)
{
    gang.beginHold();
    gang.beginHold(); // holds nest
    setPlain (processor, "compThr_1", 2.0f);
    setPlain (processor, "gain_2", 8.0f);
    tick();
    gang.endHold();
    tick();
    EXPECT_EQ (plain (processor, "compThr_2"), 7.0f);
    gang.endHold();
    tick(); // resync tick
    tick(); // steady tick: nothing changed since the resync
    EXPECT_EQ (plain (processor, "compThr_2"), 7.0f);
    EXPECT_EQ (plain (processor, "gain_1"), 2.0f);

    setPlain (processor, "compThr_1", 3.0f); // after the hold, mirroring resumes
    tick();
    EXPECT_EQ (plain (processor, "compThr_2"), 3.0f);
    EXPECT_EQ (plain (processor, "gain_1"), 2.0f);
}

TEST_F (Gang, PresetLoadHooksHoldTheGang)
{
    processor.presets.onBeforeLoad();
    EXPECT_EQ (gang.holdCount.load(), 1);
    setPlain (processor, "limRec_1", 0.0f);
    processor.presets.onAfterLoad();
    EXPECT_EQ (gang.holdCount.load(), 0);
    EXPECT_TRUE (gang.resyncPending.load());
    tick();
    tick();
    EXPECT_EQ (plain (processor, "limRec_2"), 1.0f);
}

TEST_F (Gang, LinkOffAndOnWithinOneTickCopiesNothing)
{
    // Channels that differ while linked, as a held load can leave them.
    gang.beginHold();
    setPlain (processor, "compThr_2", 12.0f);
    gang.endHold();
    tick();

    setPlain (processor, "stereo", 0.0f);
    setPlain (processor, "stereo", 1.0f);
    tick();
    EXPECT_EQ (plain (processor, "compThr_2"), 12.0f);
    EXPECT_EQ (plain (processor, "compThr_1"), 7.0f);
}

TEST (GangTolerance, ChangesBelowOneMillionthAreNotMirrored)
{
    // A continuous pair: our own choices cannot move by less than one step.
    juce::AudioParameterFloat first ({ "a_1", 1 }, "A 1", juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f);
    juce::AudioParameterFloat second ({ "a_2", 1 }, "A 2", juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f);
    orvane::ChannelGang gang ({ { &first, &second } }, [] { return true; });
    gang.timerCallback();

    first.setValueNotifyingHost (0.5f + 5.0e-7f);
    gang.timerCallback();
    EXPECT_EQ (second.get(), 0.5f);

    first.setValueNotifyingHost (0.5f + 5.0e-6f);
    gang.timerCallback();
    EXPECT_NEAR (second.get(), 0.5f + 5.0e-6f, 1e-9f);

    // set() skips equal values entirely: no gesture is opened.
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        int gestures = 0;
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool) override { ++gestures; }
    } counter;
    second.addListener (&counter);
    orvane::ChannelGang::set (&second, static_cast<juce::AudioProcessorParameter&> (second).getValue());
    EXPECT_EQ (counter.gestures, 0);
    second.removeListener (&counter);
}
