// No lost data: saves that cannot write, saves over existing files, deletes.
#include "tests/presets/store/PresetTestSupport.h"

using presettest::allPlain;
using presettest::folderContents;
using presettest::presetText;
using presettest::userNames;
using testutil::setPlain;

namespace
{
// Tests here take a snapshot with observe(), run an operation that must fail, and compare a second
// snapshot with the first. Disk and memory are held together, so a half-done save shows whether it
// left a stray file, moved the selection or cleared the modified flag.
class PresetSafety : public presettest::WithProcessor
{
protected:
    /** Everything a failed operation must leave as it was. */
    struct Observed
    {
        presettest::FolderContents disk;
        juce::StringArray names;
        int current;
        juce::String presetName;
        bool modified;
        std::map<juce::String, float> values;
        bool operator== (const Observed& o) const
        {
            return disk == o.disk && names == o.names && current == o.current && presetName == o.presetName && modified == o.modified &&
                   values == o.values;
        }
    };

    // The braces fill Observed by position, so the order here must follow the order of its fields.
    // Directories count as well: folderContents() lists them with a trailing slash, so a folder
    // left behind by a failed save is a difference.
    Observed observe()
    {
        return { folderContents (home.root()), presettest::entryNames (presets()),
                 presets().getCurrent(),       processor.apvts.state.getProperty ("presetName").toString(),
                 presets().isModified(),       allPlain (processor) };
    }

    /** Two saved presets, the second current and then modified. */
    void saveTwo()
    {
        presets().saveUser ("Keep Me");
        setPlain (processor, "gain_1", 6.0f);
        presets().saveUser ("Blocked");
        setPlain (processor, "ratio_2", 4.0f);
    }
};
} // namespace

TEST_F (PresetSafety, SaveOverAnExistingFileReplacesItWhole)
{
    // An older file of the same name with things the writer never writes.
    addFile ("Same.orvcor", presetText ("<PARAM id=\"gain_1\" value=\"9\"/><PARAM id=\"power\" value=\"0\"/><Extra/>\n" +
                                            juce::String::repeatedString ("<!-- padding -->\n", 500),
                                        "Same"));
    // Differs from the 9 in the old file, so the value read back can only come from this save.
    setPlain (processor, "gain_1", 3.0f);
    presets().saveUser ("Same");

    auto xml = juce::parseXML (folder().getChildFile ("Same.orvcor"));
    ASSERT_NE (xml, nullptr);
    // A merge with the old document would raise this count, since Extra and power are not among
    // the 23 elements written.
    EXPECT_EQ (xml->getNumChildElements(), 23);
    EXPECT_EQ (xml->getChildByName ("Extra"), nullptr);
    EXPECT_EQ (xml->getChildByAttribute ("id", "power"), nullptr);
    EXPECT_EQ (xml->getChildByAttribute ("id", "gain_1")->getStringAttribute ("value"), "3.0");
    // Parsing could overlook remains after the closing root tag, so the raw text is compared too.
    // The old padding is 500 lines of 17 bytes, 8500 in all, and its tail would survive a write
    // that did not truncate.
    EXPECT_EQ (folder().getChildFile ("Same.orvcor").loadFileAsString(), xml->toString());
    EXPECT_EQ (userNames (presets()), juce::StringArray ("Same"));
}

TEST_F (PresetSafety, SaveOntoADirectoryChangesNothing)
{
    saveTwo();
    // The target's place is taken by a folder holding a file of its own.
    ASSERT_TRUE (folder().getChildFile ("Blocked.orvcor").deleteFile());
    presets().refresh();
    // create() also makes the missing parent, which is what turns Blocked.orvcor into a directory.
    folder().getChildFile ("Blocked.orvcor").getChildFile ("inside.txt").create();
    folder().getChildFile ("Blocked.orvcor").getChildFile ("inside.txt").replaceWithText ("precious");
    // Brings the list in line with the disk before the snapshot, so a rescan during the save is
    // not mistaken for a change.
    presets().refresh();
    const auto before = observe();

    presets().saveUser ("Blocked");
    EXPECT_TRUE (observe() == before) << "no temporary file left, nothing replaced, list and flag unchanged";
    EXPECT_EQ (folder().getChildFile ("Blocked.orvcor/inside.txt").loadFileAsString(), "precious");
}

