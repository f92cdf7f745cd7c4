#pragma once

#include <JuceHeader.h>

#include <vector>

namespace orvane
{
/** One of the editor's images with a copy resampled for the size it is
    currently shown at. JUCE 7.0.5's software renderer only resamples
    bilinearly, so drawing the 3840-pixel panel at a third of its size would
    alias; the copy is made once per size, from a chain of 2 x 2 box-filtered
    halvings and one final bilinear step of less than 2:1, and drawing it is
    then close to a plain copy of pixels. */
class ScaledImage
{
public:
    explicit ScaledImage (juce::Image source);

    /** Draws the image so that it exactly fills `area` (in the graphics
        context's current units), from a copy matched to the device pixels. */
    void drawInto (juce::Graphics& g, juce::Rectangle<float> area) const;

    const juce::Image& getSource() const noexcept { return source; }

    /** The resampled copy for a size in device pixels (made when the size changes). */
    const juce::Image& copyFor (int pixelWidth, int pixelHeight) const;

    /** The image halved by averaging each 2 x 2 block (odd edges repeat). */
    static juce::Image halve (const juce::Image& image);

private:
    juce::Image source;
    mutable std::vector<juce::Image> halvings; // the source, then each halving of it
    mutable juce::Image copy;
};
} // namespace orvane
