#pragma once

#include <JuceHeader.h>

/** Where the parts inside the preset bar's name box go: the category label,
    the separator, the name area, the drop-down triangle and the modified dot. */
struct NameBoxLayout
{
    juce::Rectangle<float> label;     // left-aligned, the box's full height
    juce::Rectangle<float> separator; // 1 unit wide
    juce::Rectangle<float> nameArea;  // the name, cut with an ellipsis
    float triangleX = 0.0f;           // centre of the drop-down triangle
    float dotX = 0.0f;                // centre of the modified dot

    static juce::Font labelFont();
    static juce::Font nameFont();

    /** The layout for a box and the texts shown in it (the label in capitals). */
    static NameBoxLayout forBox (juce::Rectangle<float> box, const juce::String& label, const juce::String& name);
};
