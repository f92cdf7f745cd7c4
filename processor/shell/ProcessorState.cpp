#include "processor/shell/PluginProcessor.h"

#include "presets/reading/XmlReading.h"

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
    // Copying the tree first writes the latest parameter values into it.
    const auto lock = settingsGuard.hold();
    if (auto xml = apvts.copyState().createXml())
    {
        presets.writePendingProperties (*xml);
        copyXmlToBinary (*xml, destData);
    }
}

void OrvaneCorlithAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Hosts may restore from their own thread: no gang tick, preset load or
    // preset list change may run in the middle of it. Restored values belong
    // to each channel; the gang must not take them for a user turning one
    // linked control.
    const auto lock = settingsGuard.hold();
    GangHold hold (*gang);

    const auto xml = XmlReading::parseStateBlock (data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName (apvts.state.getType().toString()))
        return;

    // The tree converts attribute text with JUCE's own parsers: only checked
    // numbers may reach them. A dropped value reads as the default.
    XmlReading::removeUnsafeStateAttributes (*xml);
    apvts.replaceState (juce::ValueTree::fromXml (*xml));
    presets.discardPendingProperties();

    // Push every stored value once more so the host and the editor hear of it.
    // The values are read as the project holds them, not as the tree kept them.
    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        // A child without a readable "value" keeps what the tree just gave
        // it, its default (unreadable values were dropped above).
        const auto* child = xml->getChildByAttribute ("id", ranged->getParameterID());
        const auto stored = child != nullptr ? XmlReading::readNumberAttribute (*child, "value") : std::nullopt;
        if (!stored)
            continue;

        const float normalised = ranged->convertTo0to1 ((float) *stored);
        const float current = ranged->getValue();
        if (std::isnan (current) || std::abs (normalised - current) > restoreTolerance)
        {
            ranged->setValue (normalised);
            ranged->sendValueChangedMessageToListeners (normalised);
        }
    }

    presets.refresh();

    const auto presetName = apvts.state.getProperty ("presetName", "Init").toString();
    const bool presetIsUser = XmlReading::readFlag (apvts.state.getProperty ("presetIsUser", false));
    presets.selectByNameAndKind (presetName, presetIsUser);

    presets.takeSnapshot();
    // A VST3 host re-reads every value from the edit controller after a
    // restore; an LV2 host hears only what changed unless told all.
    hostReporter.announceAllToLv2Host();
}
