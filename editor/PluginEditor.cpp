#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

OrvaneCorlithAudioProcessorEditor::OrvaneCorlithAudioProcessorEditor (OrvaneCorlithAudioProcessor& processor)
    : juce::AudioProcessorEditor (processor)
{
    setSize (960, 235);
}

void OrvaneCorlithAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1c1d1f));
    g.setColour (juce::Colour (0xffd8d2c4));
    g.setFont (28.0f);
    g.drawText ("Orvane Corlith", getLocalBounds(), juce::Justification::centred);
}
