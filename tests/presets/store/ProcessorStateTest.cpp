// The host's save and restore of an instance.
#include "tests/presets/store/PresetTestSupport.h"

using presettest::allPlain;
using presettest::presetText;
using presettest::restore;
using presettest::stateBlock;
using presettest::stateOf;
using presettest::wrap;
using testutil::plain;
using testutil::setPlain;

namespace
{
/** Everything a restore could change. */
struct Seen
{
    std::map<juce::String, float> values;
    int current;
    // Root properties of the state tree as "name=value" pairs joined by semicolons, in tree order,
    // so a reordering also counts as a change.
    juce::String properties;
    bool operator== (const Seen& o) const { return values == o.values && current == o.current && properties == o.properties; }
};

// The modified flag is left out on purpose of comparison: a restore makes the restored values the
// new reference, so an edited source and its restored copy differ in that flag alone. Tests that
// need it check isModified() separately.
Seen seen (OrvaneCorlithAudioProcessor& p)
{
    juce::StringArray props;
    for (int i = 0; i < p.apvts.state.getNumProperties(); ++i)
        props.add (p.apvts.state.getPropertyName (i).toString() + "=" + p.apvts.state[p.apvts.state.getPropertyName (i)].toString());
    return { allPlain (p), p.presets.getCurrent(), props.joinIntoString (";") };
}

class State : public presettest::WithProcessor
{
protected:
    // Runs the gang's timer callback directly, so its work happens at a known point and does not
    // depend on a running message loop.
    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            processor.getGang().timerCallback();
    }
};
} // namespace

TEST_F (State, BlockIsTheWrappedSingleLineDocument)
{
    presets().load (5);
    const auto block = stateOf (processor);
    // The layout is 4 bytes of magic, 4 bytes of length, the text and a closing zero, so 9 bytes
    // surround the text. The assertion stops the test before the unsigned subtractions below could
    // wrap around.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const char*> (block.getData());
    // These are the bytes of 0x21324356 in little-endian order: 56 43 32 21. wrap() writes the
    // same number.
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 (bytes + 8), block.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Transparent Leveller");
    EXPECT_EQ (xml->getStringAttribute ("presetIsUser"), "0");
    // The state document holds 25 elements, two more than the 23 that a saved preset file has.
    EXPECT_EQ (xml->getNumChildElements(), 25);
    EXPECT_EQ (xml->getChildByAttribute ("id", "compThr_2")->getDoubleAttribute ("value"), 8.0);
}

TEST_F (State, RoundTripIntoAnotherInstanceChangesNothing)
{
    // A fresh instance into a fresh instance.
    {
        OrvaneCorlithAudioProcessor other;
        const auto before = seen (other);
        restore (other, stateOf (processor));
        EXPECT_TRUE (seen (other) == before);
        EXPECT_EQ (other.presets.getCurrent(), 0);
    }

    presets().load (17);
    setPlain (processor, "gain_2", 10.0f);
    setPlain (processor, "stereo", 1.0f);
    setPlain (processor, "power", 0.0f);
    setPlain (processor, "external", 1.0f);
    // Not a parameter but a property on the root, so it shows that such properties travel with the
    // block as well.
    processor.apvts.state.setProperty ("uiScale", 1.25, nullptr);

    OrvaneCorlithAudioProcessor other;
    restore (other, stateOf (processor));
    // Holds although the source was edited after load (17) and the copy counts as unmodified,
    // because seen() does not include that flag.
    EXPECT_TRUE (seen (other) == seen (processor));
    EXPECT_EQ (other.getCurrentProgram(), 17);
    EXPECT_TRUE (other.presets.isModified() == false) << "the restored values are the new reference";

    // Saving the restored instance gives the same document again.
    EXPECT_TRUE (stateOf (other) == stateOf (processor));
}

