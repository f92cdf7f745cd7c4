// Project data no host should hand over, restored as a host restores it:
// cut short, nested without end, or far larger than any state. Each is
// refused before JUCE's parser sees it and changes nothing.
#include "tests/presets/store/PresetTestSupport.h"

#include "presets/reading/XmlReading.h"
#include "presets/reading/XmlShape.h"

using presettest::allPlain;
using presettest::restore;
using presettest::stateBlock;
using presettest::stateOf;
using presettest::wrap;
using testutil::plain;
using testutil::setPlain;

namespace juce
{
// JUCE's own message dispatch (juce_events, Linux): one pending message, or false.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** A host's worker thread with a 1 MiB stack, as some hosts give theirs. The
    calling thread keeps JUCE's message loop running meanwhile, as a host's
    UI thread does. */
void onHostThread (std::function<void()> job)
{
    // The stack is 1 << 20 bytes, so parsing that recurses once per level runs out far sooner than
    // on a large main stack.
    struct HostThread : juce::Thread
    {
        explicit HostThread (std::function<void()> j) : juce::Thread ("host", 1 << 20), job (std::move (j)) {}
        void run() override { job(); }
        std::function<void()> job;
    } thread (std::move (job));
    thread.startThread();
    // Work the job hands to the message thread is served here instead of being left waiting. The
    // loop ends only once the thread has stopped, so locals the job captured by reference stay
    // valid.
    while (thread.isThreadRunning())
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Opens all levels, then closes them: "a" with 2 gives <a><a></a></a>.
juce::String nested (const juce::String& tag, int levels)
{
    return juce::String::repeatedString ("<" + tag + ">", levels) + juce::String::repeatedString ("</" + tag + ">", levels);
}

class HostileState : public presettest::WithProcessor
{
protected:
    // Moves values and the current preset away from the defaults, so a restore that wrongly reset
    // the state is noticed as well as one that applied the document.
    HostileState()
    {
        addFile ("Mine.orvcor", presettest::presetText ("<PARAM id=\"gain_1\" value=\"9\"/>", "Mine"));
        presets().load (indexOf ("Mine", false));
        setPlain (processor, "ratio_2", 4.0f);
    }

    struct Seen
    {
        std::map<juce::String, float> values;
        int current;
        juce::String name;
        bool operator== (const Seen& o) const { return values == o.values && current == o.current && name == o.name; }
    };
    Seen seen() { return { allPlain (processor), presets().getCurrent(), processor.apvts.state["presetName"].toString() }; }
};
} // namespace

TEST_F (HostileState, EveryCutOfARealStateChangesNothing)
{
    // Another instance's state, every value and the preset different.
    TempHome otherHome;
    OrvaneCorlithAudioProcessor other;
    // Zeros become 1 and everything else becomes 0, so each value touched here leaves its default
    // before row 5 is loaded on top.
    for (const auto& [id, value] : allPlain (other))
        if (id != "power")
            setPlain (other, id, value == 0.0f ? 1.0f : 0.0f);
    other.presets.load (5);
    const auto good = stateOf (other);
    // JUCE's block is a four-byte magic number, the text length in little endian, the text, then a
    // zero byte. A text of 500 bytes therefore makes a block of 509.
    const auto textLength = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (good.getData(), 4));
    ASSERT_EQ (good.getSize(), 8 + textLength + 1);

    const auto before = seen();
    // The longest cut tried lacks only the last byte of the text; the header still promises the
    // full length.
    for (size_t n = 0; n < 8 + textLength; ++n)
    {
        restore (processor, juce::MemoryBlock (good.getData(), n));
        ASSERT_TRUE (seen() == before) << "the first " << n << " of " << good.getSize() << " bytes";
    }

    // The whole text restores, with or without the terminating zero.
    for (size_t n : { 8 + textLength, good.getSize() })
    {
        restore (processor, juce::MemoryBlock (good.getData(), n));
        EXPECT_EQ (allPlain (processor), allPlain (other)) << n << " bytes";
    }
}

TEST_F (HostileState, DeepLargeOrForeignDocumentsAreRefused)
{
    // The marker for every case: gain_2 reads 7 only if the document was applied.
    const juce::String param = "<PARAM id=\"gain_2\" value=\"7\"/>";
    // The root and Deep take two levels, so depth 10 nests eight x elements.
    const auto atDepth = [&param] (int depth) // the root is depth 1
    { return stateBlock ("presetName=\"Init\"", "<Deep>" + nested ("x", depth - 2) + "</Deep>" + param); };
    const auto attributes = [] (int count)
    {
        juce::StringArray list;
        for (int i = 0; i < count; ++i)
            list.add ("a" + juce::String (i) + "='1'");
        return list.joinIntoString (" ");
    };
    // The padding alone has the given size, and the markup around it comes on top. Passing the
    // limit therefore exceeds it, and the accepted case below leaves 200 bytes for the rest.
    const auto padded = [&param] (size_t bytes)
    { return stateBlock ("presetName=\"Init\"", param + "<!--" + juce::String::repeatedString ("p", (int) bytes) + "-->"); };

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    // The first two cases carry no PARAM, but applying them would still show, since a restore
    // returns missing entries such as gain_1 to their defaults.
    const Case refused[] = {
        { "40 000 levels (281 KB)", stateBlock ("", nested ("a", 40000)) },
        { "5 000 levels, enough for a 1 MiB stack", stateBlock ("", nested ("a", 5000)) },
        { "one level deeper than allowed", atDepth (XmlShape::maxDepth + 1) },
        { "text over 1 MiB", padded (XmlReading::maxDocumentBytes) },
        { "entities defined in a document type",
          wrap ("<!DOCTYPE Parameters [<!ENTITY e \"<a><a></a></a>\">]><Parameters>&e;" + param + "</Parameters>") },
        { "an entity that names nothing", stateBlock ("presetName=\"&x;\"", param) },
        { "a character reference without digits", stateBlock ("presetName=\"&#x;\"", param) },
        { "more attributes than allowed (each one costs JUCE's tree a search of the others)",
          stateBlock (attributes (XmlShape::maxAttributes + 1), param) },
    };
    for (const auto& c : refused)
    {
        const auto before = seen();
        onHostThread ([&] { restore (processor, c.block); });
        EXPECT_TRUE (seen() == before) << c.what;
        // A refusal must not leave the gang held, or linked edits would no longer be mirrored.
        EXPECT_FALSE (processor.getGang().isHeld()) << c.what;
    }

    // Sits exactly on the limits that the refused cases pass by one, which pins both sides of
    // each.
    const Case accepted[] = {
        { "as deep as allowed", atDepth (XmlShape::maxDepth) },
        { "as many attributes as allowed", stateBlock (attributes (XmlShape::maxAttributes), param) },
        { "just under 1 MiB", padded (XmlReading::maxDocumentBytes - 200) },
        { "the escapes JUCE writes", stateBlock ("presetName=\"&amp;&lt;&gt;&quot;&apos;&#9;&#x41;\"", param) },
    };
    for (const auto& c : accepted)
    {
        // Clears the 7 left by the case before, so each document has to bring its own.
        setPlain (processor, "gain_2", 0.0f);
        onHostThread ([&] { restore (processor, c.block); });
        EXPECT_EQ (plain (processor, "gain_2"), 7.0f) << c.what;
    }
    // Relies on the escapes being the last accepted case. &#9; is the tab, and &#x41; is
    // hexadecimal for 65, the letter A.
    EXPECT_EQ (processor.apvts.state["presetName"].toString(), "&<>\"'\tA");
}
