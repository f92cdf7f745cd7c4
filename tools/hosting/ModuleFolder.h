#pragma once

// The folder of a VST3 bundle that holds the Linux module for this machine:
// named after the processor, as uname reports it (x86_64-linux,
// aarch64-linux), which is also where JUCE's host looks.

#include <juce_core/juce_core.h>

#include <sys/utsname.h>

inline juce::String linuxModuleFolder()
{
    utsname machine{};
    return juce::String (uname (&machine) == 0 ? machine.machine : "x86_64") + "-linux";
}
