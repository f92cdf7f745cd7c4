// The host's own bypass ("Bypass", which the wrapper adds because the unit
// names none), switched on and off mid-stream through the built bundle:
// once faded, the output is the input delayed by exactly the latency the
// unit reports, and neither switch clicks.
#include "tests/vst3/HostedUnit.h"

using namespace vst3test;

namespace
{
struct Run
{
    std::vector<float> in, out[2];
    int latency = 0;
    size_t onFrom = 0, offFrom = 0; // the first samples the switches reach
};

/** A 1 kHz tone at -12 dBFS on both channels with the host's bypass on from
    `onAt` seconds and off again from `offAt`, in host blocks of 512. */
Run play (double rate, double onAt, double offAt, double seconds, float amplitude)
{
    PluginSession session (bundle());
    Run run;
    auto instance = load (session, rate, 512);
    if (instance == nullptr)
    {
        ADD_FAILURE() << session.getError();
        return run;
    }
    auto* bypass = instance->getBypassParameter();
    if (bypass == nullptr)
    {
        ADD_FAILURE() << "the host sees no bypass parameter";
        return run;
    }
    run.latency = instance->getLatencySamples();

    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;
    const int length = (int) (seconds * rate);
    for (int start = 0; start + 512 <= length; start += 512)
    {
        const double t = start / rate;
        const bool bypassed = t >= onAt && t < offAt;
        if (bypassed && run.onFrom == 0)
            run.onFrom = (size_t) start;
        if (!bypassed && run.onFrom != 0 && run.offFrom == 0)
            run.offFrom = (size_t) start;
        bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
        buffer.clear();
        for (int i = 0; i < 512; ++i)
        {
            const float s = sine (1000.0, rate, start + i, amplitude);
            buffer.setSample (0, i, s);
            buffer.setSample (1, i, s);
            run.in.push_back (s);
        }
        instance->processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            run.out[c].insert (run.out[c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + 512);
    }
    return run;
}

class HostBypass : public ::testing::TestWithParam<double>
{
};
} // namespace

TEST_P (HostBypass, KeepsTheLatencyAndFadesWithoutAClick)
{
    const double rate = GetParam();
    const float amplitude = 0.25f;
    const auto run = play (rate, 0.5, 1.0, 1.5, amplitude);
    ASSERT_FALSE (run.in.empty());
    EXPECT_EQ (run.latency, 49);

    // Bypassed and faded (from 20 ms after the switch until the switch
    // back): the input, latency samples later, bit for bit.
    const auto settled = run.onFrom + (size_t) std::ceil (0.02 * rate), back = run.offFrom;
    int differing = 0;
    for (int c = 0; c < 2; ++c)
        for (size_t i = settled; i < back; ++i)
            differing += run.out[c][i] != run.in[i - (size_t) run.latency] ? 1 : 0;
    EXPECT_EQ (differing, 0) << "samples of the bypassed output that are not the delayed input";

    // Both switches, against the tone.
    for (int c = 0; c < 2; ++c)
    {
        const double onResidual = residualDb (run.out[c], rate, (size_t) (0.4 * rate), (size_t) (0.7 * rate), amplitude);
        const double offResidual = residualDb (run.out[c], rate, (size_t) (0.9 * rate), (size_t) (1.2 * rate), amplitude);
        EXPECT_LT (onResidual, -60.0) << "bypass on, channel " << c + 1;
        EXPECT_LT (offResidual, -60.0) << "bypass off, channel " << c + 1;
        std::printf ("%.0f Hz, channel %d: latency %d, residual of bypass on %.1f dB, off %.1f dB\n", rate, c + 1, run.latency, onResidual,
                     offResidual);
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, HostBypass, ::testing::Values (44100.0, 48000.0),
                          [] (const ::testing::TestParamInfo<double>& info) { return std::to_string ((int) info.param) + "Hz"; });
