#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

/** A whole audio file in memory. */
struct AudioClip
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

/** Reads a mono or stereo WAV, AIFF or FLAC file. `role` names the file in
    messages ("input", "side-chain"). Throws RenderFailure (input). */
AudioClip readAudioFile (const juce::File& file, const juce::String& role);

/** Throws RenderFailure (output) unless `file` could be created or
    replaced: its folder exists and is writable and it is not a folder. */
void checkWritable (const juce::File& file, const juce::String& role);

/** Writes a WAV file (16 or 24-bit integer, or 32-bit float) to a temporary
    file in the same folder and then moves it over `file`, so an existing
    file is only ever replaced by a complete one. Throws RenderFailure
    (output); the temporary file is gone either way. */
void writeWavReplacing (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate, int bits);
