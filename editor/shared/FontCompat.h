#pragma once

#include <JuceHeader.h>

// JUCE 7.0.5 lacks juce::FontOptions and the static
// GlyphArrangement::getStringBounds of JUCE 8; these build and measure the
// same fonts with 7.0.5 calls, in this one place.
namespace orvane
{
/** A font by typeface name (empty: the framework's default sans-serif),
    style ("Regular", "Bold") and height, with extra kerning. */
juce::Font makeFont (const juce::String& typefaceName, const juce::String& style, float height, float extraKerning = 0.0f);

/** The width one line of text takes in a font. */
float textWidth (const juce::Font& font, const juce::String& text);
} // namespace orvane
