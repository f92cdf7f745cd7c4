#pragma once

// The built VST3 bundle loaded through JUCE's VST3 hosting, as a DAW loads
// it, and the measurements the wrapper tests share.
#include "tools/hosting/PluginSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace vst3test
{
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

/** An eighth-order Butterworth high-pass in double: what is left of a
    1 kHz tone above `cornerHz` is what a switch added to it (a step spreads
    over the whole band, a 20 ms fade stays close to the tone). */
class HighPass
{
public:
    HighPass (double cornerHz, double rate)
    {
        const double qs[] = { 0.50979558, 0.60134489, 0.89997622, 2.56291545 };
        const double w = 2.0 * juce::MathConstants<double>::pi * cornerHz / rate;
        for (int s = 0; s < 4; ++s)
        {
            const double alpha = std::sin (w) / (2.0 * qs[s]), c = std::cos (w), a0 = 1.0 + alpha;
            stages[s] = { (1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0 };
        }
    }

    double step (double x)
    {
        for (auto& s : stages)
        {
            const double y = s.b0 * x + s.z1;
            s.z1 = s.b1 * x - s.a1 * y + s.z2;
            s.z2 = s.b2 * x - s.a2 * y;
            x = y;
        }
        return x;
    }

private:
    struct Stage
    {
        double b0, b1, b2, a1, a2, z1 = 0.0, z2 = 0.0;
    } stages[4];
};

/** The largest high-passed sample of `signal` from `from` to `to`, in dB
    relative to `amplitude`. The filter runs from the start. */
inline double residualDb (const std::vector<float>& signal, double rate, size_t from, size_t to, float amplitude)
{
    HighPass hp (5000.0, rate);
    double worst = 0.0;
    for (size_t i = 0; i < to && i < signal.size(); ++i)
    {
        const double y = hp.step (signal[i]);
        if (i >= from)
            worst = std::max (worst, std::abs (y));
    }
    return 20.0 * std::log10 (std::max (worst, 1e-12) / amplitude);
}
} // namespace vst3test
