// A batch of three files in three formats: each output in the folder under
// its input's name, each as long as its input plus the tail, with a plot
// each; the FLAC file (made by Debian's encoder) renders exactly as the
// same audio from a WAV file does.
#include "tests/render/RenderRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace rendertest;

TEST (RenderBatch, ThreeFilesThreeFormats)
{
    RenderRig rig;
    auto stereo = drums (48000.0, 1.5, 2);
    // Puts the samples on the 24-bit grid before either file is written, so that both can hold the
    // same values. Otherwise a difference in rounding between the two writers could show up as
    // differing renders.
    quantiseTo24Bits (stereo);
    const auto mono = drums (44100.0, 1.0, 1);
    rig.writeWav (rig.file ("kit.wav"), stereo, 48000.0, 24);
    rig.writeFlac (rig.file ("kit-flac.flac"), stereo, 48000.0);
    rig.writeAiff (rig.file ("mono.aiff"), mono, 44100.0, 24);

    // Outputs are WAV files whatever the input format, so only the base name keeps them apart.
    // That is why the FLAC input is "kit-flac": a second "kit" would also map to rendered/kit.wav.
    const auto run = rig.render ({ rig.file ("kit.wav").getFullPathName(), rig.file ("kit-flac.flac").getFullPathName(),
                                   rig.file ("mono.aiff").getFullPathName(), "--out-dir", rig.file ("rendered").getFullPathName(),
                                   "--preset", "drum bus glue", "--plot", rig.file ("plots").getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto fromWav = rig.read (rig.file ("rendered/kit.wav"));
    const auto fromFlac = rig.read (rig.file ("rendered/kit-flac.wav"));
    const auto fromAiff = rig.read (rig.file ("rendered/mono.wav"));
    ASSERT_EQ (fromWav.samples.getNumChannels(), 2);
    ASSERT_EQ (fromFlac.samples.getNumChannels(), 2);
    ASSERT_EQ (fromAiff.samples.getNumChannels(), 1);
    EXPECT_EQ (fromAiff.rate, 44100.0);
    EXPECT_GT (fromWav.samples.getNumSamples(), stereo.getNumSamples());
    EXPECT_GT (fromAiff.samples.getNumSamples(), mono.getNumSamples());
    // Together with the check above, this bounds the mono output between 44101 and 45099 samples
    // for an input of 44100, a tail of less than 23 ms.
    EXPECT_LT (fromAiff.samples.getNumSamples(), mono.getNumSamples() + 1000) << "the tail is the filters' ringing, not seconds";

    // Equal lengths are asserted because the loop below indexes both buffers with the WAV render's
    // length.
    ASSERT_EQ (fromFlac.samples.getNumSamples(), fromWav.samples.getNumSamples());
    // Counts unequal samples, so a mismatch is reported as one number instead of one failure per
    // sample.
    int differing = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < fromWav.samples.getNumSamples(); ++i)
            differing += fromWav.samples.getSample (c, i) != fromFlac.samples.getSample (c, i);
    EXPECT_EQ (differing, 0);
    // Two silent renders would also be identical; this makes sure there was audio to compare.
    EXPECT_GT (fromWav.samples.getMagnitude (0, fromWav.samples.getNumSamples()), 0.01f);

    for (const char* name : { "kit", "kit-flac", "mono" })
    {
        // A missing or undecodable PNG gives an invalid image rather than an error, so isValid
        // covers both cases.
        const auto plot = juce::ImageFileFormat::loadFrom (rig.file ("plots").getChildFile (juce::String (name) + ".png"));
        EXPECT_TRUE (plot.isValid()) << name;
        EXPECT_GT (plot.getWidth(), 800);
        EXPECT_NE (run.output.indexOf (juce::String (name) + ".wav"), -1) << "a summary per file";
    }
    int summaries = 0;
    // Each search resumes one character after the last match and the loop ends when indexOf
    // returns -1. This catches a summary printed twice, which the search by file name above would
    // miss.
    for (int at = run.output.indexOf ("Orvane Corlith: "); at >= 0; at = run.output.indexOf (at + 1, "Orvane Corlith: "))
        ++summaries;
    EXPECT_EQ (summaries, 3) << run.output;
}
} // namespace
