// orvane_drumloop OUT.wav [seconds] [rate]: writes the demo drum pattern as a
// 24-bit stereo WAV.
#include "tools/render/DrumLoop.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <iostream>
#include <memory>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: orvane_drumloop OUT.wav [seconds (8)] [rate (48000)]" << std::endl;
        return 2;
    }
    // atof gives 0 for text that is not a number, so such an argument fails the range check below.
    const double seconds = argc > 2 ? std::atof (argv[2]) : 8.0;
    const double rate = argc > 3 ? std::atof (argv[3]) : 48000.0;
    if (seconds <= 0.0 || rate < 8000.0)
    {
        std::cerr << "orvane_drumloop: a positive length and a rate of at least 8000 Hz, please" << std::endl;
        return 2;
    }

    const auto channels = drumloop::render (rate, seconds);
    juce::AudioBuffer<float> buffer (2, (int) channels[0].size());
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom (c, 0, channels[(size_t) c].data(), buffer.getNumSamples());

    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    // A FileOutputStream on an existing file writes at its end, so the old file has to go first or
    // the new WAV would follow the old data.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    juce::WavAudioFormat wav;
    // The stream is handed over only if it opened; a null writer covers both a failed open and a
    // refused format.
    std::unique_ptr<juce::AudioFormatWriter> writer (stream->openedOk() ? wav.createWriterFor (stream.get(), rate, 2, 24, {}, 0) : nullptr);
    if (writer == nullptr)
    {
        std::cerr << "orvane_drumloop: cannot write " << file.getFullPathName() << std::endl;
        return 1;
    }
    // The writer owns the stream from here on, and its destructor closes the file as main returns.
    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()) ? 0 : 1;
}
