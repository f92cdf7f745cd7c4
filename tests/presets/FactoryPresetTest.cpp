// Factory rows through the preset store and the host's program calls.
#include "presets/FactoryPresets.h"
#include "tests/presets/PresetTestSupport.h"

#include <array>

using presettest::allPlain;
using testutil::plain;
using testutil::setPlain;

namespace
{
// Loads factory presets through the preset store and compares the processor's parameters, stored
// state and program number with values written out by hand. The main test moves the parameters
// away first, loads each row by index and reads both channels back. Later tests check what a load
// does on the way: which gestures it sends, whether the gang is held during the writes, and
// whether linking mirrors anything afterwards. The last one sends indices outside the table and
// expects no change. Tests step the gang by calling its timerCallback themselves, so mirroring is
// checked at chosen points.
class FactoryPresets : public presettest::WithProcessor
{
};

/** Sets every parameter away from any factory value it could hold. */
void scramble (OrvaneCorlithAudioProcessor& p)
{
    // Channel 1 gets 1 and channel 2 gets 0, so the channels start out different and a load that
    // reached only one of them would show.
    for (int c = 0; c < 2; ++c)
        for (auto* base : OrvaneCorlithAudioProcessor::channelParamIds())
            setPlain (p, OrvaneCorlithAudioProcessor::pid (base, c), 1.0f - (float) c);
    // Bypass is written after the loop, so both channels end at 1 whatever the loop did. The row
    // checks expect 0, which only the load can then bring about.
    setPlain (p, "bypass_1", 1.0f);
    setPlain (p, "bypass_2", 1.0f);
}
} // namespace

