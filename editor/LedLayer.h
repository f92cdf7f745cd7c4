#pragma once

#include "editor/ScaledImage.h"

#include <JuceHeader.h>

/** The lit status LEDs over the faceplate's sockets: with power on, four red
    ones in the upper sockets for internal keying, or four green ones in the
    lower sockets for external keying; none with power off. */
class LedLayer : public juce::Component
{
public:
    LedLayer (juce::Image red, juce::Image green);
    ~LedLayer() override = default;

    /** Stores the flags and repaints when either changed. */
    void setState (bool powerOn, bool externalOn);

    bool isPowerOn() const noexcept { return powerOn; }
    bool isExternalOn() const noexcept { return externalOn; }

    void paint (juce::Graphics& g) override;

private:
    orvane::ScaledImage red, green;
    bool powerOn = true;
    bool externalOn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedLayer)
};
