/*
 * Gathers the verdicts of a whole run: equal and near reduce a comparison to a pass or a fail and
 * hand it to check, which counts it and returns it so that callers can stop early. The two
 * counters are read at the end for the exit code.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <type_traits>

/** Prints what the host sees and counts failed checks. */
class Report
{
public:
    void section (const juce::String& title);
    void info (const juce::String& line);
    /** Records a check; prints it, with the expectation when it failed. */
    bool check (bool ok, const juce::String& what, const juce::String& detail = {});
    template <typename A, typename B> bool equal (const A& actual, const B& expected, const juce::String& what)
    {
        const bool ok = actual == expected;
        return check (ok, what, ok ? juce::String() : "got " + toText (actual) + ", expected " + toText (expected));
    }
    bool near (double actual, double expected, double tolerance, const juce::String& what);

    int failures() const noexcept { return failed; }
    int passes() const noexcept { return passed; }

private:
    template <typename T> static juce::String toText (const T& v)
    {
        /* Quotes make an empty text or a stray blank visible in the failure line. */
        if constexpr (std::is_same_v<T, bool>)
            return v ? "true" : "false";
        else
            return "\"" + juce::String (v) + "\"";
    }
    int failed = 0, passed = 0;
};
