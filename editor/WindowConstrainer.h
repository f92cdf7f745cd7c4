#pragma once

#include <JuceHeader.h>

namespace orvane
{
/** Keeps the window at the faceplate's proportions, base width x base
    height, on every path a size arrives by: the corner resizer, a host that
    asks the plug-in which size it may give it, a host or window manager
    that simply gives one.

    A size is width w (within the limits) by heightFor (w), the smallest
    height whose proportional width is within a pixel of w. That rule is
    what a host meets in JUCE's VST3 wrapper, which answers a host's size
    question from this constrainer's limits and fixed aspect ratio, rounding
    up: every size the editor takes comes back from that answer unchanged,
    so a window reopened at its stored scale stays at its width. */
class WindowConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    WindowConstrainer (int baseWidth, int baseHeight, float minScale, float maxScale);

    /** The size for a scale, after clamping the scale to the limits. */
    juce::Rectangle<int> sizeFor (float scale) const;
    /** The size for a width, or for a height, within the limits. */
    juce::Rectangle<int> sizeForWidth (int width) const;
    juce::Rectangle<int> sizeForHeight (int height) const;
    /** The largest size inside width x height (never below the smallest size). */
    juce::Rectangle<int> sizeInside (int width, int height) const;
    /** True for a size within the limits whose height is within a pixel of
        its width's proportional height: the editor takes it as it is. */
    bool fits (int width, int height) const;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>& limits,
                      bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight) override;

private:
    int heightFor (int width) const noexcept;

    const int baseWidth, baseHeight;
    const int minWidth, maxWidth;
};
} // namespace orvane
