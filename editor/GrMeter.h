#pragma once

#include "editor/NeedleSpring.h"
#include "editor/ScaledImage.h"

#include <JuceHeader.h>

/** One gain-reduction meter: a needle on a spring, drawn under the glass. The
    face and its scale are printed on the panel. */
class GrMeter : public juce::Component
{
public:
    GrMeter (const orvane::ScaledImage& glass, juce::Rectangle<float> panelFace);
    ~GrMeter() override = default;

    /** Sets the reading the needle is pulled towards (dB of gain reduction). */
    void setTarget (float db) noexcept { spring.target = db; }

    /** Moves the needle on by `seconds`; repaints only when it visibly moved. */
    void advance (double seconds);

    void paint (juce::Graphics& g) override;

    const orvane::NeedleSpring& getSpring() const noexcept { return spring; }
    /** The needle's current angle, degrees clockwise from up. */
    float needleAngle() const { return orvane::NeedleSpring::angleFor (spring.position); }
    /** The pivot and tip, in this component's coordinates. */
    juce::Point<float> pivot() const;
    juce::Point<float> tip() const;

private:
    const orvane::ScaledImage& glass;
    juce::Point<float> offset; // the face's top-left corner inside the component
    orvane::NeedleSpring spring;
    float paintedAngle = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrMeter)
};
