/*
 * Draws a lamp in one of two images and takes clicks only on its round face. Hit testing and
 * release share one circle test in the panel's coordinates, while painting shifts the panel's
 * constants back into the component's own.
 */
#include "editor/PowerLamp.h"

#include "editor/Panel.h"

namespace
{
constexpr float pressedSink = 0.6f; // the lamp sinks slightly while held
constexpr float focusRingRadius = 41.2f;
} // namespace

PowerLamp::PowerLamp (juce::RangedAudioParameter& power, const orvane::ScaledImage& lit, const orvane::ScaledImage& dark)
    : OnOffControl (power), onImage (lit), offImage (dark)
{
    readParameter();
}

bool PowerLamp::onFace (juce::Point<float> local) const
{
    const juce::Point<float> centre (Panel::lampCentre[0], Panel::lampCentre[1]);
    return (getPosition().toFloat() + local).getDistanceFrom (centre) < Panel::lampRadius;
}

// Tests the pixel's centre: pixel (0, 0) counts as the point (0.5, 0.5).
bool PowerLamp::hitTest (int x, int y) { return onFace ({ (float) x + 0.5f, (float) y + 0.5f }); }

// Uses the same half-pixel shift as hitTest, so a pixel that takes the press also takes the
// release.
std::optional<bool> PowerLamp::stateAfterRelease (const juce::MouseEvent& e) const
{
    const auto at = e.getPosition();
    if (onFace ({ (float) at.x + 0.5f, (float) at.y + 0.5f }))
        return !isOn();
    return std::nullopt;
}

void PowerLamp::paint (juce::Graphics& g)
{
    // Keeps the fraction lost when the bounds are rounded outwards: a left edge at 10.3 gives a
    // component at 10 and x = 0.3.
    const float x = Panel::lampRect[0] - (float) getX();
    const float y = Panel::lampRect[1] - (float) getY() + (isPressed() ? pressedSink : 0.0f);
    (isOn() ? onImage : offImage).drawInto (g, { x, y, Panel::lampRect[2], Panel::lampRect[3] });

    if (isFocusMarkShown())
    {
        // Just outside the clickable face, still inside the component.
        juce::Path ring;
        const auto centre = juce::Point<float> (Panel::lampCentre[0], Panel::lampCentre[1]) - getPosition().toFloat();
        ring.addEllipse (juce::Rectangle<float> (2.0f * focusRingRadius, 2.0f * focusRingRadius).withCentre (centre));
        orvane::control::FocusMark::paint (g, ring);
    }
}
