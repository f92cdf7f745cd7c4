// --set takes every value text a host shows for every parameter (as shown,
// or typed in lower case without spaces), and the plug-in ends up holding
// exactly that value: the settings the summary prints are read back from
// the plug-in's own saved state.
#include "processor/shell/PluginProcessor.h"
#include "tests/render/RenderRig.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using namespace rendertest;

/** The summary's settings: per-channel rows "name  text1  text2" and the
    unit-wide "Name: text" entries, as id -> text. */
std::map<juce::String, juce::String> settingsIn (const juce::String& summary, OrvaneCorlithAudioProcessor& processor)
{
    std::map<juce::String, juce::String> byName;
    for (const auto& line : juce::StringArray::fromLines (summary))
    {
        juce::StringArray cells;
        auto rest = line.trim();
        while (rest.isNotEmpty())
        {
            const int gap = rest.indexOf ("  ");
            cells.add (gap < 0 ? rest : rest.substring (0, gap));
            rest = gap < 0 ? juce::String() : rest.substring (gap).trimStart();
        }
        if (cells.size() == 3)
        {
            byName[cells[0] + " 1"] = cells[1];
            byName[cells[0] + " 2"] = cells[2];
        }
        for (const auto& cell : cells)
            if (cell.contains (": "))
                byName[cell.upToFirstOccurrenceOf (": ", false, false)] = cell.fromFirstOccurrenceOf (": ", false, false);
    }
    std::map<juce::String, juce::String> byId;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && byName.count (ranged->getName (100)) > 0)
            byId[ranged->getParameterID()] = byName[ranged->getName (100)];
    return byId;
}

TEST (RenderSet, EveryValueTextAHostShows)
{
    RenderRig rig;
    rig.writeWav (rig.file ("in.wav"), drums (48000.0, 0.1, 2), 48000.0);
    OrvaneCorlithAudioProcessor processor; // the texts come from the processor itself

    int mostChoices = 0;
    for (auto* p : processor.getParameters())
        mostChoices = std::max (mostChoices, p->getNumSteps());

    for (int k = 0; k < mostChoices; ++k)
    {
        juce::StringArray args{ rig.file ("in.wav").getFullPathName(), rig.file ("out.wav").getFullPathName() };
        std::map<juce::String, juce::String> wanted;
        for (auto* p : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            const int last = ranged->getNumSteps() - 1;
            const auto text = ranged->getText ((float) (k % (last + 1)) / (float) last, 100);
            const auto typed = k % 2 == 0 ? text : text.toLowerCase().removeCharacters (" ");
            args.addArray ({ "--set", ranged->getParameterID() + "=" + typed });
            wanted[ranged->getParameterID()] = text;
        }
        const auto run = rig.render (args);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto held = settingsIn (run.output, processor);
        ASSERT_EQ (held.size(), wanted.size()) << run.output;
        for (const auto& [id, text] : wanted)
            EXPECT_EQ (held.at (id), text) << id << " in pass " << k;
    }
}
} // namespace
