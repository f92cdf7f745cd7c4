// The gang mirrors linked controls between the channels. Ticks are driven
// by calling the timer callback directly; gestures are observed through a
// parameter listener, as the host would see them.
#include "processor/shell/PluginProcessor.h"
#include "tests/support/ParamHelpers.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <thread>

namespace juce
{
// JUCE's own message dispatch (juce_events, Linux): one pending message, or false.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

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
    EXPECT_TRUE (gang.isHeld());
    setPlain (processor, "limRec_1", 0.0f);
    processor.presets.onAfterLoad();
    EXPECT_FALSE (gang.isHeld());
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

namespace
{
/** Runs the message loop until the host thread's call has finished: a call
    from another thread holds the message thread while it runs. */
void dispatchUntilReady (std::future<void>& call)
{
    while (call.wait_for (std::chrono::milliseconds (0)) != std::future_status::ready)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

std::map<juce::String, float> allPlain (OrvaneCorlithAudioProcessor& p)
{
    std::map<juce::String, float> values;
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());
    return values;
}

/** A saved project with link on and the channels set apart in every pair
    after the first, so a tick that mirrors any of them is seen. */
juce::MemoryBlock unevenLinkedProject (float firstGain, std::map<juce::String, float>& valuesOut)
{
    OrvaneCorlithAudioProcessor source; // its gang never ticks: no message loop runs here
    setPlain (source, "gain_1", firstGain);
    setPlain (source, "gain_2", 9.0f);
    setPlain (source, "compThr_1", 2.0f);
    setPlain (source, "compThr_2", 12.0f);
    setPlain (source, "ratio_2", 4.0f);
    setPlain (source, "limRec_1", 3.0f);
    valuesOut = allPlain (source);
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}
} // namespace

TEST_F (Gang, RestoreFromAnotherThreadNeverLandsInsideATick)
{
    // A host restores a project from its UI thread at the moment a tick is
    // half-way through its pairs: the tick has just mirrored the first pair.
    std::map<juce::String, float> project;
    const auto block = unevenLinkedProject (2.0f, project);

    setPlain (processor, "limThr_2", 3.0f); // a user edit the tick mirrors onto limThr_1
    const auto messageThread = std::this_thread::get_id();
    std::future<void> restore;
    struct Trigger : juce::AudioProcessorParameter::Listener
    {
        std::function<void()> fire;
        void parameterValueChanged (int, float) override { fire(); }
        void parameterGestureChanged (int, bool) override {}
    } trigger;
    trigger.fire = [&]
    {
        if (std::this_thread::get_id() != messageThread || restore.valid())
            return;
        restore = std::async (std::launch::async, [&] { processor.setStateInformation (block.getData(), (int) block.getSize()); });
        // A restore that does not wait for the tick finishes here, inside it.
        restore.wait_for (std::chrono::milliseconds (300));
    };
    auto* limThr1 = processor.apvts.getParameter ("limThr_1");
    limThr1->addListener (&trigger);
    tick();
    limThr1->removeListener (&trigger);
    ASSERT_TRUE (restore.valid());
    dispatchUntilReady (restore);
    restore.get();

    EXPECT_EQ (allPlain (processor), project);
    tick();
    tick();
    EXPECT_EQ (allPlain (processor), project) << "ticks after the restore changed it";
}

TEST_F (Gang, RestoresHammeredFromAnotherThreadStayWhole)
{
    // One thread restores two projects in turn and checks each one landed
    // whole, while this thread ticks the gang and reads the preset list as
    // the editor does. Under ThreadSanitizer this also proves the list and
    // the gang's own state are never touched by two threads at once.
    std::array<std::map<juce::String, float>, 2> projects;
    const std::array<juce::MemoryBlock, 2> blocks{ unevenLinkedProject (1.0f, projects[0]), unevenLinkedProject (6.0f, projects[1]) };

    std::atomic<int> torn{ 0 };
    auto host = std::async (std::launch::async,
                            [&]
                            {
                                for (int i = 0; i < 200; ++i)
                                {
                                    const auto& block = blocks[(size_t) (i % 2)];
                                    processor.setStateInformation (block.getData(), (int) block.getSize());
                                    if (allPlain (processor) != projects[(size_t) (i % 2)])
                                        ++torn;
                                }
                            });

    int ticks = 0;
    while (host.wait_for (std::chrono::milliseconds (0)) != std::future_status::ready)
    {
        juce::dispatchNextMessageOnSystemQueue (true);
        tick();
        ++ticks;
        const auto lock = processor.presets.hold();
        const auto& entries = processor.presets.getEntries();
        const int current = processor.presets.getCurrent();
        EXPECT_TRUE (current >= 0 && current < (int) entries.size());
        EXPECT_EQ (processor.getCurrentProgram(), 0);
    }
    host.get();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_GT (ticks, 0);
    EXPECT_FALSE (gang.isHeld());
}

TEST (GangTolerance, ChangesBelowOneMillionthAreNotMirrored)
{
    // A continuous pair: our own choices cannot move by less than one step.
    juce::AudioParameterFloat first ({ "a_1", 1 }, "A 1", juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f);
    juce::AudioParameterFloat second ({ "a_2", 1 }, "A 2", juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f);
    orvane::SettingsGuard guard;
    orvane::ChannelGang gang (guard, { { &first, &second } }, [] { return true; });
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
