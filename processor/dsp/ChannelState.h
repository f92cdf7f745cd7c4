#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** One channel's compressor, limiter and output-stage state. Persists from
    core call to core call; the engine's prepare resets it. */
struct ChannelState
{
    float hpOut = 0.0f;      // 100 Hz detector high-pass output, previous sample
    float hpIn = 0.0f;       // detector input, previous sample
    float compEnv = 0.0f;    // compressor detector envelope, linear
    float limEnv = 0.0f;     // limiter detector envelope, linear
    float compGr = 0.0f;     // compressor gain reduction follower, dB
    float limGr = 0.0f;      // limiter gain reduction follower, dB
    float compGrSlow = 0.0f; // slow follower of the compressor's auto recovery, dB
    float limGrSlow = 0.0f;  // slow follower of the limiter's auto recovery, dB
    float dcLevel = 0.0f;    // 5 Hz low-pass of the wet signal (its DC estimate)
    float lowBand = 0.0f;    // 150 Hz low-pass of the wet signal
    float outEnv = 0.0f;     // peak envelope of the gain-reduced signal

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> makeupGain; // linear, 30 ms ramp
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> channelMix; // 1 = in, 0 = bypassed, 20 ms ramp
    // How much of each section's reduction (and, for the compressor, of the
    // make-up) is applied: 1 = in, 0 = out, 20 ms ramps, so a switch never
    // steps the gain.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> compSection;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> limSection;
};
