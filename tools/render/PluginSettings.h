#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** The controls a render asks for: a preset (by name or file), then single
    parameters by id. */
struct SettingsRequest
{
    juce::String presetName;
    juce::File presetFile;
    juce::StringArray sets; // "id=value"
};

/** The plug-in's controls as its saved state holds them after the request. */
struct AppliedSettings
{
    struct Control
    {
        juce::String id, name, text;
    };

    juce::String presetName;       // empty when no preset was asked for
    std::vector<Control> controls; // in the plug-in's order

    /** The value text of the control with this id, or empty. */
    juce::String textOf (const juce::String& id) const;
};

/** Applies the request to a prepared instance through what any VST3 host
    has: the program list and the plug-in's saved state, read and written
    in a host project. Throws RenderFailure: usage for an unknown preset
    name, parameter id or value (each message lists what would have been
    valid), input for an unreadable preset file, plugin when the plug-in
    does not take the settings. */
AppliedSettings applySettings (juce::AudioPluginInstance& instance, const SettingsRequest& request);

/** The user preset folder the plug-in reads (it follows HOME). */
juce::File userPresetFolder();
