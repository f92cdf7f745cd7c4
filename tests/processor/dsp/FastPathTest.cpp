// The fast path (polynomial logarithms and exponentials on four or eight
// lanes, the shift-free oversampler) against the exact formulation (the C
// library's log and exp one value at a time, the framework's oversampler),
// through the whole unit: output within 1e-5 of full scale, readings within
// 0.001 dB. The four- and eight-lane widths run the same templates, so they
// must agree bit for bit.
#include "processor/dsp/simd/CpuFeatures.h"
#include "tests/processor/dsp/DspRig.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace dsptest;

namespace
{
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

void configure (Rig& rig, const Material& c)
{
    neutral (rig);
    rig.set ("stereo", 1);
    rig.set ("external", (float) c.external);
    rig.setBoth ("compIn", 1);
    rig.setBoth ("limIn", 1);
    rig.setBoth ("compFast", 0);
    rig.setBoth ("compThr", (float) c.compThr);
    rig.setBoth ("limThr", (float) c.limThr);
    rig.setBoth ("ratio", (float) c.ratio);
    rig.setBoth ("compRec", (float) c.compRec);
    rig.setBoth ("limRec", (float) c.limRec);
    rig.setBoth ("gain", (float) c.gain);
    rig.prepare (c.rate, 512);
}

/** What two units did differently over four seconds of the material. */
struct Differences
{
    float worstOutput = 0.0f, worstReading = 0.0f, largestReduction = 0.0f;
    int differingOutputBits = 0, differingReadingBits = 0;
};

bool sameBits (float x, float y) { return std::memcmp (&x, &y, sizeof x) == 0; }

/** Feeds both units the same stereo material and key, in host blocks of
    `block` samples, and compares every output sample and reading. */
Differences compare (Rig& a, Rig& b, const Material& c, int block)
{
    const int length = (int) (c.rate * 4.0);
    const auto left = c.isDrums ? drums (c.rate, length, 11) : noise (length, 0.7f, 11);
    const auto right = c.isDrums ? drums (c.rate, length, 12) : noise (length, 0.3f, 12);
    const auto key = noise (length, 0.5f, 13);

    Differences d;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> bufA (4, block), bufB (4, block);
    for (int start = 0; start + block <= length; start += block)
    {
        for (auto* buf : { &bufA, &bufB })
        {
            buf->copyFrom (0, 0, left.data() + start, block);
            buf->copyFrom (1, 0, right.data() + start, block);
            buf->copyFrom (2, 0, key.data() + start, block);
            buf->copyFrom (3, 0, key.data() + start, block);
        }
        a->processBlock (bufA, midi);
        b->processBlock (bufB, midi);
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < block; ++i)
            {
                const float x = bufA.getSample (ch, i), y = bufB.getSample (ch, i);
                d.worstOutput = std::max (d.worstOutput, std::abs (x - y));
                d.differingOutputBits += sameBits (x, y) ? 0 : 1;
            }
            const auto& ra = a->grReadings[(size_t) ch];
            const auto& rb = b->grReadings[(size_t) ch];
            for (auto [x, y] : { std::pair (ra.total.load(), rb.total.load()), std::pair (ra.comp.load(), rb.comp.load()),
                                 std::pair (ra.lim.load(), rb.lim.load()) })
            {
                d.worstReading = std::max (d.worstReading, std::abs (x - y));
                d.differingReadingBits += sameBits (x, y) ? 0 : 1;
            }
            d.largestReduction = std::max (d.largestReduction, ra.total.load());
        }
    }
    return d;
}
} // namespace

TEST_P (FastPath, MatchesTheExactFormulation)
{
    const auto c = GetParam();
    Rig exact, fast;
    configure (exact, c);
    configure (fast, c);
    exact->setExactMath (true);

    const auto d = compare (exact, fast, c, 512);
    EXPECT_GT (d.largestReduction, 6.0f) << c.what; // the sections really work
    EXPECT_LE (d.worstOutput, 1e-5f) << c.what;
    EXPECT_LE (d.worstReading, 0.001f) << c.what;
    // The polynomials round differently from the C library somewhere in four
    // seconds: identical bits would mean the exact path ran twice (a machine
    // the four-lane kernels were not built for).
    EXPECT_GT (d.differingOutputBits + d.differingReadingBits, 0) << c.what << ": the fast path is the exact one";
    RecordProperty ("worstOutput", juce::String (d.worstOutput, 3, true).toStdString());
    RecordProperty ("worstReadingDb", juce::String (d.worstReading, 3, true).toStdString());
}

TEST_P (FastPath, FourAndEightLanesAgreeBitForBit)
{
    if (!orvane::cpuHasAvx2)
        GTEST_SKIP() << "this processor has no AVX2: every width is four lanes";

    const auto c = GetParam();
    Rig four, eight;
    configure (four, c);
    configure (eight, c);
    four->setFourLanesOnly (true);

    // 509 is no multiple of four or eight: the runs end in every kind of
    // tail, so the widths meet inside each block.
    const auto d = compare (four, eight, c, 509);
    EXPECT_GT (d.largestReduction, 6.0f) << c.what;
    EXPECT_EQ (d.differingOutputBits, 0) << c.what << ", largest difference " << d.worstOutput;
    EXPECT_EQ (d.differingReadingBits, 0) << c.what << ", largest difference " << d.worstReading << " dB";
}

INSTANTIATE_TEST_SUITE_P (Material, FastPath,
                          ::testing::Values (Material{ "noise, 48 kHz, a1", false, 48000.0, 2, 0, 3, 4, 5, 8, 0 },
                                             Material{ "drums, 48 kHz, a2", true, 48000.0, 0, 2, 4, 5, 4, 10, 0 },
                                             Material{ "drums, 44.1 kHz, fixed recoveries", true, 44100.0, 4, 1, 1, 0, 0, 6, 0 },
                                             Material{ "drums keyed by noise, 192 kHz", true, 192000.0, 3, 0, 2, 2, 1, 10, 1 },
                                             Material{ "noise, 96 kHz, heavy make-up", false, 96000.0, 0, 0, 0, 3, 3, 10, 0 }));
