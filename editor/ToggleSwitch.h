#pragma once

#include "editor/ScaledImage.h"

#include <JuceHeader.h>

/** A bat toggle over its printed slot: draws the lever up or down and writes
    its parameter, one gesture per click. */
class ToggleSwitch : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** downIsOn: the lever down means the parameter is on ("limIn", "compIn", "stereo"). */
    ToggleSwitch (juce::RangedAudioParameter& parameter, const orvane::ScaledImage& upImage, const orvane::ScaledImage& downImage,
                  bool downIsOn);
    ~ToggleSwitch() override = default;

    /** Places the toggle centred on a panel point (in the parent's units). */
    void placeAt (juce::Point<float> panelCentre);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    bool isDown() const noexcept { return down; }
    bool isPressed() const noexcept { return pressed; }

private:
    juce::ParameterAttachment attachment;
    const orvane::ScaledImage& upImage;
    const orvane::ScaledImage& downImage;
    const bool downIsOn;
    juce::Point<float> centre;
    bool down = false;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleSwitch)
};
