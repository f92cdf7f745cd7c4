#pragma once

#include "tools/render/LevelTrace.h"

#include <juce_graphics/juce_graphics.h>

/** The picture of a render: input and output level over time above, the
    gain reduction below, on a shared time axis. */
juce::Image drawLevelPlot (const LevelTrace& trace, const juce::String& title, const juce::String& subtitle);

/** Draws the plot and writes it as a PNG (to a temporary file first, then
    moved over `file`). Throws RenderFailure (output). */
void writeLevelPlot (const juce::File& file, const LevelTrace& trace, const juce::String& title, const juce::String& subtitle);
