// Factory rows through the preset store and the host's program calls.
#include "presets/store/FactoryPresets.h"
#include "tests/presets/store/PresetTestSupport.h"
#include "tests/support/FactoryRows.h"

#include <array>

using presettest::allPlain;
using testutil::plain;
using testutil::setPlain;

namespace
{
// Checks what a preset load writes, in which order and while what is held, by moving parameters
// off their targets first and reading plain values back afterwards. A table of expected rows is
// compared with the store's entries, the host's program names and the state tree, so all of them
// must agree on index and name. Other tests record gestures, watch the gang during a load, or call
// its timerCallback by hand so that mirroring between the channels has settled before values are
// read.
class FactoryPresets : public presettest::WithProcessor
{
};

/** Sets every parameter away from any factory value it could hold. */
void scramble (OrvaneCorlithAudioProcessor& p)
{
    // Channel index 0 gets 1 and index 1 gets 0. Whatever single value a row holds for both
    // channels, at least one of them starts off from it, so a load that skipped a parameter shows
    // up.
    for (int c = 0; c < 2; ++c)
        for (auto* base : OrvaneCorlithAudioProcessor::channelParamIds())
            setPlain (p, OrvaneCorlithAudioProcessor::pid (base, c), 1.0f - (float) c);
    setPlain (p, "bypass_1", 1.0f);
    setPlain (p, "bypass_2", 1.0f);
}
} // namespace

// Every row as the faceplate shows it, written out by hand, so a slip in the
// table itself, not only in how it is applied, is caught.
TEST_F (FactoryPresets, EveryRowAsTheFaceplateShowsItOnBothChannels)
{
    const auto& rows = factoryrows::rows;
    const auto& bases = factoryrows::bases;
    // One expected row per host program, so a row added to only one of the two tables stops the
    // test here.
    ASSERT_EQ (std::size (rows), (size_t) processor.getNumPrograms());

    // Power and external are never part of a factory row.
    setPlain (processor, "power", 0.0f);
    // Set once before the loop and not touched by scramble, so both values have to survive every
    // load that follows.
    setPlain (processor, "external", 1.0f);

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        scramble (processor);
        // Starts the link opposite to the row: a row with 1 begins at 0, a row with 0 begins at 1.
        // The load has to write it either way.
        setPlain (processor, "stereo", r.plainValues[10] > 0.5f ? 0.0f : 1.0f);

        // A factory row has the same index in the store's list as in the host's program list.
        const auto& entry = presets().getEntries()[(size_t) r.index];
        EXPECT_EQ (entry.name, r.name);
        EXPECT_EQ (entry.category, r.category);
        EXPECT_EQ (processor.getProgramName (r.index), r.name);
        ASSERT_TRUE (presets().load (r.index));

        for (int c = 0; c < 2; ++c)
        {
            for (size_t i = 0; i < std::size (bases); ++i)
                EXPECT_EQ (plain (processor, OrvaneCorlithAudioProcessor::pid (bases[i], c)), r.plainValues[i]) << bases[i] << " " << c;
            EXPECT_EQ (plain (processor, OrvaneCorlithAudioProcessor::pid ("bypass", c)), 0.0f) << "a factory row clears bypass";
        }
        EXPECT_EQ (plain (processor, "stereo"), r.plainValues[10]);
        EXPECT_EQ (plain (processor, "power"), 0.0f);
        EXPECT_EQ (plain (processor, "external"), 1.0f);

        EXPECT_EQ (presets().getCurrent(), r.index);
        EXPECT_EQ (processor.getCurrentProgram(), r.index);
        EXPECT_EQ (processor.apvts.state.getProperty ("presetName").toString(), juce::String (r.name));
        EXPECT_FALSE ((bool) processor.apvts.state.getProperty ("presetIsUser"));
        // Power is still 0 here, and the fresh load must count as unmodified all the same.
        EXPECT_FALSE (presets().isModified());
    }
}

TEST_F (FactoryPresets, InitGivesEveryDefault)
{
    const auto defaults = allPlain (processor);
    presets().load (7);
    // Without a visible change from row 7, the return to the defaults below would prove nothing.
    ASSERT_NE (allPlain (processor), defaults);
    presets().load (0);
    EXPECT_EQ (allPlain (processor), defaults);
}

TEST_F (FactoryPresets, EachChangedParameterIsOneGestureAndTheSameLoadTwiceWritesNothing)
{
    testutil::GestureLog log (processor);
    presets().load (29); // "Dual Mono Tracks" from the defaults
    // Only parameters that differ from the row appear: compThr goes from its default 7 to 5, ratio
    // from 1 to 2, while gain already matches and is left out. The order is part of the check:
    // channel 1, channel 2, then the link.
    EXPECT_EQ (log.lines.joinIntoString ("; "), "begin compThr_1; value compThr_1 5; end compThr_1; "
                                                "begin ratio_1; value ratio_1 2; end ratio_1; "
                                                "begin limThr_1; value limThr_1 8; end limThr_1; "
                                                "begin limRec_1; value limRec_1 4; end limRec_1; "
                                                "begin compThr_2; value compThr_2 5; end compThr_2; "
                                                "begin ratio_2; value ratio_2 2; end ratio_2; "
                                                "begin limThr_2; value limThr_2 8; end limThr_2; "
                                                "begin limRec_2; value limRec_2 4; end limRec_2; "
                                                "begin stereo; value stereo 0; end stereo");

    log.lines.clear();
    // Every value already matches, so nothing may be sent to the host, yet the load still reports
    // success.
    EXPECT_TRUE (presets().load (29));
    EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString ("; ").toStdString();
}

