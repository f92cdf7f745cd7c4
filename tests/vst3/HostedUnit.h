#pragma once

// The built VST3 bundle loaded through JUCE's VST3 hosting, as a DAW loads
// it, and the measurements the wrapper tests share.
#include "tests/support/SwitchResidual.h"
#include "tools/hosting/PluginSession.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace vst3test
{
using switchcheck::residualDb;

inline juce::File bundle() { return juce::File (ORVANE_VST3_BUNDLE); }

/** A prepared stereo instance with a stereo side-chain. */
inline std::unique_ptr<juce::AudioPluginInstance> load (PluginSession& session, double rate, int block)
{
    auto instance = session.createInstance (rate, block);
    if (instance == nullptr)
        return nullptr;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    if (!instance->setBusesLayout (layout))
        return nullptr;
    PluginSession::prepare (*instance, rate, block);
    return instance;
}

inline float sine (double hz, double rate, int i, float amplitude)
{
    return amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
}

/** Stereo noise on the main input and a quieter key, `length` samples. */
inline juce::AudioBuffer<float> material (int length)
{
    juce::AudioBuffer<float> audio (4, length);
    std::mt19937 random (7);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    for (int i = 0; i < length; ++i)
    {
        // Bursts, so the followers move.
        const float level = (i / 4800) % 2 == 0 ? 0.9f : 0.05f;
        for (int ch = 0; ch < 4; ++ch)
            audio.setSample (ch, i, (ch < 2 ? level : 0.3f) * uniform (random));
    }
    return audio;
}

/** The IComponent of a JUCE-hosted instance, for calls JUCE's host never makes. */
inline Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        Steinberg::Vst::IComponent* component = nullptr;
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
    } visitor;
    instance.getExtensions (visitor);
    return visitor.component;
}
/** The host's own first process call, silent, made before any direct one:
    JUCE's host switches processing on in it and grows its own lists. */
inline void firstHostCall (juce::AudioPluginInstance& instance, int block)
{
    juce::AudioBuffer<float> silence (4, block);
    silence.clear();
    juce::MidiBuffer midi;
    instance.processBlock (silence, midi);
}

/** The wrapper's process call made directly, on a stereo input, a stereo
    side-chain and a stereo output, as a host's audio thread makes it. */
struct DirectProcess
{
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    juce::AudioBuffer<float> channels{ 6, 512 };
    Steinberg::Vst::AudioBusBuffers inputs[2], outputs[1];

    explicit DirectProcess (Steinberg::Vst::IComponent* component)
    {
        if (component != nullptr)
            component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor);
        channels.clear();
        auto** pointers = const_cast<float**> (channels.getArrayOfWritePointers());
        inputs[0].numChannels = inputs[1].numChannels = outputs[0].numChannels = 2;
        inputs[0].channelBuffers32 = pointers;
        inputs[1].channelBuffers32 = pointers + 2;
        outputs[0].channelBuffers32 = pointers + 4;
    }

    ~DirectProcess()
    {
        if (processor != nullptr)
            processor->release();
    }

    Steinberg::tresult process (int numSamples)
    {
        Steinberg::Vst::ProcessData data;
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = numSamples;
        data.numInputs = 2;
        data.numOutputs = 1;
        data.inputs = inputs;
        data.outputs = outputs;
        return processor->process (data);
    }
};
} // namespace vst3test
