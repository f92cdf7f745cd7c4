#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>

/** Exit codes of orvane-render, one per kind of failure, so a script can
    tell a typing mistake from a missing file. */
namespace ExitCode
{
constexpr int ok = 0;
constexpr int usage = 2;  // a bad option, preset name, parameter id or value
constexpr int input = 3;  // an input or side-chain file missing or unreadable
constexpr int plugin = 4; // the plug-in did not load or would not take the layout
constexpr int output = 5; // OUT (or the plot) cannot be written
} // namespace ExitCode

/** Anything the tool cannot do: main prints the message and exits with the code. */
class RenderFailure : public std::runtime_error
{
public:
    RenderFailure (int code, const juce::String& message) : std::runtime_error (message.toStdString()), exitCode (code) {}

    const int exitCode;
};
