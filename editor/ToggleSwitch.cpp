#include "editor/ToggleSwitch.h"

#include <cmath>

ToggleSwitch::ToggleSwitch (juce::RangedAudioParameter& controlled, const orvane::ScaledImage& up, const orvane::ScaledImage& downIm,
                            bool leverDownIsOn)
    : parameter (controlled), attachment (controlled,
                                          [this] (float value)
                                          {
                                              down = (value > 0.5f) == downIsOn;
                                              repaint();
                                          }),
      upImage (up), downImage (downIm), downIsOn (leverDownIsOn)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    attachment.sendInitialUpdate();
}

void ToggleSwitch::placeAt (juce::Point<float> panelCentre)
{
    const auto topLeft = juce::Point<int> ((int) std::floor (panelCentre.x) - 15, (int) std::floor (panelCentre.y) - 29);
    setBounds (topLeft.x, topLeft.y, 30, 58);
    centre = panelCentre - topLeft.toFloat();
}

void ToggleSwitch::mouseDown (const juce::MouseEvent& e)
{
    if (orvane::control::showHostMenu (*this, e, parameter))
        return;
    pressed = true;
    repaint();
}

void ToggleSwitch::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    pressed = false;
    const auto at = e.getPosition();
    if (at.x >= 0 && at.y >= 0 && at.x < getWidth() && at.y < getHeight())
        flip();
    repaint();
}

void ToggleSwitch::flip()
{
    down = !down;
    attachment.setValueAsCompleteGesture (down == downIsOn ? 1.0f : 0.0f);
}

bool ToggleSwitch::keyPressed (const juce::KeyPress& key)
{
    if (!orvane::control::isFlipKey (key))
        return false;
    focusMark.keyUsed (*this);
    flip();
    repaint();
    return true;
}

void ToggleSwitch::paint (juce::Graphics& g)
{
    // The lever image is 28 x 56 units, centred on the toggle's point.
    const auto topLeft = centre + juce::Point<float> (-14.0f, -28.0f);
    (down ? downImage : upImage).drawInto (g, { topLeft.x, topLeft.y, 28.0f, 56.0f });

    if (pressed)
    {
        g.setColour (juce::Colours::black.withAlpha (0.14f));
        g.fillRoundedRectangle (topLeft.x + 2.0f, topLeft.y + 3.0f, 24.0f, 50.0f, 11.0f);
    }

    if (focusMark.isShown (*this))
    {
        juce::Path outline;
        outline.addRoundedRectangle (getLocalBounds().toFloat().reduced (1.2f), 12.0f);
        orvane::control::FocusMark::paint (g, outline);
    }
}
