#pragma once

#include "processor/shell/PluginProcessor.h"
#include "tests/support/ParamHelpers.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace presettest
{
/** Every parameter's plain value by identifier. */
inline std::map<juce::String, float> allPlain (OrvaneCorlithAudioProcessor& p)
{
    std::map<juce::String, float> values;
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());
    return values;
}

/** Every file in a folder tree with its bytes, to prove nothing on disk
    moved. The bytes are kept as std::string: comparing two empty JUCE memory
    blocks hands memcmp a null pointer. */
using FolderContents = std::map<juce::String, std::string>;
inline FolderContents folderContents (const juce::File& root)
{
    FolderContents contents;
    for (const auto& f : root.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
    {
        juce::MemoryBlock bytes;
        if (f.existsAsFile())
            f.loadFileAsData (bytes);
        contents[f.getRelativePathFrom (root) + (f.isDirectory() ? "/" : "")] =
            std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }
    return contents;
}

inline juce::StringArray entryNames (const PresetManager& presets)
{
    juce::StringArray names;
    for (const auto& e : presets.getEntries())
        names.add (e.name);
    return names;
}

/** Names of the user entries only, in list order. */
inline juce::StringArray userNames (const PresetManager& presets)
{
    juce::StringArray names;
    for (const auto& e : presets.getEntries())
        if (!e.isFactory)
            names.add (e.name);
    return names;
}

inline juce::File fixture (const juce::String& relativePath) { return juce::File (ORVANE_FIXTURES_DIR).getChildFile (relativePath); }

/** A preset document with the given PARAM lines inside a root tag. */
inline juce::String presetText (const juce::String& params, const juce::String& name = "Hand Made",
                                const juce::String& rootTag = PresetManager::rootTag)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + rootTag + " name=\"" + name + "\" version=\"1\">\n" + params + "</" + rootTag +
           ">\n";
}

inline juce::MemoryBlock stateOf (OrvaneCorlithAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline void restore (OrvaneCorlithAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

/** A state block around any XML text, as the framework wraps it. */
inline juce::MemoryBlock wrap (const juce::String& xmlText)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) xmlText.getNumBytesAsUTF8());
    out << xmlText;
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** A state document: the given root attributes and PARAM children. */
inline juce::MemoryBlock stateBlock (const juce::String& rootAttributes, const juce::String& params)
{
    return wrap ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters " + rootAttributes + ">" + params + "</Parameters>");
}

/** A processor in a temporary home; the preset folder exists. */
class WithProcessor : public ::testing::Test
{
protected:
    WithProcessor() { home.presetFolder().createDirectory(); }

    PresetManager& presets() { return processor.presets; }
    juce::File folder() const { return home.presetFolder(); }

    /** Writes a file into the preset folder and rebuilds the list. */
    void addFile (const juce::String& fileName, const juce::String& text)
    {
        folder().getChildFile (fileName).replaceWithText (text);
        presets().refresh();
    }

    int indexOf (const juce::String& name, bool isFactory)
    {
        const auto& entries = presets().getEntries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name && entries[i].isFactory == isFactory)
                return (int) i;
        return -1;
    }

    TempHome home;
    OrvaneCorlithAudioProcessor processor;
};
} // namespace presettest
