#include "editor/WindowConstrainer.h"

#include <cmath>

namespace orvane
{
WindowConstrainer::WindowConstrainer (int width, int height, float smallest, float largest)
    : baseWidth (width), baseHeight (height), minWidth ((int) std::lround ((float) width * smallest)),
      maxWidth ((int) std::lround ((float) width * largest))
{
    // The heights are the floors of the extreme widths' proportional
    // heights and the heights the rule gives them: a host's size question
    // at either end then comes back with the end's own width.
    setSizeLimits (minWidth, (int) ((long long) minWidth * baseHeight / baseWidth), maxWidth, heightFor (maxWidth));
    setFixedAspectRatio ((double) baseWidth / (double) baseHeight);
}

int WindowConstrainer::heightFor (int width) const noexcept
{
    // The smallest h with h x base width > (width - 1) x base height.
    return (int) ((long long) (width - 1) * baseHeight / baseWidth) + 1;
}

juce::Rectangle<int> WindowConstrainer::sizeForWidth (int width) const
{
    const int w = juce::jlimit (minWidth, maxWidth, width);
    return { w, heightFor (w) };
}

juce::Rectangle<int> WindowConstrainer::sizeForHeight (int height) const
{
    // The narrowest width whose height is this one: the height's proportional width, rounded up.
    const long long scaled = (long long) juce::jmax (1, height) * baseWidth;
    return sizeForWidth ((int) ((scaled + baseHeight - 1) / baseHeight));
}

juce::Rectangle<int> WindowConstrainer::sizeFor (float scale) const { return sizeForWidth ((int) std::lround ((float) baseWidth * scale)); }

juce::Rectangle<int> WindowConstrainer::sizeInside (int width, int height) const
{
    const bool tooWide = (long long) height * baseWidth < (long long) width * baseHeight;
    return tooWide ? sizeForHeight (height) : sizeForWidth (width);
}

bool WindowConstrainer::fits (int width, int height) const
{
    const long long off = (long long) height * baseWidth - (long long) width * baseHeight;
    return width >= minWidth && width <= maxWidth && std::abs (off) < baseWidth;
}

void WindowConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>&,
                                     bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    // Only the height changed (the top or bottom edge): it sets the size.
    // A drag at a side or corner goes by width; a size given whole (a host,
    // the window manager) gives the largest size inside it.
    const bool widthChanged = bounds.getWidth() != previousBounds.getWidth();
    const bool heightChanged = bounds.getHeight() != previousBounds.getHeight();
    const bool dragged = isStretchingTop || isStretchingLeft || isStretchingBottom || isStretchingRight;
    const auto size = heightChanged && !widthChanged ? sizeForHeight (bounds.getHeight())
                      : dragged || !heightChanged    ? sizeForWidth (bounds.getWidth())
                                                     : sizeInside (bounds.getWidth(), bounds.getHeight());
    if (isStretchingTop)
        bounds.setTop (bounds.getBottom() - size.getHeight());
    else
        bounds.setHeight (size.getHeight());
    if (isStretchingLeft)
        bounds.setLeft (bounds.getRight() - size.getWidth());
    else
        bounds.setWidth (size.getWidth());
}
} // namespace orvane
