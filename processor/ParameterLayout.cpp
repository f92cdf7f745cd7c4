/*
 * Builds the plug-in's parameter set: eleven controls for each of two channels, then three shared
 * switches, 25 in all. createLayout prepares the choice texts, fills a temporary list through
 * addChoice and addSwitch, and moves that list into the layout it returns. Channel identifiers
 * come from pid, and channelParamIds lists the same base names in the same order, so a control
 * added or renamed in one place must be changed in the other.
 */
#include "processor/PluginProcessor.h"

#include "presets/XmlReading.h"

#include <memory>
#include <vector>

namespace
{
using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

void addChoice (ParameterList& list, const juce::String& id, const juce::String& name, const juce::StringArray& texts, int defaultIndex)
{
    // The 1 is JUCE's version hint for the parameter, not part of its identifier.
    list.push_back (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ id, 1 }, name, texts, defaultIndex));
}

// Both texts are captured by value because the parameter keeps the two functions long after this
// call has returned.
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
                                  // The switch's own words are tried before the general ones, so
                                  // they win wherever the two could disagree.
                                  if (t.equalsIgnoreCase (onText))
                                      return true;
                                  if (t.equalsIgnoreCase (offText))
                                      return false;
                                  for (const char* word : { "on", "yes", "true" })
                                      if (t.equalsIgnoreCase (word))
                                          return true;
                                  const auto number = XmlReading::readNumber (t);
                                  // The comparison is strict: 1 is on, while 0, exactly 0.5 and
                                  // text without a number are off.
                                  return number.has_value() && *number > 0.5;
                              });
    list.push_back (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ id, 1 }, name, defaultOn, attributes));
}
} // namespace

juce::String OrvaneCorlithAudioProcessor::pid (const char* base, int channelIndex)
{
    return juce::String (base) + "_" + juce::String (channelIndex + 1);
}

const std::array<const char*, OrvaneCorlithAudioProcessor::numChannelParams>& OrvaneCorlithAudioProcessor::channelParamIds()
{
    // The order must follow ParamIndex, since per-channel values are stored and read by that
    // index.
    static const std::array<const char*, numChannelParams> ids{ "limThr", "limRec", "limIn",  "limFast",  "compThr", "compRec",
                                                                "gain",   "ratio",  "compIn", "compFast", "bypass" };
    return ids;
}

juce::AudioProcessorValueTreeState::ParameterLayout OrvaneCorlithAudioProcessor::createLayout()
{
    juce::StringArray limitThresholds, compressThresholds, gains;
    // Twelve steps of 1 dB, +4 to +15 dBu; default index 6 is +10 dBu.
    for (int i = 0; i < 12; ++i)
        limitThresholds.add ("+" + juce::String (4 + i) + " dBu");
    for (int i = 0; i < 16; ++i)
    {
        // Sixteen steps of 2 dB from -20 to +10 dBu: default index 7 gives 2 * 7 - 20 = -6. Index
        // 10 gives 0, which is shown without a plus sign.
        const int v = 2 * i - 20;
        compressThresholds.add ((v > 0 ? "+" : "") + juce::String (v) + " dBu");
    }
    for (int i = 0; i < 11; ++i)
        gains.add (juce::String (2 * i) + " dB");

    ParameterList list;
    for (int c = 0; c < 2; ++c)
    {
        const juce::String suffix = " " + juce::String (c + 1);
        addChoice (list, pid ("limThr", c), "Limit Threshold" + suffix, limitThresholds, 6);
        addChoice (list, pid ("limRec", c), "Limit Recovery" + suffix, { "50 ms", "100 ms", "200 ms", "800 ms", "a1", "a2" }, 1);
        addSwitch (list, pid ("limIn", c), "Limit In" + suffix, true, "In", "Out");
        addSwitch (list, pid ("limFast", c), "Limit Attack Fast" + suffix, false, "Fast (2 ms)", "Slow (4 ms)");
        addChoice (list, pid ("compThr", c), "Compress Threshold" + suffix, compressThresholds, 7);
        // Position carries the meaning: ChannelSettings::recovery takes choices 0-3 as fixed times
        // and 4-5 as the automatic ones, so default index 4 is "a1".
        addChoice (list, pid ("compRec", c), "Compress Recovery" + suffix, { "100 ms", "400 ms", "800 ms", "1500 ms", "a1", "a2" }, 4);
        addChoice (list, pid ("gain", c), "Compress Gain" + suffix, gains, 2);
        addChoice (list, pid ("ratio", c), "Compress Ratio" + suffix, { "1.5:1", "2:1", "3:1", "4:1", "6:1" }, 1);
        addSwitch (list, pid ("compIn", c), "Compress In" + suffix, true, "In", "Out");
        addSwitch (list, pid ("compFast", c), "Compress Attack Fast" + suffix, false, "Fast (3 ms)", "Slow (6 ms, 100 Hz side-chain HP)");
        addSwitch (list, pid ("bypass", c), "Bypass" + suffix, false, "Bypass", "In");
    }
    addSwitch (list, "stereo", "Stereo Link", true, "Stereo", "Mono");
    addSwitch (list, "external", "External Control", false, "External (side-chain input)", "Internal");
    addSwitch (list, "power", "Power", true, "On", "Off");

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Taken by reference because the layout takes ownership of each pointer, leaving the list's
    // entries null.
    for (auto& p : list)
        layout.add (std::move (p));
    return layout;
}
