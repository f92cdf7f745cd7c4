// Factory rows through the preset store and the host's program calls.
#include "presets/FactoryPresets.h"
#include "tests/presets/PresetTestSupport.h"

#include <array>

using presettest::allPlain;
using testutil::plain;
using testutil::setPlain;

namespace
{
class FactoryPresets : public presettest::WithProcessor
{
};

/** The plain values a row puts on one channel, keyed by base identifier. */
std::map<juce::String, float> rowValues (const FactoryPreset& row)
{
    return { { "compThr", (row.compThr + 20.0f) / 2.0f },
             { "ratio", (float) row.ratio },
             { "compRec", (float) row.compRec },
             { "gain", row.gain / 2.0f },
             { "compIn", row.compIn ? 1.0f : 0.0f },
             { "compFast", row.compFast ? 1.0f : 0.0f },
             { "limThr", row.limThr - 4.0f },
             { "limRec", (float) row.limRec },
             { "limIn", row.limIn ? 1.0f : 0.0f },
             { "limFast", row.limFast ? 1.0f : 0.0f },
             { "bypass", 0.0f } };
}

/** Sets every parameter away from any factory value it could hold. */
void scramble (OrvaneCorlithAudioProcessor& p)
{
    for (int c = 0; c < 2; ++c)
        for (auto* base : OrvaneCorlithAudioProcessor::channelParamIds())
            setPlain (p, OrvaneCorlithAudioProcessor::pid (base, c), 1.0f - (float) c);
    setPlain (p, "bypass_1", 1.0f);
    setPlain (p, "bypass_2", 1.0f);
}
} // namespace

TEST_F (FactoryPresets, EveryRowLandsOnBothChannelsAndLeavesPowerAndExternal)
{
    setPlain (processor, "power", 0.0f);
    setPlain (processor, "external", 1.0f);

    for (int row = 0; row < numFactoryPresets; ++row)
    {
        scramble (processor);
        setPlain (processor, "stereo", factory[(size_t) row].stereo ? 0.0f : 1.0f);

        ASSERT_TRUE (presets().load (row)) << row;
        for (int c = 0; c < 2; ++c)
            for (const auto& [base, value] : rowValues (factory[(size_t) row]))
                EXPECT_EQ (plain (processor, base + "_" + juce::String (c + 1)), value) << factory[(size_t) row].name << " " << base;
        EXPECT_EQ (plain (processor, "stereo"), factory[(size_t) row].stereo ? 1.0f : 0.0f) << row;
        EXPECT_EQ (plain (processor, "power"), 0.0f) << row;
        EXPECT_EQ (plain (processor, "external"), 1.0f) << row;

        EXPECT_EQ (presets().getCurrent(), row);
        EXPECT_EQ (processor.getCurrentProgram(), row);
        EXPECT_EQ (processor.apvts.state.getProperty ("presetName").toString(), juce::String (factory[(size_t) row].name));
        EXPECT_FALSE ((bool) processor.apvts.state.getProperty ("presetIsUser"));
        EXPECT_FALSE (presets().isModified());
    }
}

TEST_F (FactoryPresets, InitGivesEveryDefault)
{
    const auto defaults = allPlain (processor);
    presets().load (7);
    ASSERT_NE (allPlain (processor), defaults);
    presets().load (0);
    EXPECT_EQ (allPlain (processor), defaults);
}

TEST_F (FactoryPresets, EachChangedParameterIsOneGestureAndTheSameLoadTwiceWritesNothing)
{
    testutil::GestureLog log (processor);
    presets().load (29); // "Dual Mono Tracks" from the defaults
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
    EXPECT_TRUE (presets().load (29));
    EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString ("; ").toStdString();
}

TEST_F (FactoryPresets, EveryWriteOfALoadHappensWhileTheGangIsHeld)
{
    auto& gang = processor.getGang();
    int writes = 0, unheldWrites = 0;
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
    for (auto* p : processor.getParameters())
        p->removeListener (&watch);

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
    ASSERT_TRUE (presets().load (indexOf ("Hand Made", false)));
    for (int i = 0; i < 3; ++i)
        gang.timerCallback();
    EXPECT_EQ (plain (processor, "gain_1"), 9.0f);
    EXPECT_EQ (plain (processor, "gain_2"), 1.0f);
    EXPECT_EQ (plain (processor, "ratio_1"), 4.0f);
    EXPECT_EQ (plain (processor, "ratio_2"), 1.0f);

    // A factory load from there: both channels the row's, nothing mirrored after.
    ASSERT_TRUE (presets().load (7));
    for (int i = 0; i < 3; ++i)
        gang.timerCallback();
    EXPECT_EQ (plain (processor, "gain_1"), 5.0f);
    EXPECT_EQ (plain (processor, "gain_2"), 5.0f);

    // The gang still mirrors a real edit afterwards.
    setPlain (processor, "gain_2", 3.0f);
    gang.timerCallback();
    EXPECT_EQ (plain (processor, "gain_1"), 3.0f);
}

