// The preset index: one parse of the folder shared by every instance, and
// every change to the folder seen at the next refresh.
#include "tests/presets/store/PresetTestSupport.h"

#include "presets/store/PresetIndex.h"

#include <functional>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

using presettest::presetText;
using presettest::userNames;

namespace
{
std::int64_t filesParsed() { return PresetIndex::shared().filesParsed(); }

struct stat statOf (const juce::File& file)
{
    struct stat info
    {
    };
    ::stat (file.getFullPathName().toRawUTF8(), &info);
    return info;
}

/** Puts back a modification time taken earlier, to the nanosecond, as a
    copy that keeps times (cp -p, an archive) would. */
void putBackModificationTime (const juce::File& file, const struct stat& before)
{
    const struct timespec times[2] = { before.st_atim, before.st_mtim };
    ASSERT_EQ (::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0), 0);
}

/** Waits until the file system's clock has moved past the file's last
    change. Within one tick of it (a few milliseconds here, a second or two
    on file systems with coarse times) a rewrite in place that keeps the size
    and puts the modification time back is not seen; see the README. */
void waitForTheClockToPass (const juce::File& file)
{
    const auto changed = statOf (file).st_ctim;
    const auto probe = file.getParentDirectory().getSiblingFile ("clock-probe");
    for (;;)
    {
        probe.replaceWithText ("tick");
        const auto now = statOf (probe).st_ctim;
        if (now.tv_sec > changed.tv_sec || (now.tv_sec == changed.tv_sec && now.tv_nsec > changed.tv_nsec))
            return;
        juce::Thread::sleep (1);
    }
}

/** Writes in place, the same file and not a new one put in its place, with
    the line ends replaceWithText writes. */
void rewriteInPlace (const juce::File& file, const juce::String& text)
{
    juce::FileOutputStream out (file);
    out.setPosition (0);
    out.truncate();
    out.writeText (text, false, false, "\r\n");
}

class PresetIndexSharing : public presettest::WithProcessor
{
protected:
    void addThree()
    {
        for (auto name : { "One", "Two", "Three" })
            folder().getChildFile (juce::String (name) + ".orvcor").replaceWithText (presetText ({}, name));
    }
};
} // namespace

TEST_F (PresetIndexSharing, InstancesShareOneParseOfTheFolder)
{
    addThree();
    const auto before = filesParsed();
    presets().refresh();
    EXPECT_EQ (filesParsed() - before, 3);

    // Other instances, and a restore of each, find the folder as it was.
    std::vector<std::unique_ptr<OrvaneCorlithAudioProcessor>> others;
    for (int i = 0; i < 4; ++i)
        others.push_back (std::make_unique<OrvaneCorlithAudioProcessor>());
    const auto state = presettest::stateOf (processor);
    for (auto& other : others)
        presettest::restore (*other, state);
    EXPECT_EQ (filesParsed() - before, 3);

    // A new file, then every instance restored on a host thread of its own
    // at once: the first parses it, the others wait and take its result.
    folder().getChildFile ("Four.orvcor").replaceWithText (presetText ({}, "Four"));
    std::vector<std::future<void>> restores;
    for (auto& other : others)
        restores.push_back (std::async (std::launch::async, [&other, &state] { presettest::restore (*other, state); }));
    for (auto& restore : restores)
        restore.get();
    EXPECT_EQ (filesParsed() - before, 4);

    const juce::StringArray expected{ "Four", "One", "Three", "Two" };
    for (auto& other : others)
        EXPECT_EQ (userNames (other->presets), expected);
}

TEST_F (PresetIndexSharing, SavesAndDeletesOfOneInstanceReachTheOthers)
{
    OrvaneCorlithAudioProcessor other;
    const auto refreshedNames = [&other]
    {
        other.presets.refresh();
        return userNames (other.presets);
    };

    // The second save writes the same file, the same size, within the same
    // second: only its name attribute differs.
    presets().saveUser ("a/b");
    EXPECT_EQ (refreshedNames(), juce::StringArray ("a/b"));
    presets().saveUser ("a?b");
    EXPECT_EQ (refreshedNames(), juce::StringArray ("a?b"));

    presets().deleteCurrent();
    EXPECT_EQ (refreshedNames(), juce::StringArray());
}

namespace
{
struct FolderChange
{
    const char* name;
    std::function<void (const juce::File& folder)> change;
    const char* expected; // the user presets listed after it, joined by "|"
};

void PrintTo (const FolderChange& c, std::ostream* os) { *os << c.name; }

juce::String listed (const PresetManager& presets) { return userNames (presets).joinIntoString ("|"); }

/** Two presets, "Alpha" in A.orvcor and "Bravo" in B.orvcor, listed; then
    the folder changes behind the instance's back. */
class PresetIndexChanges : public presettest::WithProcessor, public ::testing::WithParamInterface<FolderChange>
{
protected:
    PresetIndexChanges()
    {
        addFile ("A.orvcor", presetText ({}, "Alpha"));
        addFile ("B.orvcor", presetText ({}, "Bravo"));
    }
};

const FolderChange folderChanges[] = {
    { "Added", [] (const juce::File& f) { f.getChildFile ("C.orvcor").replaceWithText (presetText ({}, "Charlie")); },
      "Alpha|Bravo|Charlie" },
    { "Removed", [] (const juce::File& f) { f.getChildFile ("B.orvcor").deleteFile(); }, "Alpha" },
    { "Renamed", [] (const juce::File& f) { f.getChildFile ("B.orvcor").moveFileTo (f.getChildFile ("0.orvcor")); }, "Bravo|Alpha" },
    { "RewrittenInPlaceSameSizeSameTime",
      [] (const juce::File& f)
      {
          const auto file = f.getChildFile ("B.orvcor");
          const auto before = statOf (file);
          waitForTheClockToPass (file);
          rewriteInPlace (file, presetText ({}, "Brava"));
          putBackModificationTime (file, before);
          ASSERT_EQ (statOf (file).st_ino, before.st_ino);
          ASSERT_EQ (statOf (file).st_size, before.st_size);
      },
      "Alpha|Brava" },
    { "ReplacedByAnotherSaveSameSizeSameTime",
      [] (const juce::File& f)
      {
          const auto file = f.getChildFile ("B.orvcor");
          const auto before = statOf (file);
          const auto written = f.getChildFile ("B_temp1234");
          written.replaceWithText (presetText ({}, "Brava"));
          putBackModificationTime (written, before);
          ASSERT_EQ (statOf (written).st_size, before.st_size);
          ASSERT_EQ (std::rename (written.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
      },
      "Alpha|Brava" },
    { "ReplacedByAFifo",
      [] (const juce::File& f)
      {
          const auto file = f.getChildFile ("B.orvcor");
          file.deleteFile();
          ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
      },
      "Alpha" },
    { "FolderRemoved", [] (const juce::File& f) { f.deleteRecursively(); }, "" },
};
} // namespace

TEST_P (PresetIndexChanges, AreSeenAtTheNextRefresh)
{
    ASSERT_EQ (listed (presets()), "Alpha|Bravo");
    GetParam().change (folder());
    presets().refresh();
    EXPECT_EQ (listed (presets()), GetParam().expected);

    // The same again, now that the index knows the new folder.
    OrvaneCorlithAudioProcessor another;
    EXPECT_EQ (listed (another.presets), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Folder, PresetIndexChanges, ::testing::ValuesIn (folderChanges),
                          [] (const auto& info) { return std::string (info.param.name); });
