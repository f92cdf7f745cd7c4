/*
 * Prints each verdict to standard output as it is reached; near goes through check, the one place
 * that counts.
 */
#include "tools/hostcheck/Report.h"

#include <cmath>
#include <iostream>

void Report::section (const juce::String& title) { std::cout << "\n== " << title << " ==" << std::endl; }

void Report::info (const juce::String& line) { std::cout << "   " << line << std::endl; }

bool Report::check (bool ok, const juce::String& what, const juce::String& detail)
{
    (ok ? passed : failed)++;
    std::cout << (ok ? "ok   " : "FAIL ") << what;
    if (detail.isNotEmpty())
        std::cout << " (" << detail << ")";
    std::cout << std::endl;
    return ok;
}

bool Report::near (double actual, double expected, double tolerance, const juce::String& what)
{
    // A NaN compares false here and so fails. A tolerance of 0 demands an exact match.
    const bool ok = std::abs (actual - expected) <= tolerance;
    return check (ok, what,
                  "got " + juce::String (actual, 6) + ", expected " + juce::String (expected, 6) + " +- " + juce::String (tolerance));
}
