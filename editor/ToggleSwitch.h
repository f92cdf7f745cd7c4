#pragma once

#include "editor/OnOffControl.h"
#include "editor/ScaledImage.h"

#include <JuceHeader.h>

/** A bat toggle over its printed slot: draws the lever up or down and writes
    its parameter, one gesture per click or Return / Space. A right click
    shows the host's menu for the parameter. */
class ToggleSwitch : public orvane::OnOffControl
{
public:
    /** downIsOn: the lever down means the parameter is on ("limIn", "compIn", "stereo"). */
    ToggleSwitch (juce::RangedAudioParameter& parameter, const orvane::ScaledImage& upImage, const orvane::ScaledImage& downImage,
                  bool downIsOn);
    ~ToggleSwitch() override = default;

    /** Places the toggle centred on a panel point (in the parent's units). */
    void placeAt (juce::Point<float> panelCentre);

    void paint (juce::Graphics& g) override;

    bool isDown() const noexcept { return isOn() == downIsOn; }

private:
    const orvane::ScaledImage& upImage;
    const orvane::ScaledImage& downImage;
    const bool downIsOn;
    juce::Point<float> centre;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleSwitch)
};
