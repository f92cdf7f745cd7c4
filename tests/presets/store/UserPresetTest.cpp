// User preset files: what a save writes, how the list is built, what a load reads.
#include "tests/presets/store/PresetTestSupport.h"

using presettest::allPlain;
using presettest::presetText;
using presettest::userNames;
using testutil::plain;
using testutil::setPlain;

namespace
{
// Adds nothing to its base; it only gives the tests below a suite name of their own. GoogleTest
// builds a new fixture object for every TEST_F, so no test may rely on presets or parameter values
// left by another.
class UserPresets : public presettest::WithProcessor
{
};
} // namespace

// Pins the on-disk format: the output of saveUser is compared byte for byte with a stored file, so
// a change in attribute order, number formatting, escaping or line endings fails here even if the
// preset would still load.
TEST_F (UserPresets, SavedFileMatchesTheKnownBytes)
{
    presets().load (15); // "Vocal Forward"
    // These edits on top of the loaded preset show that a save takes the live parameter values,
    // not those of the preset last loaded.
    setPlain (processor, "gain_2", 6.0f);
    setPlain (processor, "bypass_2", 1.0f);
    setPlain (processor, "power", 0.0f);    // never part of a preset
    setPlain (processor, "external", 1.0f); // never part of a preset

    // The literal is split before "e 2" because a hex escape takes every hex digit that follows:
    // "\x9fe" would be read as one oversized escape. The outer spaces test trimming, and the
    // quotes, ampersand and angle brackets need escaping in the XML.
    const juce::String name = juce::CharPointer_UTF8 ("  Night Vocal & \"Rider\" <Chain>: Gr\xc3\xb6\xc3\x9f"
                                                      "e 2 ");
    presets().saveUser (name);

    // Quotes, angle brackets and the colon are dropped from the file name, while the ampersand,
    // the inner spaces and the non-ASCII letters stay.
    const auto expectedFile = folder().getChildFile (juce::CharPointer_UTF8 ("Night Vocal & Rider Chain Gr\xc3\xb6\xc3\x9f"
                                                                             "e 2.orvcor"));
    ASSERT_TRUE (expectedFile.existsAsFile());
    juce::MemoryBlock written, expected;
    expectedFile.loadFileAsData (written);
    ASSERT_TRUE (presettest::fixture ("presets/NightVocal.orvcor").loadFileAsData (expected));
    // The text comparison comes first for a readable message on failure; the comparison of the raw
    // blocks below it is the strict one.
    EXPECT_EQ (written.toString(), expected.toString());
    EXPECT_TRUE (written == expected);

    // The saved preset is current, under its trimmed display name.
    const auto& entry = presets().getEntries()[(size_t) presets().getCurrent()];
    EXPECT_FALSE (entry.isFactory);
    EXPECT_EQ (entry.name, name.trim());
    EXPECT_EQ (entry.category, "User");
    EXPECT_EQ (entry.factoryIndex, -1);
    EXPECT_EQ (entry.file, expectedFile);
    EXPECT_EQ (processor.apvts.state.getProperty ("presetName").toString(), name.trim());
    EXPECT_TRUE ((bool) processor.apvts.state.getProperty ("presetIsUser"));
    // Saving makes the edited values the new reference, so the gain and bypass edits no longer
    // count as modifications.
    EXPECT_FALSE (presets().isModified());
}

