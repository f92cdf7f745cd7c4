#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Levels over time in short windows, per channel: what the summary and
    the plot are made of. */
struct LevelTrace
{
    static constexpr double windowSeconds = 0.01;
    /** Below this input level a window's gain reduction cannot be told from
        the noise of the measurement, and is left out. */
    static constexpr float quietestMeasurableDb = -60.0f;
    static constexpr float floorDb = -120.0f;

    double sampleRate = 0.0;
    int windowFrames = 0;
    // [channel][window], dBFS RMS of the window.
    std::vector<std::vector<float>> inputDb, outputDb;
    // [channel][window], dB >= 0, NaN where the input is too quiet to measure.
    std::vector<std::vector<float>> reductionDb;

    int numChannels() const noexcept { return (int) inputDb.size(); }
    int numWindows() const noexcept { return inputDb.empty() ? 0 : (int) inputDb[0].size(); }
    double seconds() const noexcept { return numWindows() * windowSeconds; }
};

/** Gain reduction is what the plug-in takes away from the level: the input's
    level less the output's, with the channel's make-up gain (0 dB when its
    compressor is out) added back. `makeupDb` has one entry per channel.
    `output` is aligned with `input` and may be longer (the tail). */
LevelTrace traceLevels (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, double sampleRate,
                        const std::vector<float>& makeupDb);

/** 20 log10 of a linear level, no lower than LevelTrace::floorDb. */
float levelDb (double linear);