TEST_F (State, RestoreSelectsThePresetByNameAndKind)
{
    // This user preset shares its name with the factory entry at index 0, so only the kind can
    // tell them apart.
    addFile ("Init.orvcor", presetText ("<PARAM id=\"gain_1\" value=\"9\"/>", "Init"));
    // File name and name attribute differ here; the entry is looked up by the attribute, not as
    // "Drums".
    addFile ("Drums.orvcor", presetText ({}, "Room Mics Crush"));
    const int userInit = indexOf ("Init", false);
    const int userRoom = indexOf ("Room Mics Crush", false);

    struct Case
    {
        const char* attributes;
        int expected;
    };
    // A missing flag counts as factory and a missing name as "Init". A pair that matches no entry
    // gives index 0: "Nobody" as a user preset ends there, and so does the lower-case spelling of
    // the name found at 8.
    const Case cases[] = {
        { "", 0 },
        { "presetIsUser=\"1\"", userInit }, // the name defaults to "Init"
        { "presetName=\"Init\" presetIsUser=\"1\"", userInit },
        { "presetName=\"Init\" presetIsUser=\"0\"", 0 },
        { "presetName=\"Room Mics Crush\" presetIsUser=\"0\"", 8 },
        { "presetName=\"Room Mics Crush\" presetIsUser=\"1\"", userRoom },
        { "presetName=\"Room Mics Crush\"", 8 },
        { "presetName=\"room mics crush\" presetIsUser=\"0\"", 0 }, // names match exactly
        { "presetName=\"Nobody\" presetIsUser=\"1\"", 0 },
    };
    for (const auto& c : cases)
    {
        // Starts each case from index 3, which is neither of the factory answers 0 and 8, and with
        // an edit pending. A selection left from the previous case or an untouched flag therefore
        // cannot pass.
        presets().load (3);
        setPlain (processor, "gain_2", 7.0f);
        restore (processor, stateBlock (c.attributes, "<PARAM id=\"ratio_1\" value=\"3\"/>"));
        EXPECT_EQ (presets().getCurrent(), c.expected) << c.attributes;
        EXPECT_EQ (plain (processor, "ratio_1"), 3.0f) << "restored, not a preset applied: " << c.attributes;
        // gain_1 is absent from the block. It ends at 2 and not at the 9 stored in the user's
        // "Init" file, so selecting that entry did not load it.
        EXPECT_EQ (plain (processor, "gain_1"), 2.0f) << c.attributes;
        EXPECT_FALSE (presets().isModified()) << c.attributes;
    }
}

TEST_F (State, BadBlocksChangeNothing)
{
    addFile ("User.orvcor", presetText ("<PARAM id=\"gain_1\" value=\"9\"/>", "User"));
    presets().load (indexOf ("User", false));
    // Edited after loading, so a refused block that reapplied the preset or took a new reference
    // would show up.
    setPlain (processor, "ratio_2", 4.0f);
    const auto before = seen (processor);
    const bool modifiedBefore = presets().isModified();

    const auto good = stateOf (processor);
    std::vector<std::pair<juce::String, juce::MemoryBlock>> blocks;
    // Cuts the block at every length from nothing to the full 8-byte header. At 8 bytes the magic
    // and the length are intact but no text follows.
    for (size_t n = 0; n <= 8; ++n)
        blocks.emplace_back ("first " + juce::String ((int) n) + " bytes", juce::MemoryBlock (good.getData(), n));
    auto badMagic = good;
    badMagic[0] = 'W';
    blocks.emplace_back ("wrong magic", badMagic);
    auto zeroLength = good;
    // Offset 4 is the length field; magic and text stay valid, so the length alone must cause the
    // refusal.
    zeroLength.copyFrom ("\0\0\0\0", 4, 4);
    blocks.emplace_back ("zero length", zeroLength);
    auto negativeLength = good;
    // Four 0xff bytes read as -1 when taken as a signed 32-bit integer.
    negativeLength.copyFrom ("\xff\xff\xff\xff", 4, 4);
    blocks.emplace_back ("negative length", negativeLength);
    blocks.emplace_back ("wrong root", wrap ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Params presetName=\"Init\">"
                                             "<PARAM id=\"gain_1\" value=\"1\"/></Params>"));
    blocks.emplace_back ("not xml", wrap ("this is not <xml at all"));
    // JUCE's parser never returns from a processing instruction followed by text.
    blocks.emplace_back ("instruction in an element", wrap ("<?xml version=\"1.0\"?> <Parameters presetName=\"Init\"><?x?>y"
                                                            "<PARAM id=\"gain_1\" value=\"1\"/></Parameters>"));
    {
        // Text whose last UTF-8 sequence is cut off: the parser must never see it.
        const char text[] = "<Parameters><PARAM id=\"gain_1\" value=\"1\"/>\x95\xcc\xcf\xff";
        // Built by hand because wrap() takes a juce::String, while these raw bytes have to reach
        // the block unaltered. The length leaves out the literal's terminator, and no closing zero
        // is written.
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) sizeof (text) - 1);
        out.write (text, sizeof (text) - 1);
        blocks.emplace_back ("broken UTF-8", out.getMemoryBlock());
    }
    // Correctly wrapped, so only the document inside can give it away; the next block is the same
    // file without any header.
    blocks.emplace_back ("user preset file", wrap (folder().getChildFile ("User.orvcor").loadFileAsString()));
    blocks.emplace_back ("raw preset file",
                         [&]
                         {
                             juce::MemoryBlock m;
                             folder().getChildFile ("User.orvcor").loadFileAsData (m);
                             return m;
                         }());

    // The blocks run one after another on the same instance against one baseline. If one of them
    // changes something, later ones may fail too, so the first failure reported is the one to look
    // at.
    for (const auto& [what, block] : blocks)
    {
        restore (processor, block);
        EXPECT_TRUE (seen (processor) == before) << what;
        EXPECT_EQ (presets().isModified(), modifiedBefore) << what;
        // A refused block must not leave the gang on hold.
        EXPECT_FALSE (processor.getGang().isHeld()) << what;
    }
}

