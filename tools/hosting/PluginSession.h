#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** Loads the bundle's plug-in through JUCE's VST3 hosting. */
class PluginSession
{
public:
    explicit PluginSession (const juce::File& bundle);

    bool isLoaded() const noexcept { return description != nullptr; }
    const juce::PluginDescription& getDescription() const { return *description; }
    const juce::String& getError() const noexcept { return error; }

    /** A fresh instance, or null (with getError set). */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0, int blockSize = 512);

    /** Prepares and pumps the message loop so asynchronous updates (latency)
        reach the host side. */
    static void prepare (juce::AudioPluginInstance& instance, double sampleRate, int blockSize);
    static void pumpMessages (int milliseconds = 200);

    /** Pumps messages until done() holds or the time is up. What the plug-in
        reports asynchronously (latency, the current program) reaches the
        host through the plug-in's own message thread, later on a loaded
        machine. Returns done()'s last answer. */
    static bool waitFor (const std::function<bool()>& done, int timeoutMilliseconds = 5000);

    /** Stereo in and out with a stereo side-chain; whether the plug-in took it. */
    static bool useStereoWithStereoSidechain (juce::AudioPluginInstance& instance);

    /** The hosted parameter whose name is given, or null. */
    static juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name);

    /** The VST3 id JUCE's wrapper derives from a plug-in's own parameter id
        ("ratio_1"): the string's hash with the top bit clear. */
    static juce::String vst3IdFor (const juce::String& pluginParameterId);

    /** The hosted parameter for the plug-in's own parameter id, or null. */
    static juce::AudioProcessorParameter* findParameterById (juce::AudioPluginInstance& instance, const juce::String& pluginParameterId);

private:
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::PluginDescription> description;
    juce::String error;
};
