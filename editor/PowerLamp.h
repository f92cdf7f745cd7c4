#pragma once

#include "editor/ControlInput.h"
#include "editor/ScaledImage.h"

#include <JuceHeader.h>

/** The power lamp: lit or dark, and a push button on its round face (and
    Return / Space). A right click shows the host's menu for "power". */
class PowerLamp : public juce::Component, public juce::SettableTooltipClient
{
public:
    PowerLamp (juce::RangedAudioParameter& power, const orvane::ScaledImage& onImage, const orvane::ScaledImage& offImage);
    ~PowerLamp() override = default;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override { focusMark.gained (*this, cause); }
    void focusLost (FocusChangeType) override { focusMark.lost (*this); }

    bool isOn() const noexcept { return on; }

private:
    /** True when a point of this component lies on the lamp's round face. */
    bool onFace (juce::Point<float> local) const;

    void flip();

    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;
    const orvane::ScaledImage& onImage;
    const orvane::ScaledImage& offImage;
    bool on = true;
    bool pressed = false;
    orvane::control::FocusMark focusMark;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PowerLamp)
};
