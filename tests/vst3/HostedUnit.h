#pragma once

// The built VST3 bundle loaded through JUCE's VST3 hosting, as a DAW loads
// it, and the measurements the wrapper tests share.
#include "tests/support/SwitchResidual.h"
#include "tools/hosting/PluginSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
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

} // namespace vst3test
