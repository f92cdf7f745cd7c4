#include "editor/PowerLamp.h"

#include "editor/Panel.h"

namespace
{
constexpr float pressedSink = 0.6f; // the lamp sinks slightly while held
constexpr float focusRingRadius = 41.2f;
} // namespace

PowerLamp::PowerLamp (juce::RangedAudioParameter& power, const orvane::ScaledImage& lit, const orvane::ScaledImage& dark)
    : parameter (power), attachment (power,
                                     [this] (float value)
                                     {
                                         on = value > 0.5f;
                                         repaint();
                                     }),
      onImage (lit), offImage (dark)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    attachment.sendInitialUpdate();
}

bool PowerLamp::onFace (juce::Point<float> local) const
{
    const juce::Point<float> centre (Panel::lampCentre[0], Panel::lampCentre[1]);
    return (getPosition().toFloat() + local).getDistanceFrom (centre) < Panel::lampRadius;
}

bool PowerLamp::hitTest (int x, int y) { return onFace ({ (float) x + 0.5f, (float) y + 0.5f }); }

void PowerLamp::mouseDown (const juce::MouseEvent& e)
{
    if (orvane::control::showHostMenu (*this, e, parameter))
        return;
    pressed = true;
    repaint();
}

void PowerLamp::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    pressed = false;
    const auto at = e.getPosition();
    if (onFace ({ (float) at.x + 0.5f, (float) at.y + 0.5f }))
        flip();
    repaint();
}

void PowerLamp::flip()
{
    on = !on;
    attachment.setValueAsCompleteGesture (on ? 1.0f : 0.0f);
}

bool PowerLamp::keyPressed (const juce::KeyPress& key)
{
    if (!orvane::control::isFlipKey (key))
        return false;
    focusMark.keyUsed (*this);
    flip();
    repaint();
    return true;
}

void PowerLamp::paint (juce::Graphics& g)
{
    const float x = Panel::lampRect[0] - (float) getX();
    const float y = Panel::lampRect[1] - (float) getY() + (pressed ? pressedSink : 0.0f);
    (on ? onImage : offImage).drawInto (g, { x, y, Panel::lampRect[2], Panel::lampRect[3] });

    if (focusMark.isShown (*this))
    {
        // Just outside the clickable face, still inside the component.
        juce::Path ring;
        const auto centre = juce::Point<float> (Panel::lampCentre[0], Panel::lampCentre[1]) - getPosition().toFloat();
        ring.addEllipse (juce::Rectangle<float> (2.0f * focusRingRadius, 2.0f * focusRingRadius).withCentre (centre));
        orvane::control::FocusMark::paint (g, ring);
    }
}
