// The processor's editor is made here, so the processor itself never
// includes the editor.
#include "editor/PluginEditor.h"
#include "processor/shell/PluginProcessor.h"

juce::AudioProcessorEditor* OrvaneCorlithAudioProcessor::createEditor() { return new OrvaneCorlithAudioProcessorEditor (*this); }
