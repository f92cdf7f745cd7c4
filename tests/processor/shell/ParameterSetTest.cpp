// The 25 parameters as the host sees them: order, names, value texts,
// defaults, and the framework's text parsing for switches.
#include "processor/shell/PluginProcessor.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// One row of the expected parameter table. firstText and lastText are the texts at normalised 0
// and 1, so they pin both ends of the choice list, and defaultText is checked against both the
// current and the default value.
struct Expected
{
    const char* id;
    const char* name;
    int steps;
    const char* defaultText;
    const char* firstText;
    const char* lastText;
};

// Host order: channel 1's eleven, channel 2's eleven, then the globals.
const Expected channelOne[] = {
    { "limThr_1", "Limit Threshold 1", 12, "+10 dBu", "+4 dBu", "+15 dBu" },
    { "limRec_1", "Limit Recovery 1", 6, "100 ms", "50 ms", "a2" },
    { "limIn_1", "Limit In 1", 2, "In", "Out", "In" },
    { "limFast_1", "Limit Attack Fast 1", 2, "Slow (4 ms)", "Slow (4 ms)", "Fast (2 ms)" },
    { "compThr_1", "Compress Threshold 1", 16, "-6 dBu", "-20 dBu", "+10 dBu" },
    { "compRec_1", "Compress Recovery 1", 6, "a1", "100 ms", "a2" },
    { "gain_1", "Compress Gain 1", 11, "4 dB", "0 dB", "20 dB" },
    { "ratio_1", "Compress Ratio 1", 5, "2:1", "1.5:1", "6:1" },
    { "compIn_1", "Compress In 1", 2, "In", "Out", "In" },
    { "compFast_1", "Compress Attack Fast 1", 2, "Slow (6 ms, 100 Hz side-chain HP)", "Slow (6 ms, 100 Hz side-chain HP)", "Fast (3 ms)" },
    { "bypass_1", "Bypass 1", 2, "In", "In", "Bypass" },
};
// These ids carry no channel suffix, so expectedHostOrder copies them unchanged and appends them
// once, after both channels.
const Expected globals[] = {
    { "stereo", "Stereo Link", 2, "Stereo", "Mono", "Stereo" },
    { "external", "External Control", 2, "Internal", "Internal", "External (side-chain input)" },
    { "power", "Power", 2, "On", "Off", "On" },
};

// Pairs a row with the id and name for its actual channel. The strings are owned here because
// channel 2's are edited copies. row still points at the table's channel 1 text, so for channel 2
// its id and name fields end in 1 and must not be compared.
struct Named
{
    std::string id, name;
    Expected row;
};

// Expands the tables into the full host order: two passes over the eleven channel rows, then the
// three globals, 2 x 11 + 3 = 25 entries. An entry's position is the parameter index the host
// uses, so reordering a table changes what the test demands.
std::vector<Named> expectedHostOrder()
{
    std::vector<Named> all;
    for (const char* channel : { "1", "2" })
        for (const auto& e : channelOne)
        {
            std::string id = e.id, name = e.name;
            // Overwrites the last character of both strings with the channel digit: "limThr_1"
            // becomes "limThr_2" and "Limit Threshold 1" becomes "Limit Threshold 2". This works
            // only while each row in channelOne ends its id and its name with that single digit.
            id.back() = name.back() = channel[0];
            all.push_back ({ id, name, e });
        }
    for (const auto& e : globals)
        all.push_back ({ e.id, e.name, e });
    return all;
}

// GoogleTest builds a new fixture for each test, so a value changed in one test can't reach
// another. home is declared before processor, so it is constructed first and destroyed last and is
// there for the processor's whole life.
class ParameterSet : public ::testing::Test
{
protected:
    TempHome home;
    OrvaneCorlithAudioProcessor processor;
};
} // namespace

TEST_F (ParameterSet, HostOrderNamesTextsAndDefaults)
{
    const auto expected = expectedHostOrder();
    const auto& params = processor.getParameters();
    // Must be an ASSERT: the loop indexes expected with the processor's own count, and a longer
    // parameter list would read past the end of the vector.
    ASSERT_EQ (params.size(), 25);

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& [id, name, e] = expected[(size_t) i];
        SCOPED_TRACE (id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        // Stops the test here if the parameter is of another type, since the checks below
        // dereference p.
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID().toStdString(), id);
        EXPECT_EQ (p->getName (100).toStdString(), name);
        EXPECT_EQ (p->getNumSteps(), e.steps);
        // Nothing has touched this processor, so its current value must already show the default
        // text; the next check asks for the text of the declared default itself.
        EXPECT_EQ (p->getCurrentValueAsText(), e.defaultText);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), e.defaultText);
        // 0 and 1 are normalised positions, not indices: they select the first and the last choice
        // whatever the number of steps.
        EXPECT_EQ (p->getText (0.0f, 100), e.firstText);
        EXPECT_EQ (p->getText (1.0f, 100), e.lastText);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

