/*
 * Funnels text, files and binary state blocks through parse(), which hands text to JUCE's parser
 * only after both checks pass.
 */
#include "presets/XmlReading.h"

#include <limits>

namespace XmlReading
{
bool isWellFormedUtf8 (const juce::String& text)
{
    // The check stops at the first byte that does not continue a sequence,
    // so it never reads past the string's terminating zero.
    return juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), std::numeric_limits<int>::max());
}

bool hasOnlyLeadingDeclaration (const juce::String& text)
{
    const auto body = text.trimStart();
    // In "<?xml?><a/>" the search starts at 5, past the opening "<?". A declaration with no "?>"
    // gives -1 and is refused.
    const int from = body.startsWith ("<?xml") ? body.indexOf ("?>") : 0;
    return from >= 0 && body.indexOf (from, "<?") < 0;
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (!isWellFormedUtf8 (text) || !hasOnlyLeadingDeclaration (text))
        return {};
    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    if (!file.existsAsFile())
        return {};
    return parse (file.loadFileAsString());
}

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"
    // Eight bytes are header, so a block needs at least nine to hold text.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return {};

    // The stored length is capped by the bytes present: a 20-byte block claiming 100 yields 12.
    return parse (juce::String::fromUTF8 (static_cast<const char*> (data) + 8, juce::jmin (sizeInBytes - 8, length)));
}
} // namespace XmlReading
