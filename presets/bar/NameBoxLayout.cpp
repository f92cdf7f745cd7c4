/*
 * Splits the name box from left to right into label, gap, name and triangle, all from one running
 * width. Each part takes its share of what is left, so in a narrow box the later parts shrink to
 * zero and no width turns negative.
 */
#include "presets/bar/NameBoxLayout.h"

#include "editor/shared/FontCompat.h"
#include "presets/bar/BarStyle.h"

namespace
{
constexpr float inset = 26.0f;         // from each end of the box to its contents
constexpr float gapAfterLabel = 28.0f; // the separator sits in its middle
constexpr float triangleWidth = 22.0f;
constexpr float dotOffset = 10.0f; // after the name's end
constexpr float dotMargin = 4.0f;  // from the name area's right edge, at most
} // namespace

juce::Font NameBoxLayout::labelFont() { return BarStyle::font (12.5f, true, 0.18f); }
juce::Font NameBoxLayout::nameFont() { return BarStyle::font (20.0f, false, 0.02f); }

NameBoxLayout NameBoxLayout::forBox (juce::Rectangle<float> box, const juce::String& label, const juce::String& name)
{
    NameBoxLayout layout;
    const float usable = juce::jmax (0.0f, box.getWidth() - 2.0f * inset);
    const float left = box.getX() + inset;

    // The 4 extra units keep the measured text from filling its rectangle exactly.
    const float labelWidth = juce::jmin (usable, orvane::textWidth (labelFont(), label) + 4.0f);
    layout.label = { left, box.getY(), labelWidth, box.getHeight() };

    const float separatorHeight = 0.42f * box.getHeight();
    layout.separator = { layout.label.getRight() + 13.5f, box.getCentreY() - 0.5f * separatorHeight, 1.0f, separatorHeight };

    // In a box 400 wide, 348 is usable. A label area of 84 leaves 264, the gap takes 28 and the
    // triangle 22, so the name gets 214.
    float remaining = usable - labelWidth;
    const float gap = juce::jmin (gapAfterLabel, remaining);
    remaining -= gap;
    const float triangle = juce::jmin (triangleWidth, remaining);
    remaining -= triangle;

    layout.nameArea = { layout.label.getRight() + gap, box.getY(), remaining, box.getHeight() };
    layout.triangleX = layout.nameArea.getRight() + 0.5f * triangle;
    // The dot follows a short name by 10 units; after a long one it stops 4 short of the name
    // area's right edge.
    layout.dotX =
        juce::jmin (layout.nameArea.getX() + orvane::textWidth (nameFont(), name) + dotOffset, layout.nameArea.getRight() - dotMargin);
    return layout;
}
