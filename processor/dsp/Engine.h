#pragma once

// The signal path with no plug-in around it: it owns every piece of signal
// state (the channels' followers and ramps, the oversamplers, the host's
// bypass, the core's working space and set-up) and the readings it
// publishes for the meters, and processes host-rate blocks in place with a
// side-chain, given the plain control values. Nothing here knows a
// parameter, a bus or a preset.
//
// Framework modules: juce_audio_basics for AudioBuffer, the ramps
// (SmoothedValue) and denormal control; juce_dsp for AudioBlock and the
// framework's oversampler, which the exact path keeps as its reference.

#include "processor/dsp/ChannelState.h"
#include "processor/dsp/CoreBuffers.h"
#include "processor/dsp/CoreSetup.h"
#include "processor/dsp/EngineControls.h"
#include "processor/dsp/GrReading.h"
#include "processor/dsp/HalfBandOversampler.h"
#include "processor/dsp/HostBypass.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace orvane
{

class Engine
{
public:
    /** Whether to oversample at this host rate, the oversamplers and their
        latency, and a fresh start for every piece of signal state, its
        ramps at the current controls' values. Not on the audio thread. */
    void prepare (double hostSampleRate, int maximumExpectedSamplesPerBlock);

    /** The controls the next blocks run on. */
    void setControls (const EngineControls& newControls) noexcept { controls = newControls; }
    const EngineControls& getControls() const noexcept { return controls; }

    /** The host's own bypass, for the blocks that follow: the input delayed
        by the latency, crossfaded with the processed signal. */
    void setHostBypassed (bool bypassed) noexcept;

    /** Follows the side-chain chip's level and key activity over one host
        block. `key` holds the side-chain's channels present in the host's
        buffer (or is null); `keyConnected` says whether the host gives the
        side-chain bus any channel at all. Runs whether prepared or not. */
    void updateSidechainActivity (const juce::AudioBuffer<float>* key, bool keyConnected, int numSamples, double hostRate) noexcept;

    /** Whether prepare has sized everything a block needs. */
    bool isPrepared() const noexcept { return chunkSize > 0; }

    /** One host block of up to two main channels, in place, keyed by
        `sidechain` (host rate, may be null): in chunks of at most the
        prepared size, through the oversampler where the rate allows, to
        the core, then the host's bypass. */
    void process (juce::dsp::AudioBlock<float> main, const juce::AudioBuffer<float>* sidechain) noexcept;

    /** Runs the compressor/limiter core on one chunk at the processing rate.
        Public so tests can drive it with a known block and side-chain;
        `chunkStart` is where the chunk starts in the host block. */
    void processCore (juce::dsp::AudioBlock<float> block, const juce::AudioBuffer<float>* sidechain, int chunkStart) noexcept;

    /** The latency prepare worked out, in host samples. */
    int getLatencySamples() const noexcept { return latencySamples; }
    int getOversampleFactor() const noexcept { return oversampleFactor; }
    int getChunkSize() const noexcept { return chunkSize; }
    double getProcessRate() const noexcept { return processRate; }
    const ChannelState& getChannelState (int ch) const noexcept { return channelState[(size_t) ch]; }

    /** Selects the exact formulation (the C library's log and exp one value
        at a time, the framework's oversampler) instead of the fast path. For
        tests that compare the two. */
    void setExactMath (bool shouldUseExactMath) noexcept { exactMath = shouldUseExactMath; }

    /** Keeps the fast path on four lanes (SSE2) throughout, where it would
        otherwise take eight on a processor with AVX2. For tests that compare
        the two widths. */
    void setFourLanesOnly (bool shouldStayOnFourLanes) noexcept
    {
        fourLanesOnly = shouldStayOnFourLanes;
        fastOversampler.setFourLanesOnly (shouldStayOnFourLanes);
    }

    // Published for the editor by the audio thread.
    std::array<GrReading, 2> grReadings;
    std::atomic<float> sidechainLevelDb{ -120.0f };
    std::atomic<bool> sidechainActive{ false };
    std::atomic<int> meterSerial{ 0 };

private:
    template <typename Math>
    void runCore (juce::dsp::AudioBlock<float>& block, const juce::AudioBuffer<float>* sidechain, int chunkStart) noexcept;
    /** runCore on the widest lanes, with every step inlined and built for
        AVX2: the same operations, in three-operand form. */
    void runCoreForAvx2 (juce::dsp::AudioBlock<float>& block, const juce::AudioBuffer<float>* sidechain, int chunkStart) noexcept;

    EngineControls controls;

    std::array<ChannelState, 2> channelState;
    // Seven runs are in flight at once; a power of two of working spaces
    // lets a run find its own by its number's low bits.
    static constexpr int numCoreBuffers = 8;
    CoreBuffers coreBuffers[numCoreBuffers];
    CoreSetupCache setupCache;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> powerMix;
    HostBypass hostBypass;
    bool bypassedByHost = false;
    std::int64_t samplesSinceKey = std::int64_t (1) << 30;

    double processRate = 48000.0;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    int oversampleFactor = 1;
    int chunkSize = 0;
    int latencySamples = 0;
    bool exactMath = false;
    bool fourLanesOnly = false;
    // The same filters as `oversampler`, computed without shifting state;
    // used unless exact arithmetic is asked for or its design differs.
    HalfBandOversampler fastOversampler;
    bool fastOversamplerReady = false;
};

} // namespace orvane
