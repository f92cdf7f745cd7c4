#pragma once

// The engine on the test bench with no processor around it: no parameter
// tree, no preset folder. Controls are set by parameter id and plain value,
// as on the processor's rig, and start at the parameters' defaults.
#include "processor/dsp/Engine.h"
#include "processor/shell/PluginProcessor.h"
#include "tests/processor/dsp/DspRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace dsptest
{

class EngineRig : public RigSteps<EngineRig>
{
public:
    orvane::Engine& operator*() { return *engine; }
    orvane::Engine* operator->() { return engine.get(); }

    /** "compThr_1" .. "bypass_2", "stereo", "external" or "power". */
    void set (const juce::String& id, float plainValue)
    {
        if (id == "stereo")
            controls.stereoLink = plainValue > 0.5f;
        else if (id == "external")
            controls.externalKey = plainValue > 0.5f;
        else if (id == "power")
            controls.power = plainValue > 0.5f;
        else
            controls.channels[channelOf (id)][indexOf (id)] = plainValue;
    }

    void prepare (double rate, int block)
    {
        engine->setControls (controls);
        engine->prepare (rate, block);
    }

    /** The core on its own, on a block at the processing rate. */
    void core (juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>* sidechain = nullptr, int chunkStart = 0)
    {
        engine->setControls (controls);
        engine->processCore (juce::dsp::AudioBlock<float> (block), sidechain, chunkStart);
    }

private:
    static size_t channelOf (const juce::String& id)
    {
        const int channel = id.getTrailingIntValue();
        EXPECT_TRUE (channel == 1 || channel == 2) << id;
        return channel == 2 ? 1 : 0;
    }

    static size_t indexOf (const juce::String& id)
    {
        const auto base = id.upToLastOccurrenceOf ("_", false, false);
        const auto& ids = OrvaneCorlithAudioProcessor::channelParamIds();
        for (size_t i = 0; i < ids.size(); ++i)
            if (base == ids[i])
                return i;
        ADD_FAILURE() << "no control " << id;
        return 0;
    }

    // The engine's working space is large: on the heap, not the test's stack.
    std::unique_ptr<orvane::Engine> engine = std::make_unique<orvane::Engine>();
    orvane::EngineControls controls = OrvaneCorlithAudioProcessor::defaultControls();
};

} // namespace dsptest
