#pragma once

#include "editor/ControlInput.h"

#include <JuceHeader.h>

namespace orvane
{
/** The stereo-link chip in the preset bar: switches "stereo" and explains the
    state in its tooltip. */
class LinkChip : public juce::Component, public juce::SettableTooltipClient
{
public:
    LinkChip (juce::RangedAudioParameter& stereo, juce::String tipWhenOn, juce::String tipWhenOff);
    ~LinkChip() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override { focusMark.gained (*this, cause); }
    void focusLost (FocusChangeType) override { focusMark.lost (*this); }
    void paint (juce::Graphics& g) override;

    /** The chip's width for a height: 6.9 heights (262 at 38). */
    static int widthFor (int height);

    bool isOn() const noexcept { return on; }

private:
    void switchTo (bool newState);

    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;
    juce::String tipOn, tipOff;
    bool on = false;
    bool hover = false;
    orvane::control::FocusMark focusMark;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkChip)
};
} // namespace orvane
