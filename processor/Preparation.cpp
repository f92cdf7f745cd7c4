#include "processor/PluginProcessor.h"

// TEMPORARY until the signal path lands.
void OrvaneCorlithAudioProcessor::prepareToPlay (double, int spb) { chunkSize = juce::jmax (spb, 1); }
