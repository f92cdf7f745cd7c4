#pragma once

#include <juce_core/juce_core.h>

/** What one run of orvane-render was asked to do. */
struct RenderOptions
{
    juce::StringArray inputs;
    juce::File output;    // one input
    juce::File outputDir; // a batch
    juce::File plugin;
    juce::String preset;
    juce::File presetFile;
    juce::StringArray sets; // "id=value", as typed
    juce::File sidechain;
    int blockSize = 512;
    int bits = 32;
    juce::File plot; // a file for one input, a folder for a batch
    bool help = false;

    bool isBatch() const { return outputDir != juce::File(); }

    /** Where the render of `input` goes. */
    juce::File outputFor (const juce::File& input) const;
    /** Where the plot of `input` goes, or an empty File for none. */
    juce::File plotFor (const juce::File& input) const;
};

/** Reads the arguments (without the program name). Relative paths are taken
    from the working folder. Throws RenderFailure (usage) on a mistake. */
RenderOptions parseCommandLine (const juce::StringArray& args);

juce::String usageText();

/** The bundle scripts/install puts in place: ~/.vst3/Orvane Corlith.vst3. */
juce::File installedBundle();
