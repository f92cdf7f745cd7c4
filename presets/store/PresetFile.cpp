#include "presets/store/PresetFile.h"

#include "presets/store/PresetManager.h"

#include <cstdio>

namespace PresetFile
{
bool isExcluded (const juce::String& paramId) { return paramId == "power" || paramId == "external"; }

juce::String fileNameFor (const juce::String& displayName)
{
    auto stem = juce::File::createLegalFileName (displayName).substring (0, maxStemLength);
    while (stem.getNumBytesAsUTF8() > maxStemBytes)
        stem = stem.dropLastCharacters (1); // juce::String counts whole characters
    return stem + PresetManager::fileExtension;
}

juce::File fileInFolder (const juce::File& folder, const juce::String& fileName)
{
    // fileName holds no separator (createLegalFileName removed them all).
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
}

bool writeDocument (const juce::XmlElement& document, const juce::File& target)
{
    // Named after the target's stem with "_temp" and a random number; it is
    // deleted on the way out unless it has become the target.
    const juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (!out.openedOk())
            return false;
        document.writeTo (out, {});
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
#if JUCE_WINDOWS
    return temporary.getFile().replaceFileIn (target);
#else
    // One rename, which replaces the target whole or not at all (JUCE's move
    // would fall back on copying over it).
    return std::rename (temporary.getFile().getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
#endif
}

std::unique_ptr<juce::XmlElement> createDocument (const juce::String& displayName, const juce::AudioProcessor& processor)
{
    auto root = std::make_unique<juce::XmlElement> (PresetManager::rootTag);
    root->setAttribute ("name", displayName);
    root->setAttribute ("version", 1);

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || isExcluded (ranged->getParameterID()))
            continue;

        auto* child = root->createNewChildElement ("PARAM");
        child->setAttribute ("id", ranged->getParameterID());
        child->setAttribute ("value", (double) ranged->convertFrom0to1 (ranged->getValue()));
    }
    return root;
}
} // namespace PresetFile
