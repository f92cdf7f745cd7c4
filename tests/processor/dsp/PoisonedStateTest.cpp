// A recurrence's state that is not finite (no bounded input makes one, but
// a fault elsewhere could) starts again from rest at the next core call:
// the output is never NaN and is that of a freshly prepared unit.
#include "tests/processor/dsp/DspRig.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dsptest;

namespace
{
std::vector<float> render (Rig& rig, const std::vector<float>& signal)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (size_t start = 0; start + 256 <= signal.size(); start += 256)
    {
        for (int ch = 0; ch < 2; ++ch)
            std::copy (signal.begin() + (long) start, signal.begin() + (long) start + 256, buffer.getWritePointer (ch));
        rig->processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
    }
    return out;
}
} // namespace

TEST (PoisonedState, EveryRecurrenceStartsAgainFromRest)
{
    float ChannelState::*const fields[] = { &ChannelState::hpOut,      &ChannelState::hpIn,      &ChannelState::compEnv,
                                            &ChannelState::limEnv,     &ChannelState::compGr,    &ChannelState::limGr,
                                            &ChannelState::compGrSlow, &ChannelState::limGrSlow, &ChannelState::dcLevel,
                                            &ChannelState::lowBand,    &ChannelState::outEnv };
    const auto signal = drums (48000.0, 48000, 5);

    Rig fresh;
    fresh.setBoth ("compFast", 0); // brings the detector high-pass, so every state is in use
    fresh.prepare (48000.0, 256);
    const auto expected = render (fresh, signal);

    for (float poison : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        for (size_t f = 0; f < std::size (fields); ++f)
        {
            Rig rig;
            rig.setBoth ("compFast", 0);
            rig.prepare (48000.0, 256);
            // The only way in for a test: the state is the processor's own.
            for (int ch = 0; ch < 2; ++ch)
                const_cast<ChannelState&> (rig.state (ch)).*fields[f] = poison;
            EXPECT_EQ (render (rig, signal), expected) << "state " << f << " set to " << poison;
        }
}
