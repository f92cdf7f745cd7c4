#include "processor/PluginProcessor.h"

// TEMPORARY until presets and state land.
void OrvaneCorlithAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}
void OrvaneCorlithAudioProcessor::setStateInformation (const void*, int) {}
