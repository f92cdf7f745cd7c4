/*
 * Draws a pill-shaped chip holding a two-way switch and works out what a click on it means. The
 * functions keep no state: callers pass size, hover and on/off state each time. Drawing and hit
 * testing take their rectangles from the same two segment functions, so a change there moves both
 * together. The frame's fill is opaque and covers the whole chip, so it has to be painted before
 * label, segments and focus ring.
 */
#include "editor/ChipParts.h"

#include "editor/ControlInput.h"
#include "presets/bar/BarStyle.h"

namespace orvane::chip
{
namespace
{
const juce::Colour body (0xff0b1015);
const juce::Colour border (0xff364554);
const juce::Colour hoverBorder = juce::Colour (0xff9fbad6).withAlpha (0.75f);
const juce::Colour labelColour (0xff9fbad6);
const juce::Colour segmentFill (0xff2b3b4b);
const juce::Colour segmentOutline = juce::Colour (0xff9fbad6).withAlpha (0.55f);
const juce::Colour activeText (0xffe9eef2);
const juce::Colour inactiveText = juce::Colour (0xff8d9aa6).withAlpha (0.8f);

// Only the lit segment gets a pill; the other is bare text over the frame's body.
void paintSegment (juce::Graphics& g, juce::Rectangle<float> s, float u, bool lit, const juce::String& text)
{
    const float corner = s.getHeight() * 0.5f;
    if (lit)
    {
        g.setColour (segmentFill);
        g.fillRoundedRectangle (s, corner);
        g.setColour (segmentOutline);
        g.drawRoundedRectangle (s.getX() + 0.5f, s.getY() + 0.5f, juce::jmax (s.getWidth() - 1.0f, 0.0f),
                                juce::jmax (s.getHeight() - 1.0f, 0.0f), corner, u);
    }
    g.setFont (BarStyle::font (11.5f * u, true, 0.14f));
    g.setColour (lit ? activeText : inactiveText);
    g.drawText (text, s, juce::Justification::centred, false);
}
} // namespace

juce::Rectangle<float> rightSegment (float w, float h)
{
    const float u = h / 38.0f, m = 46.0f * u, n = h - 10.0f * u;
    // At h = 38 this is 46 by 28, starting at x = w - 51 and y = 5.
    return { w - 5.0f * u - m, (h - n) * 0.5f, m, n };
}

juce::Rectangle<float> leftSegment (float w, float h)
{
    const float u = h / 38.0f;
    const auto r = rightSegment (w, h);
    // Leaves a 2 unit gap: at h = 38 the left edge is w - 99.
    return r.withX (r.getX() - 2.0f * u - r.getWidth());
}

void paintFrame (juce::Graphics& g, float w, float h, bool hovered)
{
    const float u = h / 38.0f, r = h * 0.5f;
    g.setColour (body);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, r);
    g.setGradientFill (
        juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), 0.0f, 0.0f, juce::Colours::transparentBlack, 0.0f, 7.0f * u, false));
    // The second fill of the same pill keeps the shade inside the rounded ends; below 7 units it
    // is transparent.
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, r);
    g.setColour (hovered ? hoverBorder : border);
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), r, 1.2f * u);
}

void paintFocus (juce::Graphics& g, float w, float h)
{
    const float u = h / 38.0f, inset = 1.8f * u;
    juce::Path ring;
    // Taking the inset off the radius too keeps the ring parallel to the outline at the ends.
    ring.addRoundedRectangle (inset, inset, juce::jmax (w - 2.0f * inset, 0.0f), juce::jmax (h - 2.0f * inset, 0.0f), h * 0.5f - inset);
    control::FocusMark::paint (g, ring, 2.0f * u);
}

void paintLabel (juce::Graphics& g, float w, float h, float x0, const juce::String& text)
{
    const float u = h / 38.0f;
    g.setFont (BarStyle::font (12.0f * u, true, 0.18f));
    g.setColour (labelColour);
    // Ends 6 units short of the left segment. On a narrow chip the width stops at 0 instead of
    // going negative.
    g.drawText (text, juce::Rectangle<float> (x0, 0.0f, juce::jmax (0.0f, w - 105.0f * u - x0), h), juce::Justification::centredLeft,
                false);
}

void paintSegments (juce::Graphics& g, float w, float h, bool on, const juce::String& onText)
{
    const float u = h / 38.0f;
    paintSegment (g, leftSegment (w, h), u, !on, "OFF");
    paintSegment (g, rightSegment (w, h), u, on, onText);
}

std::optional<bool> stateAfterRelease (juce::Point<float> at, float w, float h, bool on)
{
    // Only the bounds test uses rounded values: with w = 200, x = 199.6 becomes 200 and counts as
    // off the chip, while -0.4 becomes 0 and counts as on it.
    const auto whole = at.roundToInt(); // JUCE's integer position of the event
    if (whole.x < 0 || whole.y < 0 || (float) whole.x >= w || (float) whole.y >= h)
        return std::nullopt;
    if (leftSegment (w, h).contains (at))
        return on ? std::optional<bool> (false) : std::nullopt;
    if (rightSegment (w, h).contains (at))
        return on ? std::nullopt : std::optional<bool> (true);
    // Reached from the label, the margins and the gap between the segments.
    return !on;
}
} // namespace orvane::chip
