// The gate every number from a project or preset file passes before JUCE's
// own parsers see it.
#include "presets/reading/XmlReading.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
struct NumberCase
{
    const char* text;
    std::optional<double> expected;
};

const NumberCase numberCases[] = {
    { "0", 0.0 },
    { "7.0", 7.0 },
    { "-3", -3.0 },
    { "+2.5", 2.5 },
    { ".5", 0.5 },
    { "5.", 5.0 },
    { "1e-05", 1.0e-5 },
    { "1.5E+3", 1500.0 },
    { " \t3.0 \n", 3.0 },
    { "0.6700000166893005", 0.6700000166893005 },
    { "1e308", 1.0e308 },
    // Not numbers, or not ones we could have written.
    { "", std::nullopt },
    { "   ", std::nullopt },
    { "nan", std::nullopt },
    { "NaN", std::nullopt },
    { "inf", std::nullopt },
    { "-Infinity", std::nullopt },
    { "0x10", std::nullopt },
    { "1.2.3", std::nullopt },
    { "--1", std::nullopt },
    { "+-1", std::nullopt },
    { "1e", std::nullopt },
    { "e5", std::nullopt },
    { ".", std::nullopt },
    { "3 4", std::nullopt },
    { "4dB", std::nullopt },
    { "1,5", std::nullopt },
    { "1e400", std::nullopt },                                           // overflows to infinity
    { "1e1000", std::nullopt },                                          // four exponent digits
    { "1e3088888888888888888888888888", std::nullopt },                  // overflows JUCE's int exponent
    { "0.000000000000000000000000000000000000000000001", std::nullopt }, // longer than any save writes
};

TEST (NumberReading, TableOfTexts)
{
    for (const auto& c : numberCases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.text + "\"");
        const auto got = XmlReading::readNumber (juce::String (c.text));
        ASSERT_EQ (got.has_value(), c.expected.has_value());
        if (got)
        {
            EXPECT_EQ (*got, *c.expected);
        }
    }
}

TEST (NumberReading, EverythingOurSavesWriteReadsBackExactly)
{
    // Our saves write plain parameter values (whole numbers) and the editor's
    // scale, a float width / 1920 stored as a double, for every window width.
    std::vector<double> values = { -0.0, 0.0, 1.0e-7, 123456789.125 };
    for (int plain = 0; plain < 16; ++plain)
        values.push_back (plain);
    for (int width = 768; width <= 2208; ++width)
        values.push_back ((double) ((float) width / 1920.0f));

    for (double v : values)
    {
        // JUCE writes 16 significant digits, so the text gives back exactly
        // what JUCE's own parser made of it before, and the float it came from.
        juce::XmlElement element ("PARAM");
        element.setAttribute ("value", v);
        const auto text = element.getStringAttribute ("value");
        const auto viaXml = XmlReading::readNumberAttribute (element, "value");
        ASSERT_TRUE (viaXml.has_value()) << text;
        EXPECT_EQ (*viaXml, text.getDoubleValue()) << text;
        EXPECT_EQ ((float) *viaXml, (float) v) << text;

        const auto treeText = juce::var (v).toString();
        const auto viaTree = XmlReading::readNumber (juce::var (treeText));
        ASSERT_TRUE (viaTree.has_value()) << treeText;
        EXPECT_EQ (*viaTree, treeText.getDoubleValue()) << treeText;
        EXPECT_EQ ((float) *viaTree, (float) v) << treeText;
    }
}

TEST (NumberReading, FlagsFromTheTree)
{
    EXPECT_TRUE (XmlReading::readFlag (true));
    EXPECT_FALSE (XmlReading::readFlag (false));
    EXPECT_TRUE (XmlReading::readFlag ("1"));
    EXPECT_TRUE (XmlReading::readFlag (" true "));
    EXPECT_TRUE (XmlReading::readFlag ("Yes"));
    EXPECT_FALSE (XmlReading::readFlag ("0"));
    EXPECT_FALSE (XmlReading::readFlag ("no"));
    EXPECT_TRUE (XmlReading::readFlag ("-2147483648")); // JUCE's integer parser would negate INT_MIN
    EXPECT_FALSE (XmlReading::readFlag (juce::var()));
}
} // namespace
