#pragma once

#include <JuceHeader.h>

/** The preset bar's colours and its font maker; the chips in the bar share them. */
namespace BarStyle
{
const juce::Colour text (0xffe9eef2);
const juce::Colour dim (0xff8d9aa6);
const juce::Colour accent (0xff9fbad6);
const juce::Colour line (0xff364554);

/** The framework's default typeface at a height, bold or regular, with extra kerning. */
juce::Font font (float height, bool bold, float extraKerning);
} // namespace BarStyle
