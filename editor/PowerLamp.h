#pragma once

#include "editor/OnOffControl.h"
#include "editor/ScaledImage.h"

#include <JuceHeader.h>

/** The power lamp: lit or dark, and a push button on its round face (and
    Return / Space). A right click shows the host's menu for "power". */
class PowerLamp : public orvane::OnOffControl
{
public:
    PowerLamp (juce::RangedAudioParameter& power, const orvane::ScaledImage& onImage, const orvane::ScaledImage& offImage);
    ~PowerLamp() override = default;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

private:
    /** True when a point of this component lies on the lamp's round face. */
    bool onFace (juce::Point<float> local) const;

    /** A release counts on the lamp's face only. */
    std::optional<bool> stateAfterRelease (const juce::MouseEvent& e) const override;

    const orvane::ScaledImage& onImage;
    const orvane::ScaledImage& offImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PowerLamp)
};