TEST_F (PresetSafety, SaveWhenAFileTakesTheFoldersPlaceChangesNothing)
{
    const auto vendorFolder = folder().getParentDirectory().getParentDirectory(); // "Halvenor"
    for (auto place : { folder(), vendorFolder })
    {
        // Clears the previous round: the first blocking file sits inside the vendor folder, the
        // second replaces that folder itself. The parent is then made again because
        // replaceWithText() needs a directory to write into.
        vendorFolder.deleteRecursively();
        place.getParentDirectory().createDirectory();
        place.replaceWithText ("a file, not a folder");
        presets().refresh();
        setPlain (processor, "gain_2", 9.0f);
        const auto before = observe();

        presets().saveUser ("Nowhere");
        EXPECT_TRUE (observe() == before) << place.getFullPathName();
        EXPECT_EQ (place.loadFileAsString(), "a file, not a folder");
    }
}

TEST_F (PresetSafety, NameStartingWithTildeStaysInTheFolder)
{
    const auto outside = folderContents (home.root());
    presets().saveUser ("~root");
    presets().saveUser ("~");
    // JUCE treats a path that starts with a tilde as absolute and expands it to a home directory.
    // The leading "./" keeps the lookup inside the preset folder.
    EXPECT_TRUE (folder().getChildFile ("./~root.orvcor").existsAsFile());
    EXPECT_TRUE (folder().getChildFile ("./~.orvcor").existsAsFile());
    EXPECT_EQ (userNames (presets()).joinIntoString ("|"), "~|~root");

    auto now = folderContents (home.root());
    const auto inFolder = folder().getRelativePathFrom (home.root());
    EXPECT_EQ (now.size(), outside.size() + 2) << "only the two preset files are new";
    for (const auto& [path, bytes] : now)
    {
        if (outside.count (path) == 0)
        {
            // The added slash stops a sibling folder whose name merely begins with the preset
            // folder's name from passing.
            EXPECT_TRUE (path.startsWith (inFolder + "/")) << path;
        }
    }
}

TEST_F (PresetSafety, DeleteRemovesOnlyTheCurrentUserFile)
{
    presets().saveUser ("Alpha");
    presets().saveUser ("Beta");
    presets().saveUser ("Gamma");
    folder().getChildFile ("notes.txt").replaceWithText ("keep");

    // Factory current: nothing.
    presets().load (4);
    auto before = folderContents (home.root());
    presets().deleteCurrent();
    EXPECT_EQ (folderContents (home.root()), before);
    EXPECT_EQ (presets().getCurrent(), 4);

    ASSERT_TRUE (presets().load (indexOf ("Beta", false)));
    setPlain (processor, "limRec_1", 5.0f);
    const auto sound = allPlain (processor);
    presets().deleteCurrent();

    // The expected disk is the earlier listing minus this one entry, so notes.txt and the other
    // presets are checked byte for byte.
    before.erase (folder().getChildFile ("Beta.orvcor").getRelativePathFrom (home.root()));
    EXPECT_EQ (folderContents (home.root()), before);
    EXPECT_EQ (userNames (presets()).joinIntoString ("|"), "Alpha|Gamma");
    // Only the selection and its two properties fall back to the first entry. The preset at index
    // 0 is not applied, which is why the edited limRec_1 must survive below.
    EXPECT_EQ (presets().getCurrent(), 0);
    EXPECT_EQ (processor.apvts.state.getProperty ("presetName").toString(), "Init");
    EXPECT_FALSE ((bool) processor.apvts.state.getProperty ("presetIsUser"));
    EXPECT_EQ (allPlain (processor), sound) << "the sound stays";
    EXPECT_TRUE (presets().isModified()) << "no new snapshot";
}

TEST_F (PresetSafety, DeleteDoesNotRemoveAFolderInTheFilesPlace)
{
    presets().saveUser ("Gone");
    const auto file = folder().getChildFile ("Gone.orvcor");
    ASSERT_TRUE (file.deleteFile());
    // The directory is left empty because that is the risky case: JUCE's deleteFile() removes an
    // empty directory as readily as a file. The list is not refreshed, so "Gone" is still the
    // current entry when the delete runs.
    ASSERT_TRUE (file.createDirectory());
    const auto before = observe();
    presets().deleteCurrent();
    EXPECT_TRUE (file.isDirectory());
    EXPECT_TRUE (observe() == before);
}
