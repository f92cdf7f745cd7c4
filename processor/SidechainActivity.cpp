#include "processor/PluginProcessor.h"

// TEMPORARY until the signal path lands.
void OrvaneCorlithAudioProcessor::updateSidechainActivity (const juce::AudioBuffer<float>&, int, double) noexcept {}
