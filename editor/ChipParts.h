#pragma once

#include <JuceHeader.h>

#include <optional>

/** What the side-chain and link chips share: the pill-shaped frame, the
    two-segment switch at the right end, the label and the click rule. All
    sizes scale with the unit u = height / 38. */
namespace orvane::chip
{
/** The two segments: L reads "OFF", R the chip's "on" word. */
juce::Rectangle<float> leftSegment (float w, float h);
juce::Rectangle<float> rightSegment (float w, float h);

/** Body, top shade and border (the hover colour while hovered). */
void paintFrame (juce::Graphics& g, float w, float h, bool hovered);

/** The keyboard focus mark: a ring just inside the chip's outline. */
void paintFocus (juce::Graphics& g, float w, float h);

/** The label, left-aligned from x0 to 105 units before the right end. */
void paintLabel (juce::Graphics& g, float w, float h, float x0, const juce::String& text);

/** The segments, the lit one for the state. */
void paintSegments (juce::Graphics& g, float w, float h, bool on, const juce::String& onText);

/** The state a release at `at` asks for, or nothing: OFF while off and the
    "on" segment while on change nothing, anywhere else on the chip toggles,
    and a release off the chip does nothing. */
std::optional<bool> stateAfterRelease (juce::Point<float> at, float w, float h, bool on);
} // namespace orvane::chip