TEST_F (UserPresets, FileNamesFromDisplayNames)
{
    // Ninety characters plus five: the expected stem keeps the first 80, so the tail is lost from
    // the file name but not from the listed name.
    const juce::String longName = juce::String::repeatedString ("abcdefghij", 9) + " tail"; // 95 characters
    // 80 four-byte characters (320 bytes) and 80 three-byte ones (240 bytes)
    // are longer than a file name may be: the stem stops at 220 bytes, on a
    // whole character, which leaves room for the temporary file beside it.
    const juce::String notes = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xb5"), 80);
    // Here the byte limit cuts between characters: 73 * 3 = 219 bytes fit in 220, while a 74th
    // would make 222. The notes above fill it exactly, 55 * 4 = 220.
    const juce::String euros = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe2\x82\xac"), 80);
    struct Case
    {
        // The listed name is the typed one with only its outer white space removed. It is expected
        // both in the entry and in the file's name attribute, since the file name alone cannot
        // give back the dropped characters.
        juce::String typed, fileName, listed;
    };
    const Case cases[] = {
        { "  My/Preset?\t", "MyPreset.orvcor", "My/Preset?" },
        { "a\"#@,;:<>*^|?\\/b", "ab.orvcor", "a\"#@,;:<>*^|?\\/b" },
        { "???", ".orvcor", "???" }, // a hidden file, still listed
        { longName, longName.substring (0, 80) + ".orvcor", longName },
        { juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9"), juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9.orvcor"),
          juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9") },
        { notes, notes.substring (0, 55) + ".orvcor", notes },
        { euros, euros.substring (0, 73) + ".orvcor", euros },
    };
    // Files from earlier rows stay in the folder, so each row needs a file name of its own; a
    // repeated one would replace a file and spoil the final count.
    for (const auto& c : cases)
    {
        EXPECT_TRUE (presets().saveUser (c.typed)) << c.fileName;
        const auto file = folder().getChildFile (c.fileName);
        EXPECT_TRUE (file.existsAsFile()) << c.fileName;
        const auto& entry = presets().getEntries()[(size_t) presets().getCurrent()];
        EXPECT_EQ (entry.file, file) << c.fileName;
        EXPECT_EQ (entry.name, c.listed);
        auto xml = juce::parseXML (file);
        // An assertion rather than an expectation, because the next line dereferences the pointer.
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("name"), c.listed);
    }
    EXPECT_EQ (userNames (presets()).size(), (int) std::size (cases));
}

TEST_F (UserPresets, EmptyNameWritesNothing)
{
    for (auto name : { "", "   ", "\t\n" })
        presets().saveUser (name);
    // The search is recursive and takes in hidden files, so it would also catch a bare ".orvcor"
    // left by a name with an empty stem.
    EXPECT_TRUE (folder().findChildFiles (juce::File::findFilesAndDirectories, true, "*").isEmpty());
    // The 31 entries are the factory rows; user entries start at index 31.
    EXPECT_EQ (presets().getEntries().size(), 31u);
    EXPECT_EQ (presets().getCurrent(), 0);
}

TEST_F (UserPresets, FirstSaveCreatesTheFolder)
{
    folder().deleteRecursively();
    // Refreshing without a folder must leave just the factory rows, and the save that follows must
    // make the folder again.
    presets().refresh();
    EXPECT_EQ (presets().getEntries().size(), 31u);
    presets().saveUser ("First");
    EXPECT_TRUE (folder().getChildFile ("First.orvcor").existsAsFile());
    EXPECT_EQ (userNames (presets()), juce::StringArray ("First"));
}

