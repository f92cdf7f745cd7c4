#pragma once

#include <JuceHeader.h>

namespace orvane
{
/** Keeps the window at the faceplate's proportions by its scale: a size is
    width = round(base width x s), height = round(base height x s) for a scale s
    within the limits. It sets no fixed aspect ratio for the host to see:
    JUCE's VST3 wrapper applies one with its own rounding, which moved those
    sizes by a pixel (768 x 188 became 770 x 188), so a window reopened at its
    stored scale stored another. The host clamps to the limits; the editor
    brings any other size it is given to the size for its width. */
class WindowConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    WindowConstrainer (int baseWidth, int baseHeight, float minScale, float maxScale);

    /** The size for a scale, after clamping the scale to the limits. */
    juce::Rectangle<int> sizeFor (float scale) const;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>& limits,
                      bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight) override;

private:
    const int baseWidth, baseHeight;
    const float minScale, maxScale;
};
} // namespace orvane
