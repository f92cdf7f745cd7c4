#pragma once

#include <JuceHeader.h>

/** Points HOME and XDG_CONFIG_HOME at a fresh temporary folder for the
    lifetime of the object, so no test touches the real user's files. */
class TempHome
{
public:
    TempHome();
    ~TempHome();

    const juce::File& root() const noexcept { return folder; }
    juce::File presetFolder() const;

private:
    juce::File folder;
    juce::String oldHome, oldXdg;
    bool hadXdg = false;
};
