#pragma once

#include "editor/OnOffControl.h"

#include <JuceHeader.h>

namespace orvane
{
/** The stereo-link chip in the preset bar: switches "stereo" and explains the
    state in its tooltip. */
class LinkChip : public OnOffControl
{
public:
    LinkChip (juce::RangedAudioParameter& stereo, juce::String tipWhenOn, juce::String tipWhenOff);
    ~LinkChip() override;

    void paint (juce::Graphics& g) override;

    /** The chip's width for a height: 6.9 heights (262 at 38). */
    static int widthFor (int height);

private:
    std::optional<bool> stateAfterRelease (const juce::MouseEvent& e) const override;
    void stateChanged (bool byUser) override;

    juce::String tipOn, tipOff;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkChip)
};
} // namespace orvane
