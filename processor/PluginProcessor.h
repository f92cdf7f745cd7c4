#pragma once

#include <JuceHeader.h>

#include "presets/store/PresetManager.h"
#include "presets/store/SettingsGuard.h"
#include "processor/ChannelGang.h"
#include "processor/ChannelState.h"
#include "processor/CoreBuffers.h"
#include "processor/CoreSetup.h"
#include "processor/GrReading.h"
#include "processor/HalfBandOversampler.h"
#include "processor/HostBypass.h"
#include "processor/HostReporter.h"
#include "processor/ParameterIds.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

/** The object a host creates for each instance: identity, buses, the 25
    parameters, the program list, saved state, the signal path and the editor. */
class OrvaneCorlithAudioProcessor : public juce::AudioProcessor, public juce::VST3ClientExtensions
{
public:
    static constexpr int numChannelParams = ParamIndex::count;

    OrvaneCorlithAudioProcessor();
    ~OrvaneCorlithAudioProcessor() override = default;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    /** The host's own bypass: the input delayed by the reported latency. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void setIComponentHandler (Steinberg::FUnknown* handler) override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();
    /** "gain" with channel index 1 gives "gain_2". No range check. */
    static juce::String pid (const char* base, int channelIndex);

    /** The eleven per-channel base identifiers, in raw-pointer, gang and host order. */
    static const std::array<const char*, numChannelParams>& channelParamIds();

    // Declaration order matters: the gang is destroyed before the parameter
    // tree and the preset manager it points into, and the guard they share
    // outlives all three.
    orvane::SettingsGuard settingsGuard;
    juce::AudioProcessorValueTreeState apvts;
    PresetManager presets;

    // Published for the editor by the audio thread.
    std::array<GrReading, 2> grReadings;
    std::atomic<float> sidechainLevelDb{ -120.0f };
    std::atomic<bool> sidechainActive{ false };
    std::int64_t samplesSinceKey = std::int64_t (1) << 30;
    std::atomic<int> meterSerial{ 0 };

    /** The channel gang, for tests that drive its ticks directly. */
    orvane::ChannelGang& getGang() noexcept { return *gang; }

    // Read-only accessors for tests and the host check.
    int getOversampleFactor() const noexcept { return oversampleFactor; }
    int getChunkSize() const noexcept { return chunkSize; }
    double getProcessRate() const noexcept { return processRate; }
    const ChannelState& getChannelState (int ch) const noexcept { return channelState[(size_t) ch]; }

    /** Runs the compressor/limiter core on one chunk. Public so tests can
        drive it with a known block and side-chain. */
    void processCore (juce::dsp::AudioBlock<float> block, const juce::AudioBuffer<float>* sidechain, int chunkStart) noexcept;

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

private:
    static BusesProperties makeBuses();
    void updateSidechainActivity (const juce::AudioBuffer<float>& buffer, int numSamples, double hostRate) noexcept;
    /** The host's audio callback, bypassed by the host or not. */
    void processHostBlock (juce::AudioBuffer<float>& buffer, bool bypassedByHost) noexcept;

    std::unique_ptr<orvane::ChannelGang> gang;
    orvane::HostReporter hostReporter{ *this };

    std::array<ChannelState, 2> channelState;
    // Seven runs are in flight at once; a power of two of working spaces
    // lets a run find its own by its number's low bits.
    static constexpr int numCoreBuffers = 8;
    orvane::CoreBuffers coreBuffers[numCoreBuffers];
    orvane::CoreSetupCache setupCache;

    std::array<std::array<std::atomic<float>*, numChannelParams>, 2> channelRaw{};
    std::atomic<float>* stereoRaw = nullptr;
    std::atomic<float>* externalRaw = nullptr;
    std::atomic<float>* powerRaw = nullptr;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> powerMix;
    orvane::HostBypass hostBypass;
    bool bypassedByHost = false;
    double processRate = 48000.0;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    int oversampleFactor = 1;
    int chunkSize = 0;
    bool exactMath = false;
    bool fourLanesOnly = false;
    // The same filters as `oversampler`, computed without shifting state;
    // used unless exact arithmetic is asked for or its design differs.
    orvane::HalfBandOversampler fastOversampler;
    bool fastOversamplerReady = false;

    template <typename Math>
    void runCore (juce::dsp::AudioBlock<float>& block, const juce::AudioBuffer<float>* sidechain, int chunkStart) noexcept;
    /** runCore on the widest lanes, with every step inlined and built for
        AVX2: the same operations, in three-operand form. */
    void runCoreForAvx2 (juce::dsp::AudioBlock<float>& block, const juce::AudioBuffer<float>* sidechain, int chunkStart) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneCorlithAudioProcessor)
};
