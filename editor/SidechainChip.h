#pragma once

#include "editor/OnOffControl.h"

#include <JuceHeader.h>

#include <functional>

namespace orvane
{
/** The side-chain chip in the preset bar: switches "external" keying and
    shows with its dot whether a key signal arrives (grey off, amber pulsing
    while waiting for a key, green flashing with the key's level). */
class SidechainChip : public OnOffControl
{
public:
    /** The animation's step: the editor's frames advance it about this often. */
    static constexpr int tickMilliseconds = 33;

    SidechainChip (juce::RangedAudioParameter& external, std::function<float()> levelDb, std::function<bool()> keyArriving);

    void paint (juce::Graphics& g) override;
    /** One step of the dot's animation: reads the key's presence and level,
        moves the pulse and the flash's decay on by `seconds` (one step's
        worth when not given), and repaints while the chip is on. */
    void tick (double seconds = tickMilliseconds * 0.001);

    /** The chip's width for a height: 6.4 heights (243 at 38). */
    static int widthFor (int height);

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
    std::optional<bool> stateAfterRelease (const juce::MouseEvent& e) const override;
    /** The tooltip follows a click at once, a change by the host at the
        next click or change of key presence. */
    void stateChanged (bool byUser) override;

    std::function<float()> levelSource;
    std::function<bool()> activeSource;
    bool keyPresent = false;
    float flash = 0.0f;
    double phase = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SidechainChip)
};
} // namespace orvane
