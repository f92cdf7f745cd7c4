/*
 * Builds fonts, and measures text by laying it out as glyphs.
 */
#include "editor/shared/FontCompat.h"

namespace orvane
{
juce::Font makeFont (const juce::String& typefaceName, const juce::String& style, float height, float extraKerning)
{
    const auto name = typefaceName.isEmpty() ? juce::Font::getDefaultSansSerifFontName() : typefaceName;
    return juce::Font (name, style, height).withExtraKerningFactor (extraKerning);
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // A count of -1 takes in all the glyphs, and true includes whitespace, so trailing spaces add
    // width.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
} // namespace orvane
