/*
 * Draws a chip for the linked state and swaps its tooltip with that state. OnOffControl handles
 * the input and the parameter: it asks stateAfterRelease what a release means and calls
 * stateChanged after a change.
 */
#include "editor/LinkChip.h"

#include "editor/ChipParts.h"

namespace orvane
{
namespace
{
const juce::Colour linkBlue (0xff6fc3ff);
const juce::Colour idleRings (0xff4a5663);
} // namespace

LinkChip::LinkChip (juce::RangedAudioParameter& stereo, juce::String tipWhenOn, juce::String tipWhenOff)
    : OnOffControl (stereo), tipOn (std::move (tipWhenOn)), tipOff (std::move (tipWhenOff))
{
    setRepaintsOnMouseActivity (true);
    // Cannot move into the base constructor: a virtual call made there would not reach this
    // class's stateChanged.
    readParameter();
}

LinkChip::~LinkChip() = default;

int LinkChip::widthFor (int height) { return juce::roundToInt ((double) height * 6.9); }

std::optional<bool> LinkChip::stateAfterRelease (const juce::MouseEvent& e) const
{
    return chip::stateAfterRelease (e.position, (float) getWidth(), (float) getHeight(), isOn());
}

void LinkChip::stateChanged (bool) { setTooltip (isOn() ? tipOn : tipOff); }

void LinkChip::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Sizes below are written for a height of 38, where u is 1; at height 76 a ring's radius of
    // 5.2 becomes 10.4.
    const float u = h / 38.0f, r = h * 0.5f;
    chip::paintFrame (g, w, h, isMouseOver());

    // Two rings side by side, with a halo while linked.
    const juce::Point<float> c (r + 2.0f * u, r);
    // The offset is smaller than the radius, so the rings interlock: centres 7.2 apart, each 10.4
    // wide, overlapping by 3.2.
    const float ring = 5.2f * u, offset = 3.6f * u;
    if (isOn())
    {
        g.setGradientFill (
            juce::ColourGradient (linkBlue.withAlpha (0.35f), c, linkBlue.withAlpha (0.0f), c.translated (16.0f * u, 0.0f), true));
        g.fillEllipse (c.x - 16.0f * u, c.y - 16.0f * u, 32.0f * u, 32.0f * u);
    }
    g.setColour (isOn() ? linkBlue : idleRings);
    for (const float dx : { -offset, offset })
        g.drawEllipse (c.x + dx - ring, c.y - ring, 2.0f * ring, 2.0f * ring, 1.9f * u);

    chip::paintLabel (g, w, h, c.x + offset + ring + 9.0f * u, "STEREO LINK");
    chip::paintSegments (g, w, h, isOn(), "ON");
    if (isFocusMarkShown())
        chip::paintFocus (g, w, h);
}
} // namespace orvane
