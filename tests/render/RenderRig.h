#pragma once

// orvane-render on the test bench: a temporary home and work folder, audio
// files written and read back, the binary run with the built bundle.
#include "tests/support/TempHome.h"

#include <JuceHeader.h>

namespace rendertest
{
struct Run
{
    int exitCode = -1;
    juce::String output; // stdout and stderr together
};

struct Audio
{
    juce::AudioBuffer<float> samples;
    double rate = 0.0;
};

class RenderRig
{
public:
    RenderRig();

    /** A file in the work folder. */
    juce::File file (const juce::String& name) const { return work.getChildFile (name); }

    /** Runs orvane-render with these arguments and --plugin set to the
        built bundle (unless the arguments name one). */
    Run render (juce::StringArray args) const;

    /** The same with stdout on a terminal: run inside `script`, which gives
        the command a pseudo-terminal and copies what it shows. */
    Run renderOnTerminal (juce::StringArray args) const;

    void writeWav (const juce::File& f, const juce::AudioBuffer<float>& samples, double rate, int bits = 32) const;
    void writeAiff (const juce::File& f, const juce::AudioBuffer<float>& samples, double rate, int bits = 24) const;
    /** A real FLAC file, by Debian's `flac` encoder from a 24-bit WAV. */
    void writeFlac (const juce::File& f, const juce::AudioBuffer<float>& samples, double rate) const;
    Audio read (const juce::File& f) const;

    /** The names of every file in the work folder, hidden ones too. */
    juce::StringArray filesInWork() const;

    TempHome home;
    juce::File work;
};

/** The demo drum pattern, `seconds` long, with `channels` (1 or 2). */
juce::AudioBuffer<float> drums (double rate, double seconds, int channels);

/** Rounds every sample to 24 bits, as a 24-bit file holds it. */
void quantiseTo24Bits (juce::AudioBuffer<float>& samples);
} // namespace rendertest
