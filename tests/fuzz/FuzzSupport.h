#pragma once

#include "processor/shell/PluginProcessor.h"

#include <cstdlib>

namespace fuzzsupport
{
/** Starts JUCE, points HOME and XDG_CONFIG_HOME at a fresh temporary folder
    (removed at exit) and creates one processor there, for the whole run. */
OrvaneCorlithAudioProcessor& processor();

/** The temporary home folder. */
const juce::File& home();

/** Stops the run with a message when a property that must always hold does not. */
inline void require (bool condition, const char* what)
{
    if (!condition)
    {
        fprintf (stderr, "\nINVARIANT BROKEN: %s\n", what);
        std::abort();
    }
}

/** Every parameter holds a finite normalised value within 0 ... 1. */
void requireParametersInRange (OrvaneCorlithAudioProcessor& p);
} // namespace fuzzsupport
