#pragma once

#include <JuceHeader.h>

#include "presets/store/PresetManager.h"
#include "presets/store/SettingsGuard.h"
#include "processor/dsp/Engine.h"
#include "processor/dsp/ParameterIds.h"
#include "processor/shell/ChannelGang.h"
#include "processor/shell/HostReporter.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

/** The object a host creates for each instance: identity, buses, the 25
    parameters, the program list, saved state and the editor. The signal
    path is its engine; the processor maps the parameters' raw values onto
    the engine's controls and hands it the host's blocks. */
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
    /** Every parameter's default, as the engine takes it. */
    static orvane::EngineControls defaultControls();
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

    /** The signal path, for tests and tools that drive it directly. */
    orvane::Engine& getEngine() noexcept { return engine; }

private:
    orvane::Engine engine;

public:
    // Published for the editor by the audio thread (the engine's own).
    std::array<GrReading, 2>& grReadings = engine.grReadings;
    std::atomic<float>& sidechainLevelDb = engine.sidechainLevelDb;
    std::atomic<bool>& sidechainActive = engine.sidechainActive;
    std::atomic<int>& meterSerial = engine.meterSerial;

    /** The channel gang, for tests that drive its ticks directly. */
    orvane::ChannelGang& getGang() noexcept { return *gang; }

    // Read-only accessors for tests and the host check.
    int getOversampleFactor() const noexcept { return engine.getOversampleFactor(); }
    int getChunkSize() const noexcept { return engine.getChunkSize(); }
    double getProcessRate() const noexcept { return engine.getProcessRate(); }
    const ChannelState& getChannelState (int ch) const noexcept { return engine.getChannelState (ch); }

    /** Runs the compressor/limiter core on one chunk with the current
        parameter values. Public so tests can drive it with a known block
        and side-chain. */
    void processCore (juce::dsp::AudioBlock<float> block, const juce::AudioBuffer<float>* sidechain, int chunkStart) noexcept;

    /** The exact formulation instead of the fast path (Engine::setExactMath). */
    void setExactMath (bool shouldUseExactMath) noexcept { engine.setExactMath (shouldUseExactMath); }

    /** The fast path on four lanes only (Engine::setFourLanesOnly). */
    void setFourLanesOnly (bool shouldStayOnFourLanes) noexcept { engine.setFourLanesOnly (shouldStayOnFourLanes); }

private:
    static BusesProperties makeBuses();
    /** Every control's raw value, each read once. */
    orvane::EngineControls currentControls() const noexcept;
    /** The host's audio callback, bypassed by the host or not. */
    void processHostBlock (juce::AudioBuffer<float>& buffer, bool bypassedByHost) noexcept;

    std::unique_ptr<orvane::ChannelGang> gang;
    orvane::HostReporter hostReporter{ *this };

    std::array<std::array<std::atomic<float>*, numChannelParams>, 2> channelRaw{};
    std::atomic<float>* stereoRaw = nullptr;
    std::atomic<float>* externalRaw = nullptr;
    std::atomic<float>* powerRaw = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneCorlithAudioProcessor)
};
