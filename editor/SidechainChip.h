#pragma once

#include "editor/ControlInput.h"

#include <JuceHeader.h>

#include <functional>

namespace orvane
{
/** The side-chain chip in the preset bar: switches "external" keying and
    shows with its dot whether a key signal arrives (grey off, amber pulsing
    while waiting for a key, green flashing with the key's level). */
class SidechainChip : public juce::Component, public juce::SettableTooltipClient, public juce::Timer
{
public:
    static constexpr int tickMilliseconds = 33;

    SidechainChip (juce::RangedAudioParameter& external, std::function<float()> levelDb, std::function<bool()> keyArriving);
    ~SidechainChip() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override { focusMark.gained (*this, cause); }
    void focusLost (FocusChangeType) override { focusMark.lost (*this); }
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    /** The chip's width for a height: 6.4 heights (243 at 38). */
    static int widthFor (int height);

    bool isOn() const noexcept { return on; }
    bool isKeyPresent() const noexcept { return keyPresent; }
    float getFlash() const noexcept { return flash; }
    /** How brightly the dot shines now: 0 off, the amber pulse while no key
        arrives, the green flash (at least 0.35) while one does. */
    float glow() const noexcept;
    /** The dot's colour now. */
    juce::Colour dotColour() const noexcept;

    static const juce::String offTip;
    static const juce::String onTip;

private:
    void switchTo (bool newState);

    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;
    std::function<float()> levelSource;
    std::function<bool()> activeSource;
    bool on = false;
    bool hover = false;
    orvane::control::FocusMark focusMark;
    bool keyPresent = false;
    float flash = 0.0f;
    double phase = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SidechainChip)
};
} // namespace orvane
