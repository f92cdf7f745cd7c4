/*
 * Loads whole audio files into memory and puts finished WAV files on disk, turning each refusal
 * into a RenderFailure with an exit code and a readable reason. Reading goes from the path to the
 * format to the channel count, length and rate, and allocates the clip only once these have
 * passed. Writing begins with the same test that checkWritable offers on its own, fills a
 * temporary file, and touches the target only in the last step.
 */
#include "tools/render/AudioFiles.h"

#include "tools/render/RenderFailure.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <limits>
#include <memory>

namespace
{
void registerReadableFormats (juce::AudioFormatManager& formats)
{
    // The manager takes ownership of each format object; the flag marks WAV as its default format.
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
#if JUCE_USE_FLAC
    formats.registerFormat (new juce::FlacAudioFormat(), false);
#endif
}
} // namespace

AudioClip readAudioFile (const juce::File& file, const juce::String& role)
{
    // This lambda throws, so code after a check can rely on it: the reader is dereferenced
    // straight after the null test.
    const auto fail = [&] (const juce::String& why)
    { throw RenderFailure (ExitCode::input, "cannot read the " + role + " " + file.getFullPathName() + ": " + why); };
    if (file.isDirectory())
        fail ("it is a folder");
    if (!file.existsAsFile())
        fail ("no such file");

    juce::AudioFormatManager formats;
    registerReadableFormats (formats);
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        fail ("not a WAV, AIFF or FLAC file that can be read");
    if (reader->numChannels < 1 || reader->numChannels > 2)
        fail (juce::String (reader->numChannels) + " channels; only mono and stereo files can be processed");
    if (reader->lengthInSamples <= 0)
        fail ("it holds no audio");
    // The length is 64-bit but the buffer counts frames in int, so this bound must come before the
    // cast below. Half the int range is 1073741823 frames, about 6.2 hours at 48 kHz.
    if (reader->lengthInSamples > std::numeric_limits<int>::max() / 2)
        fail ("it is too long");
    if (reader->sampleRate < 8000.0 || reader->sampleRate > 384000.0)
        fail ("unusual sample rate " + juce::String (reader->sampleRate));

    AudioClip clip;
    clip.sampleRate = reader->sampleRate;
    clip.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    if (!reader->read (&clip.samples, 0, clip.samples.getNumSamples(), 0, true, true))
        fail ("the file ends early or is damaged");
    return clip;
}

void checkWritable (const juce::File& file, const juce::String& role)
{
    const auto fail = [&] (const juce::String& why)
    { throw RenderFailure (ExitCode::output, "cannot write the " + role + " " + file.getFullPathName() + ": " + why); };
    if (file.isDirectory())
        fail ("it is a folder");
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory())
        fail ("the folder " + folder.getFullPathName() + " does not exist");
    if (!folder.hasWriteAccess())
        fail ("the folder is not writable");
    // A file that does not exist yet passes; only an existing one needs write access of its own.
    if (file.existsAsFile() && !file.hasWriteAccess())
        fail ("the file is write-protected");
}

void writeWavReplacing (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate, int bits)
{
    checkWritable (file, "output");
    const auto fail = [&] (const juce::String& why)
    { throw RenderFailure (ExitCode::output, "cannot write the output " + file.getFullPathName() + ": " + why); };

    // The temporary file sits next to OUT so the final move is a rename on
    // one file system; its destructor deletes it if the move never happens.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        // Everything opened in this block is destroyed before the temporary file object, so on a
        // throw the file is already closed when it is deleted.
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
        if (!stream->openedOk())
            fail (stream->getStatus().getErrorMessage());

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) samples.getNumChannels(), bits, {}, 0));
        if (writer == nullptr)
            fail ("the WAV writer refused " + juce::String (bits) + "-bit " + juce::String (sampleRate) + " Hz");
        // Until the null test has passed, the unique_ptr still owns the stream, since a refused
        // creation leaves it with the caller. The raw pointer is kept to ask for the status and is
        // valid only until the writer is reset.
        auto* written = stream.release(); // the writer owns it now

        if (!writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()) || !writer->flush() || written->getStatus().failed())
            fail ("the disk refused the data (" + written->getStatus().getErrorMessage() + ")");
        writer.reset(); // finishes the header and closes the file
        // A plain WAV header takes 44 bytes, so a file no longer than that holds no samples.
        if (temporary.getFile().getSize() <= 44)
            fail ("the data did not reach the disk");
    }
    if (!temporary.overwriteTargetFileWithTemporary())
        fail ("the finished file could not be moved into place");
}
