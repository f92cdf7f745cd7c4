#pragma once

#include "editor/ScaledImage.h"

#include <JuceHeader.h>

/** The power lamp: lit or dark, and a push button on its round face. */
class PowerLamp : public juce::Component, public juce::SettableTooltipClient
{
public:
    PowerLamp (juce::RangedAudioParameter& power, const orvane::ScaledImage& onImage, const orvane::ScaledImage& offImage);
    ~PowerLamp() override = default;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

    bool isOn() const noexcept { return on; }

private:
    /** True when a point of this component lies on the lamp's round face. */
    bool onFace (juce::Point<float> local) const;

    juce::ParameterAttachment attachment;
    const orvane::ScaledImage& onImage;
    const orvane::ScaledImage& offImage;
    bool on = true;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PowerLamp)
};
