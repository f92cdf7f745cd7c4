#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

/** Reading XML that comes from outside: project data from the host and
    preset files. Two kinds of input make JUCE's parser misbehave, so they
    count as unreadable before it sees them:
    - text whose UTF-8 is malformed or cut off: the parser steps past its end
      (files are safe here, JUCE reads text that is not UTF-8 as Windows-1252);
    - a processing instruction ("<?...?>") inside an element followed by
      text: the parser loops for ever. Our documents carry none but the
      declaration at the very start;
    - deep nesting: the parser recurses once per level and overflows the
      stack (XmlShape.h), and JUCE's value trees take time quadratic in it;
    - a document cut short: the parser accepts one cut inside the root's
      start tag as a root without children;
    - text far larger than any of ours.
    Preset files are read only when they are regular files of sane size. */
namespace XmlReading
{
/** Largest document read, in bytes of UTF-8. A state or a preset file is
    about 1 KB; a thousand times that still parses in milliseconds. */
constexpr size_t maxDocumentBytes = 1 << 20;

/** True when the text is well-formed UTF-8 up to its terminating zero. */
bool isWellFormedUtf8 (const juce::String& text);

/** True when "<?" appears nowhere but in the declaration at the start. */
bool hasOnlyLeadingDeclaration (const juce::String& text);

/** The document in the text, or null when it is unreadable or not XML. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

/** The text of a regular file (links followed) of at most maxDocumentBytes,
    decoded as JUCE decodes text files, or nothing for anything else. */
std::optional<juce::String> readTextFile (const juce::File& file);

/** The document in such a file, or null. */
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);

/** The number a value attribute holds, or nothing when the text is not a
    plain decimal number of sensible length: an optional sign, digits with
    at most one point, an optional exponent of at most three digits, and
    nothing else but surrounding spaces. JUCE's own number parsers must only
    ever see text that passed here: an exponent of many digits overflows
    their int arithmetic. "nan", "inf", hex and empty text are not numbers. */
std::optional<double> readNumber (const juce::String& text);

/** The number in an element's attribute, or nothing when it is absent or not a number. */
std::optional<double> readNumberAttribute (const juce::XmlElement& element, const char* attributeName);

/** A number kept on the parameter tree: a double or int as set in this
    session, or text restored from a project, which must pass readNumber. */
std::optional<double> readNumber (const juce::var& value);

/** A flag kept on the parameter tree: true for a non-zero number or the
    words "true" and "yes", as JUCE reads it, but without handing unchecked
    text to JUCE's integer parser (which negates the most negative int). */
bool readFlag (const juce::var& value);

/** Removes, throughout the document, the attributes JUCE's value trees would
    decode as binary ("base64:name"): the decoder allocates whatever size the
    text claims, so a damaged project could ask for gigabytes. Our own saves
    write none. Also drops any "value" attribute that is not a number, so the
    framework's parser never sees it and the parameter keeps its default. */
void removeUnsafeStateAttributes (juce::XmlElement& element);

/** The document in a state block as juce::AudioProcessor::copyXmlToBinary
    writes it (magic "VC2!", little-endian length, UTF-8 text), or null. */
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);
} // namespace XmlReading