TEST_F (FactoryPresets, HostProgramList)
{
    EXPECT_EQ (processor.getNumPrograms(), 31);
    EXPECT_EQ (processor.getProgramName (-5), "Init");
    EXPECT_EQ (processor.getProgramName (30), "Side-Chain Pump");
    EXPECT_EQ (processor.getProgramName (99), "Side-Chain Pump");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    for (int i = 0; i < numFactoryPresets; ++i)
        EXPECT_EQ (presets().getEntries()[(size_t) i].name, processor.getProgramName (i));

    processor.setCurrentProgram (9); // "Kick Control" switches the link off
    EXPECT_EQ (processor.getCurrentProgram(), 9);
    EXPECT_EQ (plain (processor, "stereo"), 0.0f);
    EXPECT_EQ (plain (processor, "ratio_2"), 3.0f);

    const auto before = allPlain (processor);
    processor.setCurrentProgram (31);
    processor.setCurrentProgram (-1);
    EXPECT_EQ (allPlain (processor), before);
    EXPECT_EQ (processor.getCurrentProgram(), 9);

    presets().saveUser ("Mine");
    EXPECT_EQ (processor.getCurrentProgram(), 0) << "a user preset is not a program";
}

TEST_F (FactoryPresets, LoadOutOfRangeCallsNoHookAndChangesNothing)
{
    int hooks = 0;
    presets().onBeforeLoad = [&] { ++hooks; };
    presets().onAfterLoad = [&] { ++hooks; };
    EXPECT_FALSE (presets().load (-1));
    EXPECT_FALSE (presets().load ((int) presets().getEntries().size()));
    EXPECT_EQ (hooks, 0);
    EXPECT_EQ (presets().getCurrent(), 0);
}

// A few rows written out as the plain indices the faceplate shows, so a slip
// in the table itself (not only in how it is applied) is caught.
TEST_F (FactoryPresets, SampleRowsAsTheFaceplateShowsThem)
{
    struct Row
    {
        int index;
        const char* name;
        const char* category;
        // compThr, ratio, compRec, gain, compIn, compFast, limThr, limRec, limIn, limFast, stereo
        std::array<float, 11> plainValues;
    };
    const Row rows[] = {
        { 0, "Init", "Init", { 7, 1, 4, 2, 1, 0, 6, 1, 1, 0, 1 } },
        { 7, "Drum Bus Smash", "Drums", { 2, 4, 0, 5, 1, 1, 8, 0, 1, 1, 1 } },
        { 12, "Bass DI Even", "Bass", { 4, 2, 2, 3, 1, 1, 6, 4, 1, 0, 0 } },
        { 22, "Strings Swell", "Instruments", { 7, 1, 3, 1, 1, 0, 10, 5, 0, 0, 1 } },
        { 27, "Peak Limiter Only", "Mastering", { 0, 1, 4, 0, 0, 0, 8, 4, 1, 1, 1 } },
        { 30, "Side-Chain Pump", "Special", { 5, 4, 0, 2, 1, 1, 10, 0, 0, 1, 1 } },
    };
    const char* bases[] = { "compThr", "ratio", "compRec", "gain", "compIn", "compFast", "limThr", "limRec", "limIn", "limFast" };

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        const auto& entry = presets().getEntries()[(size_t) r.index];
        EXPECT_EQ (entry.name, r.name);
        EXPECT_EQ (entry.category, r.category);
        ASSERT_TRUE (presets().load (r.index));
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < std::size (bases); ++i)
                EXPECT_EQ (plain (processor, OrvaneCorlithAudioProcessor::pid (bases[i], c)), r.plainValues[i]) << bases[i] << " " << c;
        EXPECT_EQ (plain (processor, "stereo"), r.plainValues[10]);
    }
}
