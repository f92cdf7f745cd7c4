// What else can sit in the preset folder under a preset's name: special
// files, links, files far too large or nested without end, names no person
// types. Building the list reads only regular files of sane size, and
// nothing there can stop an instance from being created.
#include "tests/presets/store/PresetTestSupport.h"

#include "presets/reading/XmlReading.h"

#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

using presettest::presetText;
using presettest::userNames;

namespace
{
class HostileFolder : public presettest::WithProcessor
{
protected:
    juce::File file (const juce::String& name) const { return folder().getChildFile (name); }

    void link (const juce::String& name, const juce::String& target) const
    {
        ASSERT_EQ (::symlink (target.toRawUTF8(), file (name).getFullPathName().toRawUTF8()), 0);
    }
};
} // namespace

TEST_F (HostileFolder, OnlyRegularFilesOfSaneSizeAreListed)
{
    addFile ("Good.orvcor", presetText ("<PARAM id=\"gain_1\" value=\"9\"/>", "Good"));
    ASSERT_EQ (::mkfifo (file ("fifo.orvcor").getFullPathName().toRawUTF8(), 0600), 0);
    link ("zero.orvcor", "/dev/zero");
    link ("dangling.orvcor", file ("nowhere").getFullPathName());
    link ("Linked.orvcor", file ("Good.orvcor").getFullPathName());
    file ("folder.orvcor").createDirectory();
    file ("huge.orvcor").replaceWithText (presetText ("", "Huge") + juce::String::repeatedString (" ", (int) XmlReading::maxDocumentBytes));

    // Building the list once blocked for ever in open() on the FIFO: it runs
    // beside the test, which frees it by opening the other end if it hangs.
    auto listing = std::async (std::launch::async, [this] { presets().refresh(); });
    if (listing.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
    {
        const int writer = ::open (file ("fifo.orvcor").getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        listing.wait();
        ::close (writer);
        FAIL() << "the list waited on the FIFO";
    }

    // A link to a preset is a preset; nothing else is listed, not even by its file name.
    EXPECT_EQ (userNames (presets()), juce::StringArray ("Good", "Good"));
    EXPECT_TRUE (presets().load (indexOf ("Good", false)));

    // A new instance builds its list the same way.
    OrvaneCorlithAudioProcessor another;
    EXPECT_EQ (userNames (another.presets), juce::StringArray ("Good", "Good"));
}

TEST_F (HostileFolder, DeepFileIsListedButNeverParsed)
{
    const auto deep = juce::String::repeatedString ("<a>", 100000);
    addFile ("Deep.orvcor", "<OrvaneCorlithPreset name=\"Deep\">" + deep + "</OrvaneCorlithPreset>");
    addFile ("Good.orvcor", presetText ("<PARAM id=\"gain_1\" value=\"9\"/>", "Good"));

    // Every instance creation used to overflow the stack here.
    OrvaneCorlithAudioProcessor another;
    EXPECT_EQ (userNames (another.presets), juce::StringArray ("Deep", "Good")); // under its file name
    const auto before = presettest::allPlain (another);
    EXPECT_FALSE (another.presets.load (31));
    EXPECT_EQ (presettest::allPlain (another), before);
    EXPECT_TRUE (another.presets.load (32));
}

TEST_F (HostileFolder, NamesNoPersonTypesAreCutAtLoad)
{
    const auto named = [] (const char* first, int length) { return first + juce::String::repeatedString ("n", length - 1); };
    addFile ("a.orvcor", presetText ("", named ("a", 1000)));
    addFile ("b.orvcor", presetText ("", named ("b", 1001)));
    addFile ("c.orvcor", presetText ("", named ("c", 900000))); // under the size cap
    EXPECT_EQ (userNames (presets()), juce::StringArray (named ("a", 1000), named ("b", 1000), named ("c", 1000)));

    // A save cuts the same way, so the list, the file and the saved project
    // agree on the name.
    presets().saveUser (named ("s", 3000));
    const auto& current = presets().getEntries()[(size_t) presets().getCurrent()];
    EXPECT_EQ (current.name, named ("s", 1000));
    EXPECT_EQ (current.file.getFileNameWithoutExtension(), named ("s", 80));
    EXPECT_EQ (processor.apvts.state["presetName"].toString(), named ("s", 1000));
    const int saved = presets().getCurrent();
    const auto project = presettest::stateOf (processor);
    presets().load (0);
    presettest::restore (processor, project);
    EXPECT_EQ (presets().getCurrent(), saved);
}
