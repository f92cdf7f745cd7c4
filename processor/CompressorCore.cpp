#include "processor/PluginProcessor.h"

// TEMPORARY until the signal path lands.
void OrvaneCorlithAudioProcessor::processCore (juce::dsp::AudioBlock<float>, const juce::AudioBuffer<float>*, int) noexcept {}