TEST_F (FactoryPresets, EveryWriteOfALoadHappensWhileTheGangIsHeld)
{
    auto& gang = processor.getGang();
    int writes = 0, unheldWrites = 0;
    // Asks the gang at the moment of each value change; a check after the load could not tell
    // whether the hold came too late or ended too early.
    struct Watch : juce::AudioProcessorParameter::Listener
    {
        std::function<void()> onValue;
        void parameterValueChanged (int, float) override { onValue(); }
        void parameterGestureChanged (int, bool) override {}
    } watch;
    watch.onValue = [&]
    {
        ++writes;
        if (!gang.isHeld())
            ++unheldWrites;
    };
    for (auto* p : processor.getParameters())
        p->addListener (&watch);

    presets().load (12);
    // The watcher is a local and the processor outlives it, so it must be unregistered before the
    // test returns.
    for (auto* p : processor.getParameters())
        p->removeListener (&watch);

    // Guards against passing because nothing was written at all.
    EXPECT_GT (writes, 0);
    EXPECT_EQ (unheldWrites, 0);
    EXPECT_FALSE (gang.isHeld());
}

TEST_F (FactoryPresets, LinkedLoadOfUnevenChannelsKeepsBoth)
{
    // Link on, channel 2 differs from channel 1 in the file: the gang must
    // take both as they are instead of mirroring channel 1's changes.
    auto& gang = processor.getGang();
    gang.timerCallback(); // settle after construction
    addFile ("Uneven.orvcor", presettest::presetText ("<PARAM id=\"gain_1\" value=\"9\"/><PARAM id=\"gain_2\" value=\"1\"/>"
                                                      "<PARAM id=\"ratio_1\" value=\"4\"/><PARAM id=\"stereo\" value=\"1\"/>"));
    // The list goes by the name inside the file, not by the file name Uneven.
    ASSERT_TRUE (presets().load (indexOf ("Hand Made", false)));
    for (int i = 0; i < 3; ++i)
        gang.timerCallback();
    EXPECT_EQ (plain (processor, "gain_1"), 9.0f);
    EXPECT_EQ (plain (processor, "gain_2"), 1.0f);
    EXPECT_EQ (plain (processor, "ratio_1"), 4.0f);
    // The file has no entry for ratio_2, so it keeps 1. Had the gang mirrored ratio_1, it would
    // read 4.
    EXPECT_EQ (plain (processor, "ratio_2"), 1.0f);

    // A factory load from there: both channels the row's, nothing mirrored after.
    ASSERT_TRUE (presets().load (7));
    for (int i = 0; i < 3; ++i)
        gang.timerCallback();
    EXPECT_EQ (plain (processor, "gain_1"), 5.0f);
    EXPECT_EQ (plain (processor, "gain_2"), 5.0f);

    // The gang still mirrors a real edit afterwards.
    setPlain (processor, "gain_2", 3.0f);
    // Mirroring follows whichever channel was edited, here from channel 2 to channel 1.
    gang.timerCallback();
    EXPECT_EQ (plain (processor, "gain_1"), 3.0f);
}

TEST_F (FactoryPresets, HostProgramCallsOutsideTheRowsAreClampedOrIgnored)
{
    EXPECT_EQ (processor.getNumPrograms(), 31);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // Names clamp the index; a selection outside the rows changes nothing.
    const struct
    {
        int index;
        const char* name;
    } outside[] = { { -1, "Init" }, { -5, "Init" }, { 31, "Side-Chain Pump" }, { 99, "Side-Chain Pump" }, { 1000, "Side-Chain Pump" } };

    processor.setCurrentProgram (9); // "Kick Control" switches the link off
    // With the link off this stays on channel 1, and it gives the rejected calls below an edited
    // value they could disturb.
    setPlain (processor, "gain_1", 9.0f);
    const auto before = allPlain (processor);
    int hooks = 0;
    presets().onBeforeLoad = [&] { ++hooks; };
    presets().onAfterLoad = [&] { ++hooks; };
    for (const auto& o : outside)
    {
        EXPECT_EQ (processor.getProgramName (o.index), o.name) << o.index;
        processor.setCurrentProgram (o.index);
        // Indices from 31 up are shifted to start at the end of the whole list, user presets
        // included: 31 becomes the size itself, 99 becomes the size plus 68. Negative ones are
        // passed as they are.
        EXPECT_FALSE (presets().load (o.index < 0 ? o.index : (int) presets().getEntries().size() + o.index - 31)) << o.index;
    }
    // A rejected index must be turned away before onBeforeLoad runs.
    EXPECT_EQ (hooks, 0);
    EXPECT_EQ (allPlain (processor), before);
    EXPECT_EQ (processor.getCurrentProgram(), 9);

    presets().saveUser ("Mine");
    EXPECT_EQ (processor.getCurrentProgram(), 0) << "a user preset is not a program";
}
