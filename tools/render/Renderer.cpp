/*
 * Runs audio through a hosted plug-in offline and lines the result up with the input. The bus
 * layout and preparation come first, because the latency is read from the prepared instance; the
 * tail length is then built on that latency. The render loop takes both numbers as arguments,
 * plays past the end of the input and drops the delayed start.
 */
#include "tools/render/Renderer.h"

#include "tools/hosting/PluginSession.h"
#include "tools/render/RenderFailure.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::AudioChannelSet channelSet (int channels) { return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo(); }

/** Copies frames [from, from + count) of `source` into `destination` at
    `at`, silence where the source has ended. */
void copyOrSilence (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& destination, int firstDestinationChannel, int from,
                    int count)
{
    // The clamp also covers a source that ended before `from`. With 1000 source frames, from 960
    // and count 64, 40 frames are copied and 24 cleared.
    const int available = juce::jlimit (0, count, source.getNumSamples() - from);
    for (int c = 0; c < source.getNumChannels(); ++c)
    {
        const int d = firstDestinationChannel + c;
        if (available > 0)
            destination.copyFrom (d, 0, source, c, from, available);
        if (available < count)
            destination.clear (d, available, count - available);
    }
}
} // namespace

void prepareForRender (juce::AudioPluginInstance& instance, int mainChannels, int sidechainChannels, double sampleRate, int blockSize)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet (mainChannels));
    layout.inputBuses.add (channelSet (sidechainChannels));
    layout.outputBuses.add (channelSet (mainChannels));
    if (!instance.setBusesLayout (layout))
        throw RenderFailure (ExitCode::plugin, "the plug-in does not take " + channelSet (mainChannels).getDescription() +
                                                   " audio with a " + channelSet (sidechainChannels).getDescription() + " side-chain");
    instance.setNonRealtime (true);
    PluginSession::prepare (instance, sampleRate, blockSize);
}

int waitForLatency (juce::AudioPluginInstance& instance)
{
    // A plug-in without latency never reports any; the wait is short then.
    PluginSession::waitFor ([&] { return instance.getLatencySamples() > 0; }, 1500);
    return std::max (0, instance.getLatencySamples());
}

int tailFrames (juce::AudioPluginInstance& instance, int latency, double sampleRate)
{
    // The cap bounds plug-ins that report an endless tail: at 48000 Hz the tail is at most 1440000
    // frames plus the latency.
    const double reportedSeconds = juce::jlimit (0.0, 30.0, instance.getTailLengthSeconds());
    return latency + (int) std::ceil (reportedSeconds * sampleRate);
}

juce::AudioBuffer<float> renderThrough (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                        const juce::AudioBuffer<float>* sidechain, int blockSize, int latency, int tail,
                                        const std::function<void (double)>& progress)
{
    const int mainChannels = input.getNumChannels();
    // Input bus 1 is the side-chain set up by prepareForRender. Its channels follow the main ones
    // in the block, so a key must have the channel count given there.
    const int keyChannels = instance.getChannelCountOfBus (true, 1);
    const int outputLength = input.getNumSamples() + tail;
    const int framesToPlay = outputLength + latency;

    juce::AudioBuffer<float> output (mainChannels, outputLength);
    // processBlock reads and writes this same buffer, so it needs room for the larger of the two
    // channel counts.
    juce::AudioBuffer<float> block (std::max (mainChannels + keyChannels, instance.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;

    for (int played = 0; played < framesToPlay; played += blockSize)
    {
        const int frames = std::min (blockSize, framesToPlay - played);
        // The last block may be shorter; the final argument reuses the memory instead of
        // allocating again.
        block.setSize (block.getNumChannels(), frames, false, false, true);
        // The block still holds the previous output, which would otherwise reach the side-chain
        // when there is no key.
        block.clear();
        copyOrSilence (input, block, 0, played, frames);
        if (sidechain != nullptr)
            copyOrSilence (*sidechain, block, mainChannels, played, frames);

        instance.processBlock (block, midi);
        midi.clear();

        // Output frame `played + i` answers input frame `played + i - latency`.
        const int skip = std::max (0, latency - played);
        // With latency 700 and blocks of 512, the first block is skipped whole; the second skips
        // 188 frames and writes its other 324 from output frame 0.
        for (int c = 0; c < mainChannels && skip < frames; ++c)
            output.copyFrom (c, played + skip - latency, block, c, skip, frames - skip);

        if (progress)
            progress ((double) (played + frames) / (double) framesToPlay);
    }
    return output;
}
