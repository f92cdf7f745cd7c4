#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Reading XML that comes from outside: project data from the host and
    preset files. Two kinds of input make JUCE's parser misbehave, so they
    count as unreadable before it sees them:
    - text whose UTF-8 is malformed or cut off: the parser steps past its end
      (files are safe here, JUCE reads text that is not UTF-8 as Windows-1252);
    - a processing instruction ("<?...?>") inside an element followed by
      text: the parser loops for ever. Our documents carry none but the
      declaration at the very start. */
namespace XmlReading
{
/** True when the text is well-formed UTF-8 up to its terminating zero. */
bool isWellFormedUtf8 (const juce::String& text);

/** True when "<?" appears nowhere but in the declaration at the start. */
bool hasOnlyLeadingDeclaration (const juce::String& text);

/** The document in the text, or null when it is unreadable or not XML. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

/** The document in a file, read as JUCE reads text files, or null. */
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);

/** The document in a state block as juce::AudioProcessor::copyXmlToBinary
    writes it (magic "VC2!", little-endian length, UTF-8 text), or null. */
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);
} // namespace XmlReading
