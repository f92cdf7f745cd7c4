// The host's bypass, driven directly in host blocks shorter and longer than
// the latency: once faded in, the output is the input exactly `latency`
// samples later; faded out again, the unit sounds as one never bypassed.
#include "tests/processor/dsp/DspRig.h"

#include <gtest/gtest.h>

using namespace dsptest;

namespace
{
class HostBypassDelay : public ::testing::TestWithParam<int>
{
};

/** Noise on both channels through a unit bypassed by the host from `onAt`
    to `offAt` samples (at block starts), in host blocks of `block`. */
std::vector<float> run (Rig& rig, const std::vector<float>& in, int block, int onAt, int offAt)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (4, block);
    juce::MidiBuffer midi;
    for (int start = 0; start < (int) in.size(); start += block)
    {
        const int n = std::min (block, (int) in.size() - start);
        buffer.setSize (4, n, false, false, true);
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, in.data() + start, n);
        if (start >= onAt && start < offAt)
            rig->processBlockBypassed (buffer, midi);
        else
            rig->processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);
    }
    return out;
}
} // namespace

TEST_P (HostBypassDelay, IsTheInputLatencySamplesLaterInAnyBlockSize)
{
    const int block = GetParam();
    constexpr double rate = 48000.0;
    const auto in = noise ((int) (0.3 * rate), 0.5f, 5);
    const int onAt = (int) (0.05 * rate) / block * block, offAt = (int) (0.2 * rate) / block * block;

    Rig bypassed, plain;
    for (auto* rig : { &bypassed, &plain })
    {
        neutral (*rig);
        rig->setBoth ("compIn", 1);
        rig->setBoth ("compThr", 0);
        rig->prepare (rate, 512);
    }
    const int latency = bypassed->getLatencySamples();
    ASSERT_EQ (latency, 49);
    const auto out = run (bypassed, in, block, onAt, offAt);
    const auto reference = run (plain, in, block, (int) in.size(), (int) in.size());

    int differing = 0;
    for (int i = onAt + (int) (0.02 * rate) + block; i < offAt; ++i)
        differing += out[(size_t) i] != in[(size_t) (i - latency)] ? 1 : 0;
    EXPECT_EQ (differing, 0) << "bypassed samples that are not the delayed input";

    // The signal path ran on underneath: once the fade back is over, the
    // output is the never-bypassed unit's.
    float worst = 0.0f;
    for (size_t i = (size_t) (offAt + (int) (0.02 * rate) + block); i < in.size(); ++i)
        worst = std::max (worst, std::abs (out[i] - reference[i]));
    EXPECT_EQ (worst, 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Blocks, HostBypassDelay, ::testing::Values (1, 17, 48, 49, 50, 512, 3 * 512 + 5));
