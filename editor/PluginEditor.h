#pragma once

#include <JuceHeader.h>

class OrvaneCorlithAudioProcessor;

/** The editor window. For now a plain panel that names the unit; the
    photographic faceplate replaces it. */
class OrvaneCorlithAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit OrvaneCorlithAudioProcessorEditor (OrvaneCorlithAudioProcessor& processor);
    ~OrvaneCorlithAudioProcessorEditor() override = default;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneCorlithAudioProcessorEditor)
};