TEST_F (ParameterSet, EveryChoiceTextInIndexOrder)
{
    // Returns a copy of the choice list. The cast result is dereferenced unchecked, so each id
    // passed in must name an existing AudioParameterChoice.
    auto texts = [this] (const char* id) { return dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (id))->choices; };

    // Order matters as much as wording, because a value is stored as a position in this list. Here
    // index k means -20 + 2k dBu, so the sixteen entries end at index 15 with +10 dBu.
    EXPECT_EQ (texts ("compThr_2").joinIntoString (","),
               "-20 dBu,-18 dBu,-16 dBu,-14 dBu,-12 dBu,-10 dBu,-8 dBu,-6 dBu,-4 dBu,-2 dBu,0 dBu,+2 dBu,+4 dBu,+6 dBu,+8 dBu,+10 dBu");
    EXPECT_EQ (texts ("limThr_1").joinIntoString (","),
               "+4 dBu,+5 dBu,+6 dBu,+7 dBu,+8 dBu,+9 dBu,+10 dBu,+11 dBu,+12 dBu,+13 dBu,+14 dBu,+15 dBu");
    EXPECT_EQ (texts ("gain_1").joinIntoString (","), "0 dB,2 dB,4 dB,6 dB,8 dB,10 dB,12 dB,14 dB,16 dB,18 dB,20 dB");
    EXPECT_EQ (texts ("limRec_2").joinIntoString (","), "50 ms,100 ms,200 ms,800 ms,a1,a2");
    EXPECT_EQ (texts ("compRec_2").joinIntoString (","), "100 ms,400 ms,800 ms,1500 ms,a1,a2");
    EXPECT_EQ (texts ("ratio_2").joinIntoString (","), "1.5:1,2:1,3:1,4:1,6:1");
}

TEST_F (ParameterSet, NormalisedDefaultsAndRawPlainValues)
{
    struct Case
    {
        const char* id;
        float normalised;
        float raw;
    };
    // The raw value is the choice index and the normalised one is index / (steps - 1). compThr_1
    // defaults to -6 dBu, index 7 of 16 choices, so 7/15; limThr_2 to +10 dBu, index 6 of 12, so
    // 6/11; gain_2 to 4 dB, index 2 of 11, so 2/10 = 0.2.
    const Case cases[] = { { "compThr_1", 7.0f / 15.0f, 7.0f },
                           { "limThr_2", 6.0f / 11.0f, 6.0f },
                           { "compRec_1", 4.0f / 5.0f, 4.0f },
                           { "gain_2", 0.2f, 2.0f },
                           { "stereo", 1.0f, 1.0f },
                           { "external", 0.0f, 0.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // The normalised default is a quotient and gets a tolerance. The raw value is a whole
        // number that a float holds exactly, so it is compared exactly.
        EXPECT_NEAR (processor.apvts.getParameter (c.id)->getDefaultValue(), c.normalised, 1e-6f);
        EXPECT_EQ (processor.apvts.getRawParameterValue (c.id)->load(), c.raw);
    }
}

TEST_F (ParameterSet, EveryValueReadsBackFromItsOwnText)
{
    // value -> text -> value, as a host does when the user types a value.
    for (auto* parameter : processor.getParameters())
    {
        const int steps = parameter->getNumSteps();
        for (int k = 0; k < steps; ++k)
        {
            // Spreads the indices evenly over 0 to 1: with 16 steps, k = 7 gives 7/15 and k = 15
            // gives 1. A parameter with a single step would divide by zero here; the table's
            // smallest count is 2.
            const float value = (float) k / (float) (steps - 1);
            const auto text = parameter->getText (value, 100);
            // An exact float comparison, so the parameter's own conversion must land on the same
            // float as the division above. It also fails if two choices of one parameter share a
            // text, since only one index could come back.
            EXPECT_EQ (parameter->getValueForText (text), value) << parameter->getName (100) << ": \"" << text << "\"";
        }
    }
}

TEST_F (ParameterSet, SwitchTextsFromHosts)
{
    struct Case
    {
        const char* id;
        const char* text;
        float value;
    };
    // A switch's own texts match regardless of case and surrounding spaces, and they belong to
    // that switch: "In" is 1 on limIn_1 but 0 on bypass_2. General words such as "on" and "false"
    // and plain numbers work too. Text that means nothing gives 0, and so does the lowest 32-bit
    // integer.
    const Case cases[] = {
        { "limIn_1", "In", 1.0f },
        { "limIn_1", " in ", 1.0f },
        { "limIn_1", "OUT", 0.0f },
        { "bypass_2", "In", 0.0f },
        { "bypass_2", "bypass", 1.0f },
        { "limFast_1", "Fast (2 ms)", 1.0f },
        { "compFast_2", "Fast (3 ms)", 1.0f },
        { "compFast_2", "slow (6 ms, 100 hz side-chain hp)", 0.0f },
        { "stereo", "Stereo", 1.0f },
        { "external", "External (side-chain input)", 1.0f },
        { "limIn_1", "on", 1.0f },
        { "limIn_1", "false", 0.0f },
        { "limIn_1", "1", 1.0f },
        { "limIn_1", "0", 0.0f },
        { "limIn_1", "-2147483648", 0.0f },
        { "limIn_1", "nonsense", 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (processor.apvts.getParameter (c.id)->getValueForText (c.text), c.value) << c.id << " \"" << c.text << "\"";
    // "4:1" is index 3 of the five ratios, so 3/4 = 0.75.
    EXPECT_NEAR (processor.apvts.getParameter ("ratio_1")->getValueForText ("4:1"), 0.75f, 1e-6f);
}

TEST (ParameterIds, PidBuildsChannelSuffixes)
{
    // The channel argument counts from 0 while the suffix counts from 1, so channel 0 yields "_1".
    EXPECT_EQ (OrvaneCorlithAudioProcessor::pid ("bypass", 0), "bypass_1");
    EXPECT_EQ (OrvaneCorlithAudioProcessor::pid ("gain", 1), "gain_2");
}