// Every row written out as the plain indices the faceplate shows (threshold
// and gain steps, choice indices, switches), so a slip in the table itself,
// not only in how it is applied, is caught.
TEST_F (FactoryPresets, EveryRowAsTheFaceplateShowsItOnBothChannels)
{
    // One set of values serves both channels, because a factory row is expected to put the same
    // settings on each.
    struct Row
    {
        // Used both as the position in the store's entry list and as the host's program number.
        int index;
        const char* name;
        const char* category;
        // compThr, ratio, compRec, gain, compIn, compFast, limThr, limRec, limIn, limFast, stereo
        std::array<float, 11> plainValues;
    };
    // Row 29, for example, reads compThr 5, ratio 2, compRec 4, gain 2, compIn on, compFast off,
    // limThr 8, limRec 4, limIn on, limFast off, stereo off.
    const Row rows[] = {
        { 0, "Init", "Init", { 7, 1, 4, 2, 1, 0, 6, 1, 1, 0, 1 } },
        { 1, "Mix Bus Glue", "Mix Bus", { 5, 1, 4, 1, 1, 0, 11, 4, 0, 0, 1 } },
        { 2, "Mix Bus Gentle", "Mix Bus", { 7, 0, 5, 1, 1, 0, 11, 4, 0, 0, 1 } },
        { 3, "Mix Bus Punch", "Mix Bus", { 6, 2, 1, 2, 1, 0, 10, 1, 1, 1, 1 } },
        { 4, "Mix Bus Tape Glue", "Mix Bus", { 7, 1, 3, 1, 1, 0, 9, 5, 1, 0, 1 } },
        { 5, "Transparent Leveller", "Mix Bus", { 8, 0, 5, 1, 1, 0, 11, 5, 0, 0, 1 } },
        { 6, "Drum Bus Glue", "Drums", { 4, 2, 4, 2, 1, 0, 10, 1, 0, 0, 1 } },
        { 7, "Drum Bus Smash", "Drums", { 2, 4, 0, 5, 1, 1, 8, 0, 1, 1, 1 } },
        { 8, "Room Mics Crush", "Drums", { 0, 4, 0, 7, 1, 1, 6, 0, 1, 1, 1 } },
        { 9, "Kick Control", "Drums", { 6, 3, 1, 2, 1, 0, 8, 1, 0, 0, 0 } },
        { 10, "Snare Crack", "Drums", { 5, 3, 0, 3, 1, 0, 9, 0, 1, 1, 0 } },
        { 11, "Parallel Crush", "Drums", { 0, 4, 0, 10, 1, 1, 6, 0, 1, 1, 1 } },
        { 12, "Bass DI Even", "Bass", { 4, 2, 2, 3, 1, 1, 6, 4, 1, 0, 0 } },
        { 13, "Bass Amp Thick", "Bass", { 3, 3, 4, 3, 1, 0, 8, 4, 1, 0, 0 } },
        { 14, "Lead Vocal Smooth", "Vocals", { 4, 2, 4, 3, 1, 1, 6, 4, 1, 1, 0 } },
        { 15, "Vocal Forward", "Vocals", { 3, 3, 1, 4, 1, 1, 7, 1, 1, 1, 0 } },
        { 16, "Backing Vocals Tuck", "Vocals", { 5, 3, 5, 2, 1, 1, 8, 4, 1, 0, 1 } },
        { 17, "Broadcast Voice", "Vocals", { 2, 4, 4, 5, 1, 1, 6, 0, 1, 1, 0 } },
        { 18, "Podcast Level", "Vocals", { 3, 2, 5, 4, 1, 1, 7, 4, 1, 1, 0 } },
        { 19, "Acoustic Guitar Even", "Instruments", { 5, 1, 2, 2, 1, 0, 9, 2, 1, 0, 1 } },
        { 20, "Electric Guitar Sustain", "Instruments", { 2, 4, 3, 5, 1, 1, 8, 3, 1, 0, 1 } },
        { 21, "Piano Gentle", "Instruments", { 6, 0, 5, 1, 1, 0, 10, 4, 1, 0, 1 } },
        { 22, "Strings Swell", "Instruments", { 7, 1, 3, 1, 1, 0, 10, 5, 0, 0, 1 } },
        { 23, "Synth Pad Glue", "Instruments", { 5, 1, 4, 1, 1, 0, 10, 4, 0, 0, 1 } },
        { 24, "Brass Tame", "Instruments", { 6, 3, 1, 2, 1, 1, 8, 1, 1, 1, 1 } },
        { 25, "Mastering Limit", "Mastering", { 8, 0, 5, 1, 1, 0, 8, 4, 1, 1, 1 } },
        { 26, "Loud Master", "Mastering", { 6, 1, 4, 2, 1, 0, 7, 4, 1, 1, 1 } },
        { 27, "Peak Limiter Only", "Mastering", { 0, 1, 4, 0, 0, 0, 8, 4, 1, 1, 1 } },
        { 28, "Brickwall Safety", "Mastering", { 0, 1, 4, 0, 0, 0, 10, 0, 1, 1, 1 } },
        { 29, "Dual Mono Tracks", "Special", { 5, 2, 4, 2, 1, 0, 8, 4, 1, 0, 0 } },
        { 30, "Side-Chain Pump", "Special", { 5, 4, 0, 2, 1, 1, 10, 0, 0, 1, 1 } },
    };
    // The order must match the first ten columns of plainValues, since one index walks both.
    // Stereo, column 10, is left out because it has no channel suffix and is checked on its own.
    const char* bases[] = { "compThr", "ratio", "compRec", "gain", "compIn", "compFast", "limThr", "limRec", "limIn", "limFast" };
    ASSERT_EQ (std::size (rows), (size_t) processor.getNumPrograms());

    // Power and external are never part of a factory row.
    setPlain (processor, "power", 0.0f);
    // Set once, outside the loop, so a row that wrote either switch would leave it wrong for its
    // own check and for those after it.
    setPlain (processor, "external", 1.0f);

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        scramble (processor);
        // Stereo starts at the opposite of what the row wants: row 29 wants 0, so it is set to 1
        // first and the load has to write it.
        setPlain (processor, "stereo", r.plainValues[10] > 0.5f ? 0.0f : 1.0f);

        const auto& entry = presets().getEntries()[(size_t) r.index];
        EXPECT_EQ (entry.name, r.name);
        EXPECT_EQ (entry.category, r.category);
        EXPECT_EQ (processor.getProgramName (r.index), r.name);
        // Stops the test on failure, as the comparisons below would otherwise only report the
        // scrambled values.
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
        // A property that is absent also reads as false, so this accepts either form for a factory
        // preset.
        EXPECT_FALSE ((bool) processor.apvts.state.getProperty ("presetIsUser"));
        EXPECT_FALSE (presets().isModified());
    }
}

TEST_F (FactoryPresets, InitGivesEveryDefault)
{
    const auto defaults = allPlain (processor);
    presets().load (7);
    // Guards the final comparison: if row 7 had changed nothing, loading Init would match the
    // defaults without doing any work.
    ASSERT_NE (allPlain (processor), defaults);
    presets().load (0);
    EXPECT_EQ (allPlain (processor), defaults);
}

