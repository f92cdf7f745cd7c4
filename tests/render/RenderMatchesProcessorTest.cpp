// A render through the built bundle equals the processor driven directly,
// sample for sample once the latency is taken out, tail included.
#include "processor/shell/PluginProcessor.h"
#include "tests/render/RenderRig.h"
#include "tests/support/ParamHelpers.h"

#include <gtest/gtest.h>

namespace
{
using namespace rendertest;

// Each case gives its settings twice: sets goes to the command line as text, plainSets goes
// straight into the processor as plain values. The two lists must describe the same state, as
// "4:1" and 3.0f do for ratio_1, or the comparison fails for a reason that has nothing to do with
// rendering.
struct Case
{
    const char* what;
    double rate;
    int channels, block;
    const char* preset;                                    // a factory or user preset name, as typed
    std::vector<std::pair<const char*, const char*>> sets; // id, host text
    std::vector<std::pair<const char*, float>> plainSets;  // the same values as plain indices
    bool keyed = false;                                    // a stereo key file, shorter than the input, on the side-chain
};

/** The processor as a host would drive it: the layout, the preset and
    values, prepared from rest, then the input and silence after it played
    in blocks. Returns the output with `latency` frames dropped. */
juce::AudioBuffer<float> renderDirectly (const Case& c, const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& key,
                                         int& latency)
{
    OrvaneCorlithAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    const auto main = c.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    // The side-chain bus is stereo even when the main bus is mono. That fixes the buffer layout
    // used below: the main channels first, then two key channels, so c.channels + 2 in all.
    layout.inputBuses.add (main);
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (main);
    EXPECT_TRUE (processor.setBusesLayout (layout));

    if (c.preset != nullptr)
    {
        processor.presets.refresh();
        const auto& entries = processor.presets.getEntries();
        const auto found =
            std::find_if (entries.begin(), entries.end(),
                          [&] (const PresetManager::Entry& e) { return e.name.equalsIgnoreCase (juce::String::fromUTF8 (c.preset)); });
        EXPECT_NE (found, entries.end()) << c.preset;
        processor.presets.load ((int) (found - entries.begin()));
    }
    // These go in after the preset has loaded, so they override what it set. The command line
    // built in the test keeps the same order, --preset before --set.
    for (const auto& [id, value] : c.plainSets)
        testutil::setPlain (processor, id, value);

    processor.setRateAndBufferSizeDetails (c.rate, c.block);
    processor.prepareToPlay (c.rate, c.block);
    // Read only after prepareToPlay, so that it is the latency for this case's rate and block
    // size.
    latency = processor.getLatencySamples();

    // One latency's worth of frames is dropped from the front and another is kept as tail. With
    // 1000 input frames and a latency of 50, 1100 frames are played and 1050 are returned.
    const int frames = input.getNumSamples() + 2 * latency;
    juce::AudioBuffer<float> played (c.channels, frames), block (c.channels + 2, c.block);
    juce::MidiBuffer midi;
    for (int at = 0; at < frames; at += c.block)
    {
        // The last block is cut to what is left: 1100 frames in blocks of 512 run as 512, 512 and
        // 76.
        const int n = std::min (c.block, frames - at);
        // The last flag keeps the storage already allocated when the block gets shorter, and
        // nothing here clears the old contents. The block still holds the previous output until
        // the next line wipes it.
        block.setSize (c.channels + 2, n, false, false, true);
        block.clear();
        // A block that straddles the end of the input gets the remaining frames and keeps silence
        // after them. Blocks wholly past the end stay silent, which lets the tail ring out.
        for (int ch = 0; ch < c.channels; ++ch)
            if (at < input.getNumSamples())
                block.copyFrom (ch, 0, input, ch, at, std::min (n, input.getNumSamples() - at));
        // The key runs out on its own schedule, after which its channels are silent. A key with no
        // frames never passes the check, so the side-chain stays silent throughout.
        for (int ch = 0; ch < key.getNumChannels(); ++ch)
            if (at < key.getNumSamples())
                block.copyFrom (c.channels + ch, 0, key, ch, at, std::min (n, key.getNumSamples() - at));
        processor.processBlock (block, midi);
        // Processing is in place, so the output replaces the main input channels. The key channels
        // behind them are not kept.
        for (int ch = 0; ch < c.channels; ++ch)
            played.copyFrom (ch, at, block, ch, 0, n);
    }
    juce::AudioBuffer<float> aligned (c.channels, input.getNumSamples() + latency);
    for (int ch = 0; ch < c.channels; ++ch)
        aligned.copyFrom (ch, 0, played, ch, latency, aligned.getNumSamples());
    return aligned;
}

/** Test names in CTest say what the case is. */
void PrintTo (const Case& c, std::ostream* out) { *out << c.what; }

class RenderMatchesProcessor : public testing::TestWithParam<Case>
{
};

TEST_P (RenderMatchesProcessor, SampleForSampleAfterLatency)
{
    const auto& c = GetParam();
    RenderRig rig;
    // A user preset in the temporary home, for the cases that ask for one.
    rig.home.presetFolder().createDirectory();
    // The fixture has to be in place before either render starts, because both look the preset up
    // by name.
    juce::File (ORVANE_FIXTURES_DIR "/presets/NightVocal.orvcor").copyFileTo (rig.home.presetFolder().getChildFile ("NightVocal.orvcor"));

    const auto input = drums (c.rate, 2.5, c.channels);
    // Written at the default 32 bits, which JUCE stores as floats. The binary therefore reads
    // exactly the samples given to renderDirectly, and an exact comparison is possible.
    rig.writeWav (rig.file ("in.wav"), input, c.rate);
    juce::AudioBuffer<float> key (2, 0);
    if (c.keyed)
    {
        // The key is the same drum pattern as the input, only shorter (1.2 s against 2.5 s) and
        // twice as loud. The gain sets it apart from the input while it lasts.
        key = drums (c.rate, 1.2, 2);
        key.applyGain (2.0f);
        rig.writeWav (rig.file ("key.wav"), key, c.rate);
    }

    juce::StringArray args{ rig.file ("in.wav").getFullPathName(), rig.file ("out.wav").getFullPathName(), "--block",
                            juce::String (c.block) };
    // The name is passed in capitals, so the run also requires the command line to find presets
    // regardless of case, as the direct lookup does.
    if (c.preset != nullptr)
        args.addArray ({ "--preset", juce::String::fromUTF8 (c.preset).toUpperCase() });
    for (const auto& [id, text] : c.sets)
        args.addArray ({ "--set", juce::String (id) + "=" + text });
    if (c.keyed)
        args.addArray ({ "--sidechain", rig.file ("key.wav").getFullPathName() });
    const auto run = rig.render (args);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_FALSE (run.output.containsChar ('\r')) << "no progress bar when stdout is not a terminal";

    int latency = 0;
    const auto expected = renderDirectly (c, input, key, latency);
    const auto rendered = rig.read (rig.file ("out.wav"));
    // Channel count and length are asserted, not just expected, because the loops below index the
    // rendered samples by the expected sizes.
    ASSERT_EQ (rendered.samples.getNumChannels(), c.channels);
    EXPECT_EQ (rendered.rate, c.rate);
    // With no latency there would be nothing to take out, and the alignment would go untested.
    EXPECT_GT (latency, 0);
    ASSERT_EQ (rendered.samples.getNumSamples(), input.getNumSamples() + latency) << "the input's length and the filters' ringing";
    EXPECT_NE (run.output.indexOf ("latency " + juce::String (latency) + " frames taken out"), -1) << run.output;

    // Samples must be equal bit for bit in value, with no tolerance. The increment runs only on a
    // mismatch, so first is set once, in channel order: mismatches at frame 900 of channel 0 and
    // frame 10 of channel 1 report 900 and a count of 2.
    int mismatches = 0, first = -1;
    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            if (rendered.samples.getSample (ch, i) != expected.getSample (ch, i) && mismatches++ == 0)
                first = i;
    EXPECT_EQ (mismatches, 0) << "first at frame " << first;

    if (c.keyed)
    {
        // The key shapes the result: without it the same settings sound otherwise.
        int unkeyedLatency = 0;
        // An empty key leaves the side-chain silent while every setting, including the external
        // one, stays the same.
        const auto unkeyed = renderDirectly (c, input, juce::AudioBuffer<float> (2, 0), unkeyedLatency);
        float largest = 0.0f;
        for (int i = 0; i < unkeyed.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (unkeyed.getSample (0, i) - expected.getSample (0, i)));
        EXPECT_GT (largest, 0.05f);
    }

    // The preset does change the sound: the comparison is not of two copies of the input.
    double difference = 0.0;
    // Comparing with the input frame by frame makes sense only because the latency is already out.
    // The tail has no input counterpart and is left out.
    for (int i = 0; i < input.getNumSamples(); ++i)
        difference = std::max (difference, (double) std::abs (rendered.samples.getSample (0, i) - input.getSample (0, i)));
    EXPECT_GT (difference, 0.05);
}

// GoogleTest does not accept spaces or punctuation in test names, so cases are named by index and
// PrintTo supplies the description. The user preset's literal is split after \x9f because the
// following "e" is a hex digit and would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P (
    Renders, RenderMatchesProcessor,
    testing::Values (
        Case{ "factory preset, stereo, 48 kHz", 48000.0, 2, 512, "Drum Bus Smash", {}, {} },
        Case{ "the first factory preset, which a fresh unit already has, 48 kHz",
              48000.0,
              2,
              512,
              "Init",
              { { "compThr_1", "-10 dBu" } },
              { { "compThr_1", 5.0f } } },
        Case{ "factory preset and host texts, mono, 44.1 kHz, odd blocks",
              44100.0,
              1,
              100,
              "Mix Bus Punch",
              { { "ratio_1", "4:1" }, { "compThr_1", "-10 dBu" }, { "compRec_1", "a2" }, { "limIn_1", "Out" }, { "gain_1", "3" } },
              { { "ratio_1", 3.0f }, { "compThr_1", 5.0f }, { "compRec_1", 5.0f }, { "limIn_1", 0.0f }, { "gain_1", 3.0f } } },
        Case{ "user preset, stereo, 96 kHz",
              96000.0,
              2,
              256,
              "Night Vocal & \"Rider\" <Chain>: Gr\xc3\xb6\xc3\x9f"
              "e 2",
              {},
              {} },
        Case{ "keyed from a side-chain file shorter than the input",
              48000.0,
              2,
              512,
              "Transparent Leveller",
              { { "external", "External (side-chain input)" } },
              { { "external", 1.0f } },
              true }),
    [] (const testing::TestParamInfo<Case>& info) { return "case" + std::to_string (info.index); });
} // namespace
