#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The user preset file: its name on disk and its XML document. */
namespace PresetFile
{
/** Longest file stem, in characters and in UTF-8 bytes; the display name is
    kept whole inside the file. File systems take 255 bytes per name, and a
    save first writes a temporary file whose name adds "_temp" and up to
    eight hex digits: 220 bytes leaves room for both. */
constexpr int maxStemLength = 80;
constexpr size_t maxStemBytes = 220;

/** The parameters a preset never carries: they switch the unit and pick the
    side-chain source, which are not part of a sound. */
bool isExcluded (const juce::String& paramId);

/** The file name for a trimmed display name: the name without the characters
    a file name may not hold, cut on a whole character to at most 80
    characters and 220 bytes, plus ".orvcor". */
juce::String fileNameFor (const juce::String& displayName);

/** The file of that name inside the folder. Joined as plain text so that a
    name starting with "~" stays inside the folder instead of being read as a
    home folder, as a relative-path lookup would. */
juce::File fileInFolder (const juce::File& folder, const juce::String& fileName);

/** Writes the document into a temporary file beside the target, then puts
    it in the target's place in one step. Tried once: when the write or the
    move fails the target is as it was, no temporary file is left, and the
    caller hears of it at once (JUCE's own writer tries the move again for
    half a second, which here would be spent holding the settings guard). */
bool writeDocument (const juce::XmlElement& document, const juce::File& target);

/** The preset document: root "OrvaneCorlithPreset" with the name and version,
    then one "PARAM" per preset parameter in the processor's order. */
std::unique_ptr<juce::XmlElement> createDocument (const juce::String& displayName, const juce::AudioProcessor& processor);
} // namespace PresetFile
