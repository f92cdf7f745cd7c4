#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** Gives the instance the buses for the files (main in and out with the
    input's channels; the side-chain with the key's channels, or stereo and
    silent without one), marks it offline and prepares it. Throws
    RenderFailure (plugin) when the plug-in refuses the layout. */
void prepareForRender (juce::AudioPluginInstance& instance, int mainChannels, int sidechainChannels, double sampleRate, int blockSize);

/** The latency the plug-in reports, once it has reached the host: it comes
    through the message loop some time after preparation. */
int waitForLatency (juce::AudioPluginInstance& instance);

/** Output frames a render keeps after the last input frame: the filters'
    ringing (as long as the latency) and the tail the plug-in reports. */
int tailFrames (juce::AudioPluginInstance& instance, int latency, double sampleRate);

/** Plays `input` (and the side-chain key, silence past its end) through the
    prepared instance in blocks of `blockSize` and returns the output with
    the latency taken out: frame n of the result answers frame n of the
    input. The result is `tail` frames longer than the input. `progress`
    hears the share done, from 0 to 1. */
juce::AudioBuffer<float> renderThrough (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                        const juce::AudioBuffer<float>* sidechain, int blockSize, int latency, int tail,
                                        const std::function<void (double)>& progress);
