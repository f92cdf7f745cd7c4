#include "editor/WindowConstrainer.h"

#include <cmath>

namespace orvane
{
WindowConstrainer::WindowConstrainer (int width, int height, float smallest, float largest)
    : baseWidth (width), baseHeight (height), minScale (smallest), maxScale (largest)
{
    setSizeLimits (sizeFor (minScale).getWidth(), sizeFor (minScale).getHeight(), sizeFor (maxScale).getWidth(),
                   sizeFor (maxScale).getHeight());
}

juce::Rectangle<int> WindowConstrainer::sizeFor (float scale) const
{
    const float s = juce::jlimit (minScale, maxScale, scale);
    return { (int) std::lround ((float) baseWidth * s), (int) std::lround ((float) baseHeight * s) };
}

void WindowConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>&,
                                     bool isStretchingTop, bool, bool isStretchingBottom, bool)
{
    // A drag of only the top or bottom edge sets the scale by height; anything else by width.
    const bool byHeight = (isStretchingTop || isStretchingBottom) && bounds.getWidth() == previousBounds.getWidth();
    const float scale = byHeight ? (float) bounds.getHeight() / (float) baseHeight : (float) bounds.getWidth() / (float) baseWidth;
    const auto size = sizeFor (scale);
    if (isStretchingTop)
        bounds.setTop (bounds.getBottom() - size.getHeight());
    else
        bounds.setHeight (size.getHeight());
    bounds.setWidth (size.getWidth());
}
} // namespace orvane
