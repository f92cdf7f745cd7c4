// The fast path (polynomial logarithms and exponentials on four or eight
// lanes, the shift-free oversampler) against the exact formulation (the C
// library's log and exp one value at a time, the framework's oversampler),
// through the whole unit: output within 1e-5 of full scale, readings within
// 0.001 dB.
#include "tests/dsp/DspRig.h"

#include <gtest/gtest.h>

using namespace dsptest;

namespace
{
// One row of the test: what is played, at which rate, and the control settings. The integers are
// handed to the rig as floats, and external chooses whether the key drives the sections.
struct Material
{
    const char* what;
    bool isDrums;
    double rate;
    int compThr, limThr, ratio, compRec, limRec, gain, external;
};

class FastPath : public ::testing::TestWithParam<Material>
{
};
} // namespace

// Runs two identically set units side by side on the same blocks and keeps the worst difference
// seen, so a failure reports the size of the miss instead of thousands of samples.
TEST_P (FastPath, MatchesTheExactFormulation)
{
    const auto c = GetParam();
    Rig exact, fast;
    for (auto* rig : { &exact, &fast })
    {
        neutral (*rig);
        rig->set ("stereo", 1);
        rig->set ("external", (float) c.external);
        rig->setBoth ("compIn", 1);
        rig->setBoth ("limIn", 1);
        rig->setBoth ("compFast", 0);
        rig->setBoth ("compThr", (float) c.compThr);
        rig->setBoth ("limThr", (float) c.limThr);
        rig->setBoth ("ratio", (float) c.ratio);
        rig->setBoth ("compRec", (float) c.compRec);
        rig->setBoth ("limRec", (float) c.limRec);
        rig->setBoth ("gain", (float) c.gain);
        rig->prepare (c.rate, 512);
    }
    // The one difference between the rigs; anything else set on one alone would spoil the
    // comparison.
    exact->setExactMath (true);

    // Four seconds, cut to whole blocks: at 44.1 kHz that is 176400 samples, of which 344 blocks
    // are played and the last 272 samples are not.
    const int length = (int) (c.rate * 4.0);
    const auto left = c.isDrums ? drums (c.rate, length, 11) : noise (length, 0.7f, 11);
    const auto right = c.isDrums ? drums (c.rate, length, 12) : noise (length, 0.3f, 12);
    // Made for each row, though it matters just where external is 1.
    const auto key = noise (length, 0.5f, 13);

    float worstOutput = 0.0f, worstReading = 0.0f, largestReduction = 0.0f;
    juce::MidiBuffer midi;
    // Four channels: the main pair in 0 and 1, the side-chain pair in 2 and 3.
    juce::AudioBuffer<float> a (4, 512), b (4, 512);
    for (int start = 0; start + 512 <= length; start += 512)
    {
        // Processing overwrites the buffers in place, so both are refilled from the same source
        // before each block.
        for (auto* buf : { &a, &b })
        {
            buf->copyFrom (0, 0, left.data() + start, 512);
            buf->copyFrom (1, 0, right.data() + start, 512);
            buf->copyFrom (2, 0, key.data() + start, 512);
            buf->copyFrom (3, 0, key.data() + start, 512);
        }
        exact->processBlock (a, midi);
        fast->processBlock (b, midi);
        // Channels 2 and 3 carry the key, so the comparison stops at the main pair.
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < 512; ++i)
                worstOutput = std::max (worstOutput, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
            const auto& ra = exact->grReadings[(size_t) ch];
            const auto& rb = fast->grReadings[(size_t) ch];
            // The readings are atomics sampled once per block, after both units have finished it,
            // so the two sides describe the same moment.
            for (auto [x, y] : { std::pair (ra.total.load(), rb.total.load()), std::pair (ra.comp.load(), rb.comp.load()),
                                 std::pair (ra.lim.load(), rb.lim.load()) })
                worstReading = std::max (worstReading, std::abs (x - y));
            largestReduction = std::max (largestReduction, ra.total.load());
        }
    }
    // Two idle units would agree perfectly; over 6 dB of reduction shows that the logarithms and
    // exponentials had work to do.
    EXPECT_GT (largestReduction, 6.0f) << c.what; // the sections really work
    EXPECT_LE (worstOutput, 1e-5f) << c.what;
    EXPECT_LE (worstReading, 0.001f) << c.what;
    RecordProperty ("worstOutput", std::to_string (worstOutput));
    RecordProperty ("worstReadingDb", std::to_string (worstReading));
}

// After the rate come compThr, limThr, ratio, compRec, limRec, gain and external. The first row
// thus has ratio 3 and gain 8, and the fourth is the one keyed from outside.
INSTANTIATE_TEST_SUITE_P (Material, FastPath,
                          ::testing::Values (Material{ "noise, 48 kHz, a1", false, 48000.0, 2, 0, 3, 4, 5, 8, 0 },
                                             Material{ "drums, 48 kHz, a2", true, 48000.0, 0, 2, 4, 5, 4, 10, 0 },
                                             Material{ "drums, 44.1 kHz, fixed recoveries", true, 44100.0, 4, 1, 1, 0, 0, 6, 0 },
                                             Material{ "drums keyed by noise, 192 kHz", true, 192000.0, 3, 0, 2, 2, 1, 10, 1 },
                                             Material{ "noise, 96 kHz, heavy make-up", false, 96000.0, 0, 0, 0, 3, 3, 10, 0 }));
