#include "editor/SteppedKnob.h"

#include "editor/Panel.h"

#include <cmath>

namespace
{
constexpr float radiansPerDegree = juce::MathConstants<float>::pi / 180.0f;
// The wedge is 1.26 units wide at its base and 1.5 at its tip.
constexpr float baseHalfWidth = 0.63f;
constexpr float tipHalfWidth = 0.75f;
const juce::Colour pointerColour (0xfff4f6f7);
// Just outside the knob's skirt (35.5 units), inside the component.
constexpr float focusRingRadius = 37.2f;
} // namespace

SteppedKnob::SteppedKnob (int knobKind) : kind (knobKind)
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    // The rotary range must run upwards, so both ends are taken a full turn on.
    const float twoPi = juce::MathConstants<float>::twoPi;
    setRotaryParameters (Panel::knobAngles[kind][0] * radiansPerDegree + twoPi,
                         Panel::knobAngles[kind][Panel::steps[kind] - 1] * radiansPerDegree + twoPi, true);

    // About 22 pixels of drag per detent, never less than 90 for the whole range.
    setMouseDragSensitivity (juce::jmax (90, (Panel::steps[kind] - 1) * 22));
    // The travel alone sets the detent, with Ctrl held too: the framework's
    // velocity mode would leave the knob stuck between detents.
    setVelocityModeParameters (1.0, 1, 0.0, false);
    setScrollWheelEnabled (true);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    setWantsKeyboardFocus (true);
}

void SteppedKnob::placeAt (juce::Point<float> panelCentre)
{
    const auto topLeft = juce::Point<int> ((int) std::floor (panelCentre.x) - 39, (int) std::floor (panelCentre.y) - 39);
    setBounds (topLeft.x, topLeft.y, 79, 79);
    centre = panelCentre - topLeft.toFloat();
}

void SteppedKnob::bindTo (juce::RangedAudioParameter& parameter, juce::Component& bubbleParent)
{
    boundParameter = &parameter;
    setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()), juce::ModifierKeys::altModifier);
    // The value shows while the knob is turned; a pointer passing over the
    // panel raises nothing (the tooltip tells what a knob is, on a rest).
    setPopupDisplayEnabled (true, false, &bubbleParent);
    textFromValueFunction = [&parameter] (double value) { return parameter.getText (parameter.convertTo0to1 ((float) value), 40); };
}

bool SteppedKnob::hitTest (int x, int y) { return centre.getDistanceFrom ({ (float) x + 0.5f, (float) y + 0.5f }) <= Panel::knobHitRadius; }

int SteppedKnob::detent() const { return juce::jlimit (0, Panel::steps[kind] - 1, (int) std::lround (getValue())); }

void SteppedKnob::paint (juce::Graphics& g)
{
    const float angle = Panel::knobAngles[kind][detent()] * radiansPerDegree;
    const float s = std::sin (angle), c = std::cos (angle);
    const juce::Point<float> along (s, -c), across (c, s);

    const auto base = centre + along * Panel::pointerInner;
    const auto tip = centre + along * Panel::pointerTip;
    juce::Path wedge;
    wedge.startNewSubPath (base + across * baseHalfWidth);
    wedge.lineTo (tip + across * tipHalfWidth);
    wedge.lineTo (tip - across * tipHalfWidth);
    wedge.lineTo (base - across * baseHalfWidth);
    wedge.closeSubPath();

    g.setColour (juce::Colours::black.withAlpha (0.16f));
    g.fillPath (wedge, juce::AffineTransform::translation (0.35f, 0.5f));
    g.setColour (pointerColour);
    g.fillPath (wedge);

    if (focusMark.isShown (*this))
    {
        juce::Path ring;
        ring.addEllipse (juce::Rectangle<float> (2.0f * focusRingRadius, 2.0f * focusRingRadius).withCentre (centre));
        orvane::control::FocusMark::paint (g, ring);
    }
}

bool SteppedKnob::keyPressed (const juce::KeyPress& key)
{
    const int defaultDetent = (int) std::lround (getDoubleClickReturnValue());
    const auto target = orvane::control::detentForKey (key, detent(), Panel::steps[kind], defaultDetent);
    if (!target)
        return false;
    focusMark.keyUsed (*this);
    if (*target != detent() && boundParameter != nullptr)
    {
        boundParameter->beginChangeGesture();
        setValue (*target, juce::sendNotificationSync);
        boundParameter->endChangeGesture();
    }
    return true;
}

void SteppedKnob::mouseDown (const juce::MouseEvent& e)
{
    if (boundParameter != nullptr && orvane::control::showHostMenu (*this, e, *boundParameter))
        return;
    juce::Slider::mouseDown (e);
}

void SteppedKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (!e.mods.isPopupMenu())
        juce::Slider::mouseDrag (e);
}

void SteppedKnob::mouseUp (const juce::MouseEvent& e)
{
    if (!e.mods.isPopupMenu())
        juce::Slider::mouseUp (e);
}
