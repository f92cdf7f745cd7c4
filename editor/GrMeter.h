#pragma once

#include "editor/NeedleSpring.h"
#include "editor/ScaledImage.h"

#include <JuceHeader.h>

/** One gain-reduction meter: a needle on a spring, drawn under the glass. The
    face and its scale are printed on the panel, which the meter paints itself
    under its bounds (exactly as the faceplate would), so it is opaque and a
    moving needle repaints nothing but its own strip of the meter. */
class GrMeter : public juce::Component
{
public:
    GrMeter (const orvane::ScaledImage& panel, const orvane::ScaledImage& glass, juce::Rectangle<float> panelFace);
    ~GrMeter() override = default;

    /** Sets the reading the needle is pulled towards (dB of gain reduction). */
    void setTarget (float db) noexcept { spring.target = db; }

    /** Moves the needle on by `seconds`; when it visibly moved, repaints the
        region it swept and nothing else. */
    void advance (double seconds);

    void paint (juce::Graphics& g) override;

    /** Paints panel, needle and glass straight from the images, as any
        renderer can; `paint` does the same from layers it keeps. */
    void paintDirect (juce::Graphics& g) const;

    const orvane::NeedleSpring& getSpring() const noexcept { return spring; }
    /** The needle's current angle, degrees clockwise from up. */
    float needleAngle() const { return orvane::NeedleSpring::angleFor (spring.position); }
    /** The pivot and tip, in this component's coordinates. */
    juce::Point<float> pivot() const;
    juce::Point<float> tip() const;

    /** What a needle (with its shadow) moving between two angles covers, in
        this component's coordinates, as a few boxes inside the window. */
    juce::RectangleList<int> sweptArea (float fromDegrees, float toDegrees) const;

    /** The same region in whole pixels of `window` (an ancestor without a
        transform of its own, whose units are the screen's pixels): a few
        bands of rows that do not overlap, so the window repaints them as
        they are instead of cutting overlapping boxes into many pieces. */
    juce::RectangleList<int> sweptPixels (float fromDegrees, float toDegrees, const juce::Component& window) const;

private:
    /** The panel under the needle and the glass over it, resampled once for
        the device pixels the meter covers: each frame then copies them as
        they are instead of resampling both images again. */
    struct Layers
    {
        // What they were made for: the transform to device pixels less its
        // whole pixels of translation, which a copy adds back as it stands.
        juce::AffineTransform withinAPixel;
        juce::Rectangle<int> pixels; // the device pixels they cover, under that transform
        juce::Image under, over;
    };

    /** The inside of the meter window, where the needle shows. */
    juce::Rectangle<float> window() const;
    void paintPanel (juce::Graphics& g) const;
    void paintNeedle (juce::Graphics& g) const;
    void paintGlass (juce::Graphics& g) const;
    const Layers& layersFor (const juce::AffineTransform& withinAPixel);

    const orvane::ScaledImage& panel;
    const orvane::ScaledImage& glass;
    juce::Point<float> offset; // the face's top-left corner inside the component
    orvane::NeedleSpring spring;
    float requestedAngle = 0.0f; // the angle the last repaint request covered
    Layers layers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrMeter)
};
