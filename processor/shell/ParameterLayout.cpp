/*
 * Builds the list of parameters the host sees, together with their default values. The choice
 * texts are generated from the control tables, so an entry's position in a text list is also the
 * index that the parameter stores. createLayout takes its starting values from defaultControls,
 * adds one full set of controls for each channel and then the shared switches, and hands the
 * finished list over to the layout. Parameter ids come from pid, which tells the channels apart by
 * a suffix.
 */
#include "processor/shell/PluginProcessor.h"

#include "presets/reading/XmlReading.h"
#include "processor/dsp/ControlTables.h"

#include <memory>
#include <vector>

namespace
{
using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// The texts the host shows for each control's choices, worded from the
// control tables.

/** "+2 dBu" for a signed step above 0, "2 dB" otherwise. */
juce::StringArray stepTexts (const orvane::controls::Steps& steps)
{
    // One text per step, in step order, so index i of the parameter always means valueOf (i). Zero
    // gets no plus sign, and a negative value brings its own minus.
    juce::StringArray t;
    for (int i = 0; i < steps.count; ++i)
        t.add ((steps.signedText && steps.valueOf (i) > 0 ? "+" : "") + juce::String (steps.valueOf (i)) + " " + steps.unit);
    return t;
}

/** "1.5:1", "2:1", ... */
juce::StringArray ratioTexts()
{
    juce::StringArray t;
    // A ratio is whole if truncating it changes nothing: 2.0 gives "2:1", while 1.5 truncates to
    // 1, differs, and is printed with one decimal.
    for (float r : orvane::controls::ratios)
        t.add ((r == (float) (int) r ? juce::String ((int) r) : juce::String (r, 1)) + ":1");
    return t;
}

// Rounding hides float error: 0.1f widened to double comes to slightly more than 100 ms and still
// reads "100 ms". Anything under half a millisecond would read "0 ms".
juce::String millisecondsText (double seconds) { return juce::String (juce::roundToInt (seconds * 1000.0)) + " ms"; }

/** The fixed recoveries in milliseconds, then "a1" and "a2". */
juce::StringArray recoveryTexts (const float (&fixedSeconds)[orvane::controls::numFixedRecoveries])
{
    // The order fixes the indices: the fixed recoveries take 0 to numFixedRecoveries - 1 and the
    // automatic ones follow. The array length is part of the argument type, so a table of another
    // size does not compile.
    juce::StringArray t;
    for (float s : fixedSeconds)
        t.add (millisecondsText (s));
    for (const auto& a : orvane::controls::autoRecoveries)
        t.add (a.text);
    return t;
}

juce::String fastAttackText (const orvane::controls::AttackTimes& a) { return "Fast (" + millisecondsText (a.fastSeconds) + ")"; }

juce::String limitSlowAttackText() { return "Slow (" + millisecondsText (orvane::controls::limitAttack.slowSeconds) + ")"; }

juce::String compressSlowAttackText()
{
    using namespace orvane::controls;
    // The slow compressor setting also names the detector's high-pass frequency, rounded to whole
    // hertz, so this text follows the table if that value changes.
    return "Slow (" + millisecondsText (compressAttack.slowSeconds) + ", " + juce::String (juce::roundToInt (detectorHighPassHz)) +
           " Hz side-chain HP)";
}

void addChoice (ParameterList& list, const juce::String& id, const juce::String& name, const juce::StringArray& texts, int defaultIndex)
{
    // defaultIndex counts from 0 into texts and must lie inside it. The 1 beside the id is JUCE's
    // version hint for the parameter.
    list.push_back (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ id, 1 }, name, texts, defaultIndex));
}

// Both lambdas capture the two texts by value, because the parameter keeps the functions after
// this call's reference arguments are gone.
void addSwitch (ParameterList& list, const juce::String& id, const juce::String& name, bool defaultOn, const juce::String& onText,
                const juce::String& offText)
{
    // A host that sets a switch from text (typed into a generic editor, a
    // control surface) sends back the switch's own words: "In" must read as
    // on for "limIn" and as off for "bypass". The framework's words and
    // numbers are understood too; any other text is off.
    auto attributes = juce::AudioParameterBoolAttributes()
                          .withStringFromValueFunction ([onText, offText] (bool on, int) { return on ? onText : offText; })
                          .withValueFromStringFunction (
                              [onText, offText] (const juce::String& text)
                              {
                                  const auto t = text.trim();
                                  if (t.equalsIgnoreCase (onText))
                                      return true;
                                  // The switch's own off text is tested before the general words,
                                  // so it wins if the two ever coincide.
                                  if (t.equalsIgnoreCase (offText))
                                      return false;
                                  for (const char* word : { "on", "yes", "true" })
                                      if (t.equalsIgnoreCase (word))
                                          return true;
                                  // "1" reads as on, and "0.5" as off because the comparison is
                                  // strict. Words such as "no" need no list of their own, since
                                  // text that yields no number ends up as off.
                                  const auto number = XmlReading::readNumber (t);
                                  return number.has_value() && *number > 0.5;
                              });
    list.push_back (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ id, 1 }, name, defaultOn, attributes));
}
} // namespace

juce::String OrvaneCorlithAudioProcessor::pid (const char* base, int channelIndex)
{
    // Channel indices start at 0 but ids count from 1: ("limThr", 0) gives "limThr_1".
    // HostReporter hashes the full id into the VST3 id, so changing this format changes the ids
    // that VST3 hosts know.
    return juce::String (base) + "_" + juce::String (channelIndex + 1);
}

