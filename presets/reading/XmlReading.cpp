/*
 * Turns text, files and host state blocks into XML documents, and reads numbers and flags kept in
 * them. parseFile and parseStateBlock each produce a string and pass it to parse, which calls
 * JUCE's parser only after the size, encoding, declaration and shape checks. Failure comes back as
 * null or an empty optional. parse does not strip attributes; removeUnsafeStateAttributes is a
 * separate step for the caller. The text form of readNumber is the common gate through which
 * attributes, flags and stored values must pass to count as numbers.
 */
#include "presets/reading/XmlReading.h"

#include "presets/reading/RegularFileReading.h"
#include "presets/reading/XmlShape.h"

#include <cmath>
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
    // With a declaration, the search for a further "<?" starts at its closing "?>". If it never
    // closes, from is -1 and the text is refused.
    const int from = body.startsWith ("<?xml") ? body.indexOf ("?>") : 0;
    return from >= 0 && body.indexOf (from, "<?") < 0;
}

std::optional<double> readNumber (const juce::String& text)
{
    // Longer than any number our saves write (17 significant digits, a sign,
    // a point and an exponent), short enough that nothing can overflow.
    constexpr int maxLength = 40;
    // Refuses 1e1000 by its four digits. 1e999 has a valid form, so the finite check at the end
    // has to catch it if it overflows.
    constexpr int maxExponentDigits = 3;

    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || trimmed.length() > maxLength)
        return {};

    // p needs no length check: the terminating zero is not a digit, sign or point, so each step
    // stops there.
    auto p = trimmed.getCharPointer();
    const auto isDigit = [] (juce::juce_wchar c) { return c >= '0' && c <= '9'; };
    const auto skipDigits = [&p, &isDigit]
    {
        int count = 0;
        while (isDigit (*p))
        {
            ++p;
            ++count;
        }
        return count;
    };

    if (*p == '+' || *p == '-')
        ++p;
    int mantissaDigits = skipDigits();
    if (*p == '.')
    {
        ++p;
        mantissaDigits += skipDigits();
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "-" fail.
    if (mantissaDigits == 0)
        return {};

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        const int exponentDigits = skipDigits();
        if (exponentDigits == 0 || exponentDigits > maxExponentDigits)
            return {};
    }
    // Anything left over refuses the whole text: "12px" stops at the p, and "0x10" at the x.
    if (!p.isEmpty())
        return {};

    const double value = trimmed.getDoubleValue();
    if (!std::isfinite (value))
        return {};
    return value;
}

std::optional<double> readNumber (const juce::var& value)
{
    if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
    {
        const double number = value;
        return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
    }
    return value.isString() ? readNumber (value.toString()) : std::nullopt;
}

bool readFlag (const juce::var& value)
{
    // Text goes through readNumber first, so "0.5" and "1" are true, while "0", "no" and empty
    // text are false.
    if (value.isString())
    {
        const auto text = value.toString().trim();
        const auto number = readNumber (text);
        return (number.has_value() && *number != 0.0) || text.equalsIgnoreCase ("true") || text.equalsIgnoreCase ("yes");
    }
    return (bool) value;
}

std::optional<double> readNumberAttribute (const juce::XmlElement& element, const char* attributeName)
{
    if (!element.hasAttribute (attributeName))
        return {};
    return readNumber (element.getStringAttribute (attributeName));
}

void removeUnsafeStateAttributes (juce::XmlElement& element)
{
    // Runs backwards because removing an attribute moves the later ones down, which would make a
    // forward loop skip one.
    for (int i = element.getNumAttributes(); --i >= 0;)
    {
        // Kept as a copy, since removeAttribute destroys the attribute that holds the original.
        const auto name = element.getAttributeName (i);
        const bool encodedBinary = name.startsWith ("base64:");
        const bool unreadableValue = name == "value" && !readNumber (element.getAttributeValue (i)).has_value();
        if (encodedBinary || unreadableValue)
            element.removeAttribute (name);
    }
    for (auto* child : element.getChildIterator())
        removeUnsafeStateAttributes (*child);
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    // The size test comes first and bounds the work of the scans after it.
    if (text.getNumBytesAsUTF8() > maxDocumentBytes || !isWellFormedUtf8 (text) || !hasOnlyLeadingDeclaration (text) ||
        !XmlShape::isWholeAndShallow (text.toRawUTF8()))
        return {};
    return juce::parseXML (text);
}

std::optional<juce::String> readTextFile (const juce::File& file)
{
    const auto content = RegularFileReading::read (file, maxDocumentBytes);
    if (!content)
        return {};
    return juce::String::createStringFromData (content->getData(), (int) content->getSize());
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    const auto text = readTextFile (file);
    return text ? parse (*text) : nullptr;
}

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    // The stated length may exceed what arrived: a block of 108 bytes claiming 500 yields 100
    // bytes of text. A length with its top bit set turns negative and is refused below, before the
    // text is read.
    const int available = juce::jmin (sizeInBytes - 8, length);
    if (length <= 0 || (size_t) available > maxDocumentBytes)
        return {};

    return parse (juce::String::fromUTF8 (static_cast<const char*> (data) + 8, available));
}
} // namespace XmlReading