// Both names reduce to the stem "MyPreset", so the second save overwrites the first file instead
// of adding an entry.
TEST_F (UserPresets, SavingASecondNameForTheSameFileReplacesIt)
{
    presets().saveUser ("My/Preset?");
    setPlain (processor, "gain_1", 8.0f);
    presets().saveUser ("MyPreset");
    EXPECT_EQ (userNames (presets()), juce::StringArray ("MyPreset"));

    auto xml = juce::parseXML (folder().getChildFile ("MyPreset.orvcor"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("name"), "MyPreset");
    // The new gain shows that the whole content was rewritten, not just the name attribute.
    EXPECT_EQ (xml->getChildByAttribute ("id", "gain_1")->getStringAttribute ("value"), "8.0");
}

TEST_F (UserPresets, ListIsInNaturalOrderOfFileNames)
{
    // These files do not parse, so they are listed under their file stems. The stems mix case and
    // digits: letters compare without case, and digit runs compare as numbers, which puts "Preset
    // 10" after "preset 3".
    for (auto stem : { "Preset 10", "b", "Preset 2", "A", "preset 3" })
        folder().getChildFile (juce::String (stem) + ".orvcor").replaceWithText ("not xml");
    // Display names do not decide the order: "Zed" comes from file "0.orvcor".
    folder().getChildFile ("0.orvcor").replaceWithText (presetText ({}, "Zed"));
    folder().getChildFile ("ignored.txt").replaceWithText (presetText ({}, "Not a preset"));
    // A directory with the right extension must not be taken for a preset.
    folder().getChildFile ("sub.orvcor").createDirectory();
    presets().refresh();

    EXPECT_EQ (userNames (presets()).joinIntoString ("|"), "Zed|A|b|Preset 2|preset 3|Preset 10");
    EXPECT_EQ (presets().getEntries().size(), 31u + 6u);
    for (size_t i = 31; i < presets().getEntries().size(); ++i)
        EXPECT_EQ (presets().getEntries()[i].category, "User");
}

// An empty name attribute is used as it stands, a missing one falls back to the file stem, and the
// root element's tag does not matter for listing. The expected string therefore starts with a
// separator, after an empty first name.
TEST_F (UserPresets, NameAttributeDecidesTheListedName)
{
    folder().getChildFile ("Empty.orvcor").replaceWithText (presetText ({}, ""));
    folder().getChildFile ("NoName.orvcor").replaceWithText ("<OrvaneCorlithPreset/>");
    folder().getChildFile ("Other.orvcor").replaceWithText ("<Something name=\"From Other Root\"/>");
    presets().refresh();
    EXPECT_EQ (userNames (presets()).joinIntoString ("|"), "|NoName|From Other Root");
}

TEST_F (UserPresets, UserPresetNamedLikeAFactoryRowIsItsOwnEntry)
{
    addFile ("MyInit.orvcor", presetText ("<PARAM id=\"gain_1\" value=\"7\"/>", "Init"));
    const int user = indexOf ("Init", false);
    ASSERT_EQ (user, 31);

    ASSERT_TRUE (presets().load (user));
    EXPECT_EQ (plain (processor, "gain_1"), 7.0f);
    presets().refresh();
    // Two entries are called "Init", so finding the current one again by name alone could land on
    // the wrong row. The second half of the test checks the opposite direction.
    EXPECT_EQ (presets().getCurrent(), user) << "refresh keeps the user entry, not the factory row";

    ASSERT_TRUE (presets().load (0));
    presets().refresh();
    EXPECT_EQ (presets().getCurrent(), 0);
}

TEST_F (UserPresets, FilesThatCannotBeLoadedAreListedButChangeNothing)
{
    addFile ("Alien.orvcor", presetText ("<PARAM id=\"gain_1\" value=\"9\"/>", "Alien", "SomeOtherPlugin"));
    // The root is never closed, so the document does not parse and the list shows the stem
    // "Broken", not the name "x".
    addFile ("Broken.orvcor", "<OrvaneCorlithPreset name=\"x\"><PARAM id=\"gain_1\" value=\"9\"/>");
    // JUCE's parser never returns from a processing instruction followed by text.
    addFile ("Stuck.orvcor", presetText ("<?x?>y<PARAM id=\"gain_1\" value=\"9\"/>", "Stuck"));
    const char badText[] = "<OrvaneCorlithPreset name=\"Bytes\"><PARAM id=\"gain_1\" value=\"9\"/></OrvaneCorlithPreset>\xcc";
    // Written as raw bytes to keep the lone 0xCC intact; the size less one leaves out the
    // literal's terminating zero.
    folder().getChildFile ("BadBytes.orvcor").replaceWithData (badText, sizeof (badText) - 1);
    presets().refresh();
    // Bytes that are not UTF-8 read as Windows-1252, as JUCE reads any text file.
    ASSERT_EQ (userNames (presets()).joinIntoString ("|"), "Alien|Bytes|Broken|Stuck");

    presets().load (3);
    setPlain (processor, "gain_1", 1.0f); // modified, to see the snapshot stay
    const auto before = allPlain (processor);
    // A deep copy is needed: a plain ValueTree copy refers to the same data and would change along
    // with the state.
    const auto propertiesBefore = processor.apvts.state.createCopy();
    int before_ = 0, after_ = 0;
    presets().onBeforeLoad = [&] { ++before_; };
    presets().onAfterLoad = [&] { ++after_; };

    // Each file carries gain_1 = 9 while the live value is 1, so a load that applied anything
    // before failing would show in the comparison.
    for (auto name : { "Alien", "Broken", "Stuck" })
    {
        EXPECT_FALSE (presets().load (indexOf (name, false))) << name;
        EXPECT_EQ (allPlain (processor), before) << name;
        EXPECT_EQ (presets().getCurrent(), 3);
        EXPECT_EQ (processor.apvts.state.getProperty ("presetName"), propertiesBefore.getProperty ("presetName"));
        EXPECT_TRUE (presets().isModified());
    }
    // Both callbacks run once per attempt, even when the load fails.
    EXPECT_EQ (before_, 3);
    EXPECT_EQ (after_, 3);

    // A file removed behind the list's back fails the same way.
    folder().getChildFile ("Alien.orvcor").deleteFile();
    // The list has not been refreshed, so the entry is still found and the failure comes from load
    // itself.
    EXPECT_FALSE (presets().load (indexOf ("Alien", false)));
    EXPECT_EQ (after_, 4);

    EXPECT_TRUE (presets().load (indexOf ("Bytes", false)));
    EXPECT_EQ (plain (processor, "gain_1"), 9.0f);
}

TEST_F (UserPresets, LoadReadsOnlyWhatItKnows)
{
    // Power is set opposite to the file's value, so applying that row would show.
    setPlain (processor, "power", 0.0f);
    setPlain (processor, "compFast_2", 1.0f);
    addFile ("Odd.orvcor", presetText ("  <PARAM id=\"nothing_1\" value=\"3\"/>\n"
                                       "  <PARAM id=\"power\" value=\"1\"/>\n"     // never from a preset
                                       "  <PARAM id=\"external\" value=\"1\"/>\n"  // never from a preset
                                       "  <OTHER id=\"gain_1\" value=\"9\"/>\n"    // not a PARAM
                                       "  <param id=\"compRec_1\" value=\"2\"/>\n" // tags ignore case
                                       "  <PARAM ID=\"compThr_1\" value=\"1\"/>\n" // attribute names do not
                                       "  <PARAM id=\"compIn_2\" Value=\"0\" extra=\"x\"/>\n",
                                       "Odd"));
    // Taken before the load: parameters the file does not mention, such as compFast_2, keep their
    // current values instead of returning to defaults.
    auto expected = allPlain (processor);
    expected["compRec_1"] = 2.0f;
    expected["compIn_2"] = 0.0f;

    ASSERT_TRUE (presets().load (indexOf ("Odd", false)));
    EXPECT_EQ (allPlain (processor), expected);
    EXPECT_EQ (processor.apvts.state.getProperty ("presetName").toString(), "Odd");
    EXPECT_TRUE ((bool) processor.apvts.state.getProperty ("presetIsUser"));
}

TEST_F (UserPresets, SaveThenLoadRestoresTheSound)
{
    presets().load (20);
    setPlain (processor, "limThr_2", 0.0f);
    setPlain (processor, "bypass_1", 1.0f);
    const auto saved = allPlain (processor);
    presets().saveUser ("Round Trip");

    // Moves away from the saved sound first, so the load has something to restore. Power is
    // changed too and must keep its new value.
    presets().load (0);
    setPlain (processor, "power", 0.0f);
    ASSERT_TRUE (presets().load (indexOf ("Round Trip", false)));
    auto expected = saved;
    expected["power"] = 0.0f;
    EXPECT_EQ (allPlain (processor), expected);
}

TEST_F (UserPresets, ModifiedFlagFollowsOneStepAndBack)
{
    addFile ("Base.orvcor", presetText ("<PARAM id=\"compThr_1\" value=\"4\"/>", "Base"));
    ASSERT_TRUE (presets().load (indexOf ("Base", false)));
    EXPECT_FALSE (presets().isModified());

    setPlain (processor, "compThr_1", 5.0f); // one step of sixteen
    EXPECT_TRUE (presets().isModified());
    // The flag compares current values with the reference, so undoing an edit by hand clears it.
    setPlain (processor, "compThr_1", 4.0f);
    EXPECT_FALSE (presets().isModified());

    setPlain (processor, "power", 0.0f); // power and external are not part of a preset
    setPlain (processor, "external", 1.0f);
    EXPECT_FALSE (presets().isModified());

    // Below the flag's tolerance: not a change.
    auto* stereo = processor.apvts.getParameter ("stereo");
    // Works on the normalised 0 to 1 value, since a plain-value setter could not express so small
    // a shift.
    stereo->setValueNotifyingHost (stereo->getValue() - 5.0e-5f);
    EXPECT_FALSE (presets().isModified());

    setPlain (processor, "stereo", 0.0f);
    EXPECT_TRUE (presets().isModified());
    // Saving under the same name replaces the file and takes the present values as the reference,
    // including the changed stereo setting.
    presets().saveUser ("Base");
    EXPECT_FALSE (presets().isModified());
}
