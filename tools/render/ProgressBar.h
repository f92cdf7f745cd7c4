#pragma once

#include <juce_core/juce_core.h>

/** A bar on the terminal while a long file renders. It stays silent when
    stdout is not a terminal (a script, a pipe, a log) or the file is short
    enough that it would only flicker. */
class ProgressBar
{
public:
    static constexpr double shortestSecondsShown = 5.0;

    ProgressBar (const juce::String& label, double audioSeconds);
    ~ProgressBar();

    /** share: 0 to 1. */
    void update (double share);

    bool isShown() const noexcept { return shown; }

private:
    juce::String label;
    bool shown;
    int drawnPercent = -1;
};
