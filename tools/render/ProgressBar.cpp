/*
 * Redraws one terminal line in place: the constructor decides once whether to draw, update
 * repaints when the whole percent changes, and the destructor wipes what was drawn.
 */
#include "tools/render/ProgressBar.h"

#include <iostream>
#include <unistd.h>

ProgressBar::ProgressBar (const juce::String& name, double audioSeconds)
    : label (name), shown (isatty (STDOUT_FILENO) != 0 && audioSeconds > shortestSecondsShown)
{
}

ProgressBar::~ProgressBar()
{
    if (shown && drawnPercent >= 0)
        std::cout << "\r\033[K" << std::flush; // the summary takes the bar's line
}

void ProgressBar::update (double share)
{
    const int percent = juce::jlimit (0, 100, (int) (share * 100.0));
    if (!shown || percent == drawnPercent)
        return;
    drawnPercent = percent;
    constexpr int width = 40;
    // Integer division rounds down: 99% fills 39 of the 40 cells, so the bar is full only at 100%.
    const int filled = percent * width / 100;
    std::cout << "\r" << label << " [" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), '.') << "] "
              << percent << "%" << std::flush;
}
