#pragma once

#include "editor/ControlInput.h"
#include "editor/ScaledImage.h"

#include <JuceHeader.h>

/** A bat toggle over its printed slot: draws the lever up or down and writes
    its parameter, one gesture per click or Return / Space. A right click
    shows the host's menu for the parameter. */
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
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override { focusMark.gained (*this, cause); }
    void focusLost (FocusChangeType) override { focusMark.lost (*this); }

    bool isDown() const noexcept { return down; }
    bool isPressed() const noexcept { return pressed; }

private:
    void flip();

    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;
    const orvane::ScaledImage& upImage;
    const orvane::ScaledImage& downImage;
    const bool downIsOn;
    juce::Point<float> centre;
    bool down = false;
    bool pressed = false;
    orvane::control::FocusMark focusMark;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleSwitch)
};
