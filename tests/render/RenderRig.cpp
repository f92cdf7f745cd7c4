/*
 * Runs the render binary as a child process and handles the audio files around it. A test writes
 * its input into the work folder, passes the paths as arguments, and reads the output file back
 * once the process has ended. Failures to start come back as a Run with exit code -1. The writers
 * use fatal GoogleTest assertions, which mark the test as failed but leave only the writer, not
 * the calling test.
 */
#include "tests/render/RenderRig.h"

#include "tools/render/DrumLoop.h"

#include <gtest/gtest.h>

namespace rendertest
{
// The work folder lies inside the temporary home, so home must stay declared before work: members
// are constructed in declaration order.
RenderRig::RenderRig() : work (home.root().getChildFile ("work")) { work.createDirectory(); }

Run RenderRig::render (juce::StringArray args) const
{
    if (!args.contains ("--plugin"))
        args.addArray ({ "--plugin", ORVANE_VST3_BUNDLE });
    // The program goes in front last, since the first element is what gets started.
    args.insert (0, ORVANE_RENDER_BINARY);

    juce::ChildProcess process;
    Run run;
    if (!process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    // Output is drained before waiting. A child that fills the pipe would otherwise block on
    // writing while this side waits for it to exit.
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

Run RenderRig::renderOnTerminal (juce::StringArray args) const
{
    if (!args.contains ("--plugin"))
        args.addArray ({ "--plugin", ORVANE_VST3_BUNDLE });
    args.insert (0, ORVANE_RENDER_BINARY);
    // script takes the command as one string for a shell, so each argument is put in single quotes
    // and a quote inside it becomes '\'': it's turns into 'it'\''s'. Preset names with spaces, &
    // or < then arrive unchanged.
    juce::StringArray quoted;
    for (const auto& a : args)
        quoted.add ("'" + a.replace ("'", "'\\''") + "'");

    juce::ChildProcess process;
    Run run;
    // The e option hands on the command's own exit status, without which exitCode would describe
    // script. The typescript goes to /dev/null.
    if (!process.start (juce::StringArray{ "script", "-qec", quoted.joinIntoString (" "), "/dev/null" }))
        return run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

namespace
{
void writeWith (juce::AudioFormat& format, const juce::File& f, const juce::AudioBuffer<float>& samples, double rate, int bits)
{
    // JUCE opens an existing file for appending, so an old one has to go first.
    f.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (f);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, (unsigned int) samples.getNumChannels(), bits, {}, 0));
    ASSERT_NE (writer, nullptr) << f.getFullPathName();
    // The writer owns the stream only once it has been created. Until then the unique_ptr keeps
    // it, so the early return above frees it.
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()));
}
} // namespace

void RenderRig::writeWav (const juce::File& f, const juce::AudioBuffer<float>& samples, double rate, int bits) const
{
    juce::WavAudioFormat wav;
    writeWith (wav, f, samples, rate, bits);
}

void RenderRig::writeAiff (const juce::File& f, const juce::AudioBuffer<float>& samples, double rate, int bits) const
{
    juce::AiffAudioFormat aiff;
    writeWith (aiff, f, samples, rate, bits);
}

void RenderRig::writeFlac (const juce::File& f, const juce::AudioBuffer<float>& samples, double rate) const
{
    // x.flac gives x.flac-source.wav, which sits beside the target and is removed after encoding.
    const auto wav = f.withFileExtension (".flac-source.wav");
    writeWav (wav, samples, rate, 24);
    juce::ChildProcess flac;
    ASSERT_TRUE (flac.start (juce::StringArray{ "flac", "--silent", "--force", "-o", f.getFullPathName(), wav.getFullPathName() }))
        << "Debian's flac encoder (scripts/setup installs it)";
    flac.waitForProcessToFinish (60000);
    ASSERT_EQ (flac.getExitCode(), 0u);
    wav.deleteFile();
    ASSERT_TRUE (f.existsAsFile());
}

Audio RenderRig::read (const juce::File& f) const
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // A missing or unreadable file gives no reader, and the caller gets an empty buffer with rate
    // 0.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (f));
    Audio audio;
    if (reader == nullptr)
        return audio;
    audio.rate = reader->sampleRate;
    audio.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio.samples, 0, audio.samples.getNumSamples(), 0, true, true);
    return audio;
}

juce::StringArray RenderRig::filesInWork() const
{
    juce::StringArray names;
    for (const auto& f : work.findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (f.getFileName());
    // Directory order is not defined, so the names are sorted, case-sensitively, to be comparable
    // with a fixed list.
    names.sort (false);
    return names;
}

juce::AudioBuffer<float> drums (double rate, double seconds, int channels)
{
    const auto pattern = drumloop::render (rate, seconds);
    juce::AudioBuffer<float> buffer (channels, (int) pattern[0].size());
    for (int c = 0; c < channels; ++c)
        buffer.copyFrom (c, 0, pattern[(size_t) c].data(), buffer.getNumSamples());
    return buffer;
}

void quantiseTo24Bits (juce::AudioBuffer<float>& samples)
{
    // 2 to the power 23. The top code is one step below full scale, so 1.0 is clamped to 8388607 /
    // 8388608, while -1.0 is kept exactly.
    constexpr float scale = 8388608.0f;
    for (int c = 0; c < samples.getNumChannels(); ++c)
        for (int i = 0; i < samples.getNumSamples(); ++i)
            samples.setSample (c, i, juce::jlimit (-scale, scale - 1.0f, std::round (samples.getSample (c, i) * scale)) / scale);
}
} // namespace rendertest
