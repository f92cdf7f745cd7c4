#include "processor/PluginProcessor.h"

// TEMPORARY until the signal path lands.
void OrvaneCorlithAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}
