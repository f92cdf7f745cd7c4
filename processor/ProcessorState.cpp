#include "processor/PluginProcessor.h"

#include "presets/XmlReading.h"

#include <cmath>

namespace
{
constexpr float restoreTolerance = 1.0e-6f;

/** Holds the gang for a scope, so every way out of a restore releases it. */
struct GangHold
{
    explicit GangHold (orvane::ChannelGang& g) : gang (g) { gang.beginHold(); }
    ~GangHold() { gang.endHold(); }
    orvane::ChannelGang& gang;
};
} // namespace

void OrvaneCorlithAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void OrvaneCorlithAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Restored values belong to each channel; the gang must not take them for
    // a user turning one linked control.
    GangHold hold (*gang);

    const auto xml = XmlReading::parseStateBlock (data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName (apvts.state.getType().toString()))
        return;

    apvts.replaceState (juce::ValueTree::fromXml (*xml));

    // Push every stored value once more so the host and the editor hear of it.
    // The values are read as the project holds them: the tree has already
    // rewritten some (a "nan" it pushed unchecked, for one).
    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        // A child without "value" keeps what the tree just gave it, its default.
        const auto* child = xml->getChildByAttribute ("id", ranged->getParameterID());
        if (child == nullptr || !child->hasAttribute ("value"))
            continue;

        // A value that is not a number counts as no value: the default.
        const double stored = child->getDoubleAttribute ("value");
        const float normalised = std::isnan (stored) ? ranged->getDefaultValue() : ranged->convertTo0to1 ((float) stored);
        const float current = ranged->getValue();
        if (std::isnan (current) || std::abs (normalised - current) > restoreTolerance)
        {
            ranged->setValue (normalised);
            ranged->sendValueChangedMessageToListeners (normalised);
        }
    }

    presets.refresh();

    const auto presetName = apvts.state.getProperty ("presetName", "Init").toString();
    const bool presetIsUser = apvts.state.getProperty ("presetIsUser", false);
    presets.selectByNameAndKind (presetName, presetIsUser);

    presets.takeSnapshot();
}
