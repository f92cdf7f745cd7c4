#pragma once

#include "editor/ControlInput.h"

#include <JuceHeader.h>

/** A stepped rotary knob over its printed body and scale: it draws only the
    pointer, always at a detent, at the angle the scale is printed for. */
class SteppedKnob : public juce::Slider
{
public:
    /** kind: 0 limiter threshold, 1 limiter recovery, 2 compressor threshold,
        3 compressor recovery, 4 make-up gain, 5 ratio. */
    explicit SteppedKnob (int kind);
    ~SteppedKnob() override = default;

    /** Places the knob centred on a panel point (in the parent's units). */
    void placeAt (juce::Point<float> panelCentre);

    /** After the slider attachment is made: double-click and Alt-click return
        to the parameter's default, and the value bubble shows the parameter's
        own text above the knob, inside `bubbleParent`. */
    void bindTo (juce::RangedAudioParameter& parameter, juce::Component& bubbleParent);

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

    // The keyboard (a detent per key press, one host gesture each) and the host's menu on a right click.
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override { focusMark.gained (*this, cause); }
    void focusLost (FocusChangeType) override { focusMark.lost (*this); }
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The detent currently shown: the value rounded and clamped to the scale. */
    int detent() const;
    juce::Point<float> getCentre() const noexcept { return centre; }

private:
    int kind;
    juce::Point<float> centre;
    juce::RangedAudioParameter* boundParameter = nullptr;
    orvane::control::FocusMark focusMark;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SteppedKnob)
};