const std::array<const char*, OrvaneCorlithAudioProcessor::numChannelParams>& OrvaneCorlithAudioProcessor::channelParamIds()
{
    // In ParamIndex order; a missing name would be a null pointer at the end.
    static constexpr std::array<const char*, numChannelParams> ids{ "limThr", "limRec", "limIn",  "limFast",  "compThr", "compRec",
                                                                    "gain",   "ratio",  "compIn", "compFast", "bypass" };
    static_assert (ids.back() != nullptr);
    // The array is static, so the returned reference stays valid after the call.
    return ids;
}

orvane::EngineControls OrvaneCorlithAudioProcessor::defaultControls()
{
    namespace controls = orvane::controls;
    orvane::ChannelSettings::Values channel{};
    // Thresholds and gain are stored as positions in their step tables, not as dBu or dB, because
    // createLayout passes these numbers on as default indices.
    channel[ParamIndex::limThr] = controls::limitThresholdDbu.choiceOf (10.0f);
    channel[ParamIndex::limRec] = 1;
    channel[ParamIndex::limIn] = 1;
    channel[ParamIndex::limFast] = 0;
    channel[ParamIndex::compThr] = controls::compressThresholdDbu.choiceOf (-6.0f);
    // An index as well: 4 picks the fifth recovery text, so reordering or shortening that table
    // changes this default.
    channel[ParamIndex::compRec] = 4;
    channel[ParamIndex::gain] = controls::makeupGainDb.choiceOf (4.0f);
    channel[ParamIndex::ratio] = 1;
    channel[ParamIndex::compIn] = 1;
    channel[ParamIndex::compFast] = 0;
    channel[ParamIndex::bypass] = 0;

    orvane::EngineControls defaults;
    // Both channels start out identical, which lets createLayout read channel 1's defaults for
    // both.
    defaults.channels[0] = defaults.channels[1] = channel;
    defaults.stereoLink = true;
    defaults.externalKey = false;
    defaults.power = true;
    return defaults;
}

juce::AudioProcessorValueTreeState::ParameterLayout OrvaneCorlithAudioProcessor::createLayout()
{
    namespace controls = orvane::controls;
    const auto limitThresholds = stepTexts (controls::limitThresholdDbu);
    const auto compressThresholds = stepTexts (controls::compressThresholdDbu);
    const auto gains = stepTexts (controls::makeupGainDb);
    const auto limitRecoveries = recoveryTexts (controls::limitRecoverySeconds);
    const auto compressRecoveries = recoveryTexts (controls::compressRecoverySeconds);
    const auto defaults = defaultControls();
    const auto& channel = defaults.channels[0];
    // The settings are held as floats, so they are turned back into what each parameter type
    // takes: a choice is cast to its index, and a switch is on above 0.5, the threshold
    // currentControls uses for the shared switches.
    auto choice = [&channel] (int index) { return (int) channel[(size_t) index]; };
    auto on = [&channel] (int index) { return channel[(size_t) index] > 0.5f; };

    ParameterList list;
    for (int c = 0; c < 2; ++c)
    {
        const juce::String suffix = " " + juce::String (c + 1);
        addChoice (list, pid ("limThr", c), "Limit Threshold" + suffix, limitThresholds, choice (ParamIndex::limThr));
        addChoice (list, pid ("limRec", c), "Limit Recovery" + suffix, limitRecoveries, choice (ParamIndex::limRec));
        addSwitch (list, pid ("limIn", c), "Limit In" + suffix, on (ParamIndex::limIn), "In", "Out");
        addSwitch (list, pid ("limFast", c), "Limit Attack Fast" + suffix, on (ParamIndex::limFast), fastAttackText (controls::limitAttack),
                   limitSlowAttackText());
        addChoice (list, pid ("compThr", c), "Compress Threshold" + suffix, compressThresholds, choice (ParamIndex::compThr));
        addChoice (list, pid ("compRec", c), "Compress Recovery" + suffix, compressRecoveries, choice (ParamIndex::compRec));
        addChoice (list, pid ("gain", c), "Compress Gain" + suffix, gains, choice (ParamIndex::gain));
        addChoice (list, pid ("ratio", c), "Compress Ratio" + suffix, ratioTexts(), choice (ParamIndex::ratio));
        addSwitch (list, pid ("compIn", c), "Compress In" + suffix, on (ParamIndex::compIn), "In", "Out");
        addSwitch (list, pid ("compFast", c), "Compress Attack Fast" + suffix, on (ParamIndex::compFast),
                   fastAttackText (controls::compressAttack), compressSlowAttackText());
        // Here the off state reads "In", meaning the channel is not bypassed, whereas "In" is the
        // on text of the limiter and compressor switches.
        addSwitch (list, pid ("bypass", c), "Bypass" + suffix, on (ParamIndex::bypass), "Bypass", "In");
    }
    // The shared switches have plain ids without a channel suffix. With eleven controls for each
    // of two channels, they bring the layout to 25 parameters, within the 64 that HostReporter can
    // track in its bit mask.
    addSwitch (list, "stereo", "Stereo Link", defaults.stereoLink, "Stereo", "Mono");
    addSwitch (list, "external", "External Control", defaults.externalKey, "External (side-chain input)", "Internal");
    addSwitch (list, "power", "Power", defaults.power, "On", "Off");

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Iterating by reference is required because each unique_ptr is moved out, giving the layout
    // ownership. The order of the list is the order of the parameters.
    for (auto& p : list)
        layout.add (std::move (p));
    return layout;
}
