#include "presets/bar/BarStyle.h"

#include "editor/shared/FontCompat.h"

namespace BarStyle
{
juce::Font font (float height, bool bold, float extraKerning)
{
    // An empty typeface name: the framework's default.
    return orvane::makeFont ({}, bold ? "Bold" : "Regular", height, extraKerning);
}
} // namespace BarStyle
