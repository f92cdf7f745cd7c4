/*
 * Draws one of two lever images according to isDown(), with a dark veil while pressed and an
 * outline for keyboard focus. placeAt() must come first, since paint() positions the image from
 * the centre it stores.
 */
#include "editor/ToggleSwitch.h"

#include <cmath>

ToggleSwitch::ToggleSwitch (juce::RangedAudioParameter& controlled, const orvane::ScaledImage& up, const orvane::ScaledImage& downIm,
                            bool leverDownIsOn)
    : OnOffControl (controlled), upImage (up), downImage (downIm), downIsOn (leverDownIsOn)
{
    readParameter();
}

void ToggleSwitch::placeAt (juce::Point<float> panelCentre)
{
    // Component bounds are whole numbers, so the fraction stays in centre: a point at (100.6,
    // 200.3) gives a corner at (85, 171) and a centre of (15.6, 29.3).
    const auto topLeft = juce::Point<int> ((int) std::floor (panelCentre.x) - 15, (int) std::floor (panelCentre.y) - 29);
    setBounds (topLeft.x, topLeft.y, 30, 58);
    centre = panelCentre - topLeft.toFloat();
}

void ToggleSwitch::paint (juce::Graphics& g)
{
    // The lever image is 28 x 56 units, centred on the toggle's point.
    const auto topLeft = centre + juce::Point<float> (-14.0f, -28.0f);
    (isDown() ? downImage : upImage).drawInto (g, { topLeft.x, topLeft.y, 28.0f, 56.0f });

    if (isPressed())
    {
        g.setColour (juce::Colours::black.withAlpha (0.14f));
        g.fillRoundedRectangle (topLeft.x + 2.0f, topLeft.y + 3.0f, 24.0f, 50.0f, 11.0f);
    }

    if (isFocusMarkShown())
    {
        juce::Path outline;
        outline.addRoundedRectangle (getLocalBounds().toFloat().reduced (1.2f), 12.0f);
        orvane::control::FocusMark::paint (g, outline);
    }
}