TEST_F (State, RestoreWhileLinkedCopiesNothingBetweenChannels)
{
    // The saved instance: link on, channels different.
    OrvaneCorlithAudioProcessor source;
    // The link is switched off before the channels are set apart and on again last. No tick runs
    // on this instance in between, so the gang's timer has no chance to act before the state is
    // saved.
    setPlain (source, "stereo", 0.0f);
    setPlain (source, "gain_1", 9.0f);
    setPlain (source, "gain_2", 1.0f);
    setPlain (source, "bypass_2", 1.0f);
    setPlain (source, "stereo", 1.0f);
    const auto saved = stateOf (source);

    for (const bool linkedBefore : { true, false })
    {
        setPlain (processor, "stereo", linkedBefore ? 1.0f : 0.0f);
        // Lets the gang settle on the starting link state before the log opens, so the log holds
        // only what the restore and the ticks after it cause.
        tick (2);
        testutil::GestureLog log (processor);
        restore (processor, saved);
        // A copy between the channels could come late, from the timer, so the values are checked
        // only after it has run.
        tick (3);
        EXPECT_EQ (plain (processor, "gain_1"), 9.0f) << linkedBefore;
        EXPECT_EQ (plain (processor, "gain_2"), 1.0f) << linkedBefore;
        EXPECT_EQ (plain (processor, "bypass_1"), 0.0f) << linkedBefore;
        EXPECT_EQ (plain (processor, "bypass_2"), 1.0f) << linkedBefore;
        EXPECT_FALSE (log.lines.joinIntoString (";").contains ("begin")) << "a restore opens no gesture and the gang writes nothing";
        EXPECT_TRUE (log.lines.contains ("value gain_1 9")) << "the host hears of each restored value";

        // Moves the values away from the saved ones, so the second pass cannot succeed on what the
        // first one left behind.
        setPlain (processor, "gain_1", 0.0f);
        setPlain (processor, "gain_2", 0.0f);
        setPlain (processor, "bypass_2", 0.0f);
    }
}

TEST_F (State, UnreadableRootAttributesAreIgnored)
{
    // The per-parameter values are in the bad-value table; these are the
    // root's own properties, which JUCE would parse on its own.
    presets().load (9);
    restore (processor, stateBlock ("presetName=\"Kick Control\" presetIsUser=\"1e99999\" uiScale=\"1e99999999999\"",
                                    "<PARAM id=\"gain_1\" value=\"3\"/>"));
    // If the flag were read as true, a user preset called "Kick Control" would be sought, none
    // found, and the selection would drop to 0.
    EXPECT_EQ (presets().getCurrent(), 9) << "an unreadable flag is no user preset";
    // Index 9 was already selected before the restore, so this value is what shows that the block
    // was applied and not refused.
    EXPECT_EQ (plain (processor, "gain_1"), 3.0f);
}

// The number before the dot is the claimed size: -1 and 2000000000 on the root, -5 on a PARAM,
// each followed by only a few characters of data. Both levels are covered because attributes of
// either can end up in the tree.
TEST_F (State, EncodedBinaryAttributesAreIgnored)
{
    // JUCE's value tree decodes "base64:" attributes into a block of whatever
    // size the text claims; a negative or huge claim must not reach it.
    restore (processor, stateBlock ("base64:junk=\"-1.AAAA\" base64:big=\"2000000000.AAAA\"",
                                    "<PARAM id=\"gain_1\" value=\"2\" base64:value=\"-5.AA\"/>"));
    EXPECT_EQ (plain (processor, "gain_1"), 2.0f);
    for (int i = 0; i < processor.apvts.state.getNumProperties(); ++i)
        EXPECT_FALSE (processor.apvts.state.getPropertyName (i).toString().startsWith ("base64")) << "kept a binary property";
}
