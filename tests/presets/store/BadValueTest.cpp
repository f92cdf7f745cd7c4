// The values a preset file and a saved project can carry that are not a
// clean step of their parameter. Both routes take the same table; where
// they differ they do so on purpose: a preset is an edit on top of the
// current settings, so what it cannot read stays as it was (power and
// external are never part of one), while a project replaces the whole
// state, so what it cannot read returns to the default.
#include "tests/presets/store/PresetTestSupport.h"

using testutil::plain;
using testutil::setPlain;

namespace
{
struct Case
{
    const char* what;
    const char* id;
    const char* attributes; // the PARAM's attributes after its id; nullptr: no PARAM at all
    float before;
    float afterPreset;
    float afterRestore;
};

// Defaults from the parameter set: limThr +10 dBu (6), gain 4 dB (2),
// ratio 2:1 (1), limRec 100 ms (1), compThr -6 dBu (7), switches as marked.
const Case cases[] = {
    { "above the range", "limThr_1", "value=\"99\"", 3.0f, 11.0f, 11.0f },
    { "below the range", "gain_2", "value=\"-3\"", 7.0f, 0.0f, 0.0f },
    { "fraction rounds down", "limThr_2", "value=\"2.4\"", 9.0f, 2.0f, 2.0f },
    { "fraction rounds up", "gain_1", "value=\"5.5\"", 1.0f, 6.0f, 6.0f },
    { "fraction of a switch", "compIn_1", "value=\"0.2\"", 1.0f, 0.0f, 0.0f },
    { "spaces around a number", "compRec_2", "value=\" 3.0 \"", 0.0f, 3.0f, 3.0f },
    { "no value: a preset writes 0", "ratio_1", "", 4.0f, 0.0f, 1.0f },
    { "no value on power", "power", "", 0.0f, 0.0f, 1.0f },
    { "external from a file", "external", "value=\"1\"", 0.0f, 0.0f, 1.0f },
    { "no entry at all", "compThr_1", nullptr, 3.0f, 3.0f, 7.0f },
};

// Texts that are no number JUCE may parse: each is no value at all.
const char* const unreadableTexts[] = { "nan",
                                        "-nan",
                                        "NaN",
                                        "inf",
                                        "-inf",
                                        "1e400",
                                        "1e3088888888888888888888888888888888888888888",
                                        "99999999999999999999999999999999999999999999",
                                        "0x3",
                                        "",
                                        "   ",
                                        "3 4",
                                        "1,5",
                                        "4dB",
                                        "--1",
                                        "+",
                                        "1e" };

class BadValues : public presettest::WithProcessor
{
protected:
    void throughPreset (const juce::String& param)
    {
        addFile ("Case.orvcor", presettest::presetText (param, "Case"));
        ASSERT_TRUE (presets().load (indexOf ("Case", false)));
    }

    void throughRestore (const juce::String& param) { presettest::restore (processor, presettest::stateBlock ("", param)); }

    void check (const Case& c)
    {
        SCOPED_TRACE (juce::String (c.what) + ", " + c.id + " " + (c.attributes != nullptr ? c.attributes : "(none)"));
        const juce::String param = c.attributes != nullptr ? juce::String ("<PARAM id=\"") + c.id + "\" " + c.attributes + "/>" : "";

        setPlain (processor, c.id, c.before);
        throughPreset (param);
        EXPECT_EQ (plain (processor, c.id), c.afterPreset) << "from a preset file";
        expectEveryValueInRange();

        setPlain (processor, c.id, c.before);
        throughRestore (param);
        EXPECT_EQ (plain (processor, c.id), c.afterRestore) << "from a saved project";
        EXPECT_EQ (processor.apvts.getRawParameterValue (c.id)->load(), c.afterRestore) << "as the audio thread sees it";
        expectEveryValueInRange();
    }

    void expectEveryValueInRange()
    {
        for (auto* p : processor.getParameters())
            EXPECT_TRUE (p->getValue() >= 0.0f && p->getValue() <= 1.0f) << p->getName (50);
    }
};
} // namespace

TEST_F (BadValues, PresetFileAndSavedProjectTakeTheSameTable)
{
    for (const auto& c : cases)
        check (c);
}

TEST_F (BadValues, UnreadableNumbersKeepAPresetsValueAndRestoreTheDefault)
{
    for (const char* text : unreadableTexts)
    {
        const auto attribute = juce::String ("value=\"") + text + "\"";
        check ({ "unreadable choice", "ratio_1", attribute.toRawUTF8(), 4.0f, 4.0f, 1.0f });
        check ({ "unreadable switch", "stereo", attribute.toRawUTF8(), 0.0f, 0.0f, 1.0f });
        check ({ "unreadable power", "power", attribute.toRawUTF8(), 0.0f, 0.0f, 1.0f });
    }
}