TEST_F (FactoryPresets, EachChangedParameterIsOneGestureAndTheSameLoadTwiceWritesNothing)
{
    testutil::GestureLog log (processor);
    presets().load (29); // "Dual Mono Tracks" from the defaults
    // Only what differs from Init is written: compThr 7 to 5, ratio 1 to 2, limThr 6 to 8 and
    // limRec 1 to 4 on each channel, then stereo 1 to 0, nine gestures in all. The order is part
    // of the check: channel 1, channel 2, then the shared switch.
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
    // Loading again still reports success, although there is nothing to write.
    EXPECT_TRUE (presets().load (29));
    EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString ("; ").toStdString();
}

TEST_F (FactoryPresets, EveryWriteOfALoadHappensWhileTheGangIsHeld)
{
    auto& gang = processor.getGang();
    int writes = 0, unheldWrites = 0;
    // Looks at the gang from inside each value callback, the moment a write takes place; checking
    // after the load would miss a hold released too early.
    struct Watch : juce::AudioProcessorParameter::Listener
    {
        std::function<void()> onValue;
        void parameterValueChanged (int, float) override { onValue(); }
        void parameterGestureChanged (int, bool) override {}
    } watch;
    // Must be assigned before the listener is added, because calling an empty std::function
    // throws.
    watch.onValue = [&]
    {
        ++writes;
        if (!gang.isHeld())
            ++unheldWrites;
    };
    for (auto* p : processor.getParameters())
        p->addListener (&watch);

    // Row 12 differs from the defaults in six parameters per channel plus stereo, so there are
    // writes to observe.
    presets().load (12);
    // The parameters keep plain pointers to their listeners and outlive this local one, so it has
    // to be removed before the test returns.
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
    // The entry is found as "Hand Made", not by its file name.
    ASSERT_TRUE (presets().load (indexOf ("Hand Made", false)));
    // Several passes give a late mirror time to show up.
    for (int i = 0; i < 3; ++i)
        gang.timerCallback();
    EXPECT_EQ (plain (processor, "gain_1"), 9.0f);
    EXPECT_EQ (plain (processor, "gain_2"), 1.0f);
    EXPECT_EQ (plain (processor, "ratio_1"), 4.0f);
    // The text above gives no ratio_2, so it stays at 1; a mirrored ratio_1 would have made it 4.
    EXPECT_EQ (plain (processor, "ratio_2"), 1.0f);

    // A factory load from there: both channels the row's, nothing mirrored after.
    ASSERT_TRUE (presets().load (7));
    for (int i = 0; i < 3; ++i)
        gang.timerCallback();
    EXPECT_EQ (plain (processor, "gain_1"), 5.0f);
    EXPECT_EQ (plain (processor, "gain_2"), 5.0f);

    // The gang still mirrors a real edit afterwards.
    setPlain (processor, "gain_2", 3.0f);
    // Row 7 leaves stereo on, so one pass carries channel 2's edit over to channel 1.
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
    // Row 9 sets gain to 2, so the 9 would be lost if one of the calls below reloaded the row.
    setPlain (processor, "gain_1", 9.0f);
    const auto before = allPlain (processor);
    int hooks = 0;
    presets().onBeforeLoad = [&] { ++hooks; };
    presets().onAfterLoad = [&] { ++hooks; };
    for (const auto& o : outside)
    {
        EXPECT_EQ (processor.getProgramName (o.index), o.name) << o.index;
        processor.setCurrentProgram (o.index);
        // The store's list also holds user presets, so indices past the rows are shifted to lie
        // past its end: with 33 entries, 31 becomes 33. Negative ones go in unchanged.
        EXPECT_FALSE (presets().load (o.index < 0 ? o.index : (int) presets().getEntries().size() + o.index - 31)) << o.index;
    }
    // Neither hook may run, so a bad index has to be refused before the load begins.
    EXPECT_EQ (hooks, 0);
    EXPECT_EQ (allPlain (processor), before);
    EXPECT_EQ (processor.getCurrentProgram(), 9);

    // Saving makes the user preset current, and the host then sees program 0 rather than 9 or a
    // number past 30.
    presets().saveUser ("Mine");
    EXPECT_EQ (processor.getCurrentProgram(), 0) << "a user preset is not a program";
}
