#pragma once

// The host's own bypass: the input delayed by the latency the plug-in
// reports, so a bypassed track stays where it was in time, crossfaded with
// the processed signal over 20 ms as power is. The signal path keeps running
// underneath (meters, side-chain activity and every filter stay live), so
// coming back in continues from warm states, not from stale ones.

#include "processor/dsp/DetectorSteps.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <vector>

namespace orvane
{

class HostBypass
{
public:
    static constexpr int maxChannels = 2;
    static constexpr double fadeSeconds = 0.02;

    /** Sizes the delay for `latencySamples` and the chunks for up to
        `maxChunk` samples; starts bypassed or not with no fade. Not on the
        audio thread. */
    void prepare (double hostRate, int latencySamples, int maxChunk, bool startBypassed)
    {
        latency = juce::jmax (0, latencySamples);
        for (auto& line : lines)
            line.assign ((size_t) latency, 0.0f);
        writeAt = 0;
        for (auto& chunk : delayed)
            chunk.assign ((size_t) juce::jmax (1, maxChunk), 0.0f);
        fade.assign ((size_t) juce::jmax (1, maxChunk), 0.0f);
        mix.reset (hostRate, fadeSeconds);
        mix.setCurrentAndTargetValue (startBypassed ? 1.0f : 0.0f);
    }

    /** Whether the host bypasses the plug-in from this block on. */
    void setBypassed (bool shouldBeBypassed) noexcept { mix.setTargetValue (shouldBeBypassed ? 1.0f : 0.0f); }

    /** Before a chunk (at most maxChunk samples) is processed in place: its
        input enters the delay, and while bypassed or fading the delayed
        input is kept for afterMixing. */
    void takeInput (const juce::dsp::AudioBlock<float>& chunk) noexcept
    {
        const int n = (int) chunk.getNumSamples();
        const int numCh = juce::jmin (maxChannels, (int) chunk.getNumChannels());
        heard = mix.isSmoothing() || mix.getTargetValue() > 0.0f;
        for (int ch = 0; ch < numCh; ++ch)
            delay (chunk.getChannelPointer ((size_t) ch), heard ? delayed[(size_t) ch].data() : nullptr, ch, n);
        writeAt = advanced (writeAt, n);
    }

    /** After the chunk is processed: the delayed input in its place, or the
        crossfade between the two while the bypass fades. */
    void mixOutput (juce::dsp::AudioBlock<float>& chunk) noexcept
    {
        if (!heard)
            return;
        const int n = (int) chunk.getNumSamples();
        const int numCh = juce::jmin (maxChannels, (int) chunk.getNumChannels());
        if (!mix.isSmoothing())
        {
            // Fully bypassed: exactly the delayed input.
            for (int ch = 0; ch < numCh; ++ch)
                juce::FloatVectorOperations::copy (chunk.getChannelPointer ((size_t) ch), delayed[(size_t) ch].data(), n);
            return;
        }
        for (int i = 0; i < n; ++i)
            fade[(size_t) i] = mix.getNextValue();
        for (int ch = 0; ch < numCh; ++ch)
        {
            float* out = chunk.getChannelPointer ((size_t) ch);
            const float* dry = delayed[(size_t) ch].data();
            // Weighted so that the fade's last value, 1, gives the delayed
            // input exactly.
            for (int i = 0; i < n; ++i)
                out[i] = dry[i] * fade[(size_t) i] + out[i] * (1.0f - fade[(size_t) i]);
        }
    }

private:
    /** Puts n samples into one channel's delay and, where `out` is given,
        takes out the samples `latency` earlier. The delay holds the last
        `latency` samples, the oldest at writeAt; while nothing is heard only
        the last of a chunk's samples enter it. A non-finite sample enters as
        silence, as it does the signal path. */
    void delay (const float* in, float* out, int ch, int n) noexcept
    {
        float* line = lines[(size_t) ch].data();
        if (out != nullptr)
        {
            const int fromLine = juce::jmin (n, latency);
            const int firstPart = juce::jmin (fromLine, latency - writeAt);
            std::copy (line + writeAt, line + writeAt + firstPart, out);
            std::copy (line, line + fromLine - firstPart, out + firstPart);
            copyFinite (in, out + fromLine, n - fromLine);
        }
        if (n >= latency)
        {
            copyFinite (in + n - latency, line, latency);
            return; // the oldest sample is at the start, where writeAt will be
        }
        const int firstPart = juce::jmin (n, latency - writeAt);
        copyFinite (in, line + writeAt, firstPart);
        copyFinite (in + firstPart, line, n - firstPart);
    }

    static void copyFinite (const float* from, float* to, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            to[i] = finiteOrZero (from[i]);
    }

    /** Where the oldest sample is after a chunk of n. */
    int advanced (int position, int n) const noexcept
    {
        if (latency == 0 || n >= latency)
            return 0;
        return (position + n) % latency;
    }

    int latency = 0, writeAt = 0;
    bool heard = false;
    std::vector<float> lines[maxChannels], delayed[maxChannels], fade;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mix;
};

} // namespace orvane
