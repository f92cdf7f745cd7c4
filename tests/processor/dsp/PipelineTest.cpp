// The host callback: chunking, block-size independence, power and channel
// bypass, and recovery from non-finite input.
#include "tests/processor/dsp/DspRig.h"

#include <gtest/gtest.h>

using namespace dsptest;

namespace
{
/** Compressor and limiter both working hard, linked, auto recovery. */
void working (Rig& rig)
{
    neutral (rig);
    rig.set ("stereo", 1);
    rig.setBoth ("compIn", 1);
    rig.setBoth ("limIn", 1);
    rig.setBoth ("compThr", 2);
    rig.setBoth ("limThr", 0);
    rig.setBoth ("compRec", 4);
    rig.setBoth ("limRec", 5);
    rig.setBoth ("compFast", 0);
    rig.setBoth ("gain", 8);
    rig.setBoth ("ratio", 3);
}

/** Stereo in/out plus a stereo side-chain: four host channels. */
juce::AudioBuffer<float> hostBuffer (const std::vector<float>& left, const std::vector<float>& right)
{
    // Channels 2 and 3 stay cleared, so the side-chain is silent unless a test fills it. The
    // length comes from left, and right must hold at least as many samples.
    juce::AudioBuffer<float> b (4, (int) left.size());
    b.clear();
    b.copyFrom (0, 0, left.data(), (int) left.size());
    b.copyFrom (1, 0, right.data(), (int) right.size());
    return b;
}

/** Processes `signal` in host blocks of the given sizes, cycling. */
void processInBlocks (Rig& rig, juce::AudioBuffer<float>& signal, std::vector<int> sizes)
{
    juce::MidiBuffer midi;
    int start = 0;
    // sizes must not be empty, and needs a positive entry for start to advance.
    for (size_t k = 0; start < signal.getNumSamples(); ++k)
    {
        // The last block shrinks to what remains: 773 samples in blocks of 256 run as 256, 256,
        // 256, 5.
        const int len = juce::jmin (sizes[k % sizes.size()], signal.getNumSamples() - start);
        juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, len);
        rig->processBlock (view, midi);
        start += len;
    }
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channels)
{
    float d = 0.0f;
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            d = std::max (d, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return d;
}
} // namespace

TEST (Pipeline, BeforePreparationTheAudioIsLeftUntouched)
{
    Rig rig;
    auto signal = hostBuffer (noise (300, 0.5f, 1), noise (300, 0.5f, 2));
    // A deep copy taken before the call, since processing is in place.
    juce::AudioBuffer<float> copy (signal);
    juce::MidiBuffer midi;
    rig->processBlock (signal, midi);
    EXPECT_EQ (largestDifference (signal, copy, 4), 0.0f);
    EXPECT_EQ (rig->meterSerial.load(), 0);
}

TEST (Pipeline, AnEmptyBlockProcessesNothingButTheSideChainLevelFalls)
{
    Rig rig;
    rig.prepare (48000.0, 512);
    juce::MidiBuffer midi;
    auto keyed = hostBuffer (noise (512, 0.1f, 1), noise (512, 0.1f, 2));
    // Left goes to channel 2 as the key, so that the side-chain level and activity have something
    // to fall from.
    keyed.copyFrom (2, 0, keyed, 0, 0, 512);
    rig->processBlock (keyed, midi);
    const int serial = rig->meterSerial.load();
    const float level = rig->sidechainLevelDb.load();
    ASSERT_TRUE (rig->sidechainActive.load());

    juce::AudioBuffer<float> empty (4, 0);
    rig->processBlock (empty, midi);
    EXPECT_EQ (rig->meterSerial.load(), serial);
    // One empty callback takes exactly 3 dB off the level and clears the activity flag, while the
    // unchanged serial shows that the core did not run.
    EXPECT_FLOAT_EQ (rig->sidechainLevelDb.load(), level - 3.0f);
    EXPECT_FALSE (rig->sidechainActive.load());
}

namespace
{
struct BlockCase
{
    double rate;
    std::vector<int> sizes; // host block sizes, at most one chunk each
};

class BlockSizeIndependence : public ::testing::TestWithParam<BlockCase>
{
};
} // namespace

TEST_P (BlockSizeIndependence, OutputDoesNotDependOnTheHostBlockSize)
{
    const auto c = GetParam();
    constexpr int chunk = 256;
    const int length = 3 * chunk + 5;

    auto reference = hostBuffer (drums (c.rate, length, 3), drums (c.rate, length, 4));
    juce::AudioBuffer<float> split (reference);

    Rig one, many;
    for (auto* rig : { &one, &many })
    {
        working (*rig);
        rig->prepare (c.rate, chunk);
    }

    // Warm the units up identically so reductions are running.
    for (int k = 0; k < 20; ++k)
    {
        // The same 256 samples each time, copied before use because processing overwrites them;
        // both units must enter the comparison with equal state.
        auto warm = hostBuffer (drums (c.rate, chunk, 5), drums (c.rate, chunk, 6));
        auto warm2 = warm;
        processInBlocks (one, warm, { chunk });
        processInBlocks (many, warm2, { chunk });
    }
    // With no reduction running, a block-size dependence in the detectors could go unseen.
    ASSERT_GT (one->getChannelState (0).compGr, 1.0f);

    const int serialBefore = one->meterSerial.load();
    // One host call of 773 samples, three times the prepared size and 5 more; the serial counts
    // core calls.
    processInBlocks (one, reference, { length }); // four core calls: chunk, chunk, chunk, 5
    EXPECT_EQ (one->meterSerial.load() - serialBefore, 4);
    processInBlocks (many, split, c.sizes);
    // Equality is to the bit on the two main channels; state that advanced per call and not per
    // sample would show here.
    EXPECT_EQ (largestDifference (reference, split, 2), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Table, BlockSizeIndependence,
                          ::testing::Values (BlockCase{ 48000.0, { 256 } }, BlockCase{ 48000.0, { 1, 37, 200, 256, 64 } },
                                             BlockCase{ 192000.0, { 37, 256, 3 } }, BlockCase{ 44100.0, { 100 } }));

namespace
{
struct SwitchCase
{
    const char* what;
    const char* id;
    // Has to be 0 or 1, because switching back uses 1 - offValue.
    float offValue; // the value that takes the channel out
};

class DryPath : public ::testing::TestWithParam<SwitchCase>
{
};
} // namespace

// The core is driven directly, at its own rate, so there is no oversampling delay and the dry
// output can be matched to the input sample by sample.
TEST_P (DryPath, OutputEqualsInputAfterTheRampAndSwitchingDoesNotClick)
{
    const auto c = GetParam();
    Rig rig;
    working (rig);
    rig.prepare (48000.0, 512);

    // A 100 Hz tone at the core's rate, reduced by many dB.
    const double rate = rig->getProcessRate();
    const int blockLength = 480; // 5 ms at 96 kHz
    // The runs below use 40 + 10 + 4 + 20 + 20 = 94 of these 100 blocks.
    auto tone = sine (100.0, rate, 100 * blockLength, 0.9f);
    juce::AudioBuffer<float> block (2, blockLength);

    float largestStep = 0.0f, previous = 0.0f;
    bool firstSample = true;
    int offset = 0;
    // offset, previous and largestStep live outside, so the tone and the step measurement run on
    // unbroken from one call to the next. A failing ASSERT leaves this lambda, not the test around
    // it.
    auto run = [&] (int blocks, bool compareWithInput)
    {
        for (int k = 0; k < blocks; ++k, offset += blockLength)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, tone.data() + offset, blockLength);
            rig.core (block);
            for (int i = 0; i < blockLength; ++i)
            {
                const float y = block.getSample (0, i);
                // The first sample has no predecessor; a step from the initial 0 would not be one
                // in the signal.
                if (!firstSample)
                    largestStep = std::max (largestStep, std::abs (y - previous));
                previous = y;
                firstSample = false;
                if (compareWithInput)
                {
                    ASSERT_EQ (y, tone[(size_t) (offset + i)]) << c.what << " at " << offset + i;
                    ASSERT_EQ (block.getSample (1, i), tone[(size_t) (offset + i)]) << c.what;
                }
            }
        }
    };

    run (40, false);
    ASSERT_GT (rig.state (0).compGr, 6.0f);
    largestStep = 0.0f; // from here on the reduction is steady
    run (10, false);
    const float wetStep = largestStep;

    rig.set (c.id, c.offValue);
    // Both channels are compared with the input, so the second one has to be switched too.
    if (juce::String (c.id).endsWith ("_1"))
        rig.set (juce::String (c.id).replace ("_1", "_2"), c.offValue);
    // 4 * 480 = 1920 samples at 96 kHz; comparing during the ramp would fail, as the output is
    // still a mix.
    run (4, false); // the 20 ms ramp
    run (20, true); // then a straight copy, while the followers keep running
    // The detectors have to run on while dry, or the return would start from no reduction.
    EXPECT_GT (rig.state (0).compGr, 6.0f);

    // largestStep is not cleared here, so the final bound covers the way out and the way back.
    rig.set (c.id, 1.0f - c.offValue);
    if (juce::String (c.id).endsWith ("_1"))
        rig.set (juce::String (c.id).replace ("_1", "_2"), 1.0f - c.offValue);
    run (20, false);

    // The tone's own step is 2 pi 100 / 96000 * 0.9 = 0.0059 per sample; the
    // jump between wet and dry (several dB apart) is spread over 1920 samples.
    const float toneStep = 0.0059f;
    EXPECT_LT (largestStep, toneStep * 1.2f) << c.what << ", wet step " << wetStep;
}

INSTANTIATE_TEST_SUITE_P (Table, DryPath,
                          ::testing::Values (SwitchCase{ "power off", "power", 0.0f }, SwitchCase{ "channel bypass", "bypass_1", 1.0f }));

namespace
{
struct MendCase
{
    const char* what;
    double rate;
    int channel; // host channel that carries the fault: 0 main, 2 side-chain
    float fault;
};

class NonFiniteInput : public ::testing::TestWithParam<MendCase>
{
};

// Needed besides largestDifference, whose std::max keeps the old value when a difference is NaN.
bool allFinite (const juce::AudioBuffer<float>& b, int channels)
{
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (!std::isfinite (b.getSample (c, i)))
                return false;
    return true;
}
} // namespace

TEST_P (NonFiniteInput, IsTakenAsSilenceAndTheChannelRecovers)
{
    const auto c = GetParam();
    Rig faulty, clean;
    for (auto* rig : { &faulty, &clean })
    {
        working (*rig);
        // A fault in channel 2 or 3 matters to the detectors when they are keyed from there.
        rig->set ("external", c.channel >= 2 ? 1.0f : 0.0f);
        rig->prepare (c.rate, 512);
    }

    const int length = (int) (c.rate * 1.5);
    auto left = drums (c.rate, length, 7), right = drums (c.rate, length, 8);
    auto withFault = hostBuffer (left, right);
    withFault.copyFrom (2, 0, left.data(), length);
    withFault.copyFrom (3, 0, right.data(), length);
    auto withZero = withFault;
    // Ten samples about 21 ms in at 48 kHz, inside the second block of 512; withZero has zeros in
    // the same places and gives the expected result.
    for (int i = 1000; i < 1010; ++i)
    {
        withFault.setSample (c.channel, i, c.fault);
        withZero.setSample (c.channel, i, 0.0f);
    }

    processInBlocks (faulty, withFault, { 512 });
    processInBlocks (clean, withZero, { 512 });

    EXPECT_TRUE (allFinite (withFault, 2)) << c.what;
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& st = faulty->getChannelState (ch);
        // Each of these is fed from its own last value, so a NaN that got in would stay; the
        // output alone might not show it.
        for (float v : { st.compEnv, st.limEnv, st.compGr, st.limGr, st.hpOut, st.hpIn, st.dcLevel, st.lowBand, st.outEnv })
            EXPECT_TRUE (std::isfinite (v)) << c.what;
    }
    // The last half second follows the run in which the fault was silence.
    juce::AudioBuffer<float> tailA (withFault.getArrayOfWritePointers(), 2, length - length / 3, length / 3);
    // length / 3 is half a second of the 1.5; at 48 kHz the tail starts at sample 48000, long
    // after the fault.
    juce::AudioBuffer<float> tailB (withZero.getArrayOfWritePointers(), 2, length - length / 3, length / 3);
    EXPECT_LT (largestDifference (tailA, tailB, 2), 1e-3f) << c.what;
}

INSTANTIATE_TEST_SUITE_P (
    Table, NonFiniteInput,
    ::testing::Values (MendCase{ "NaN in the main input, oversampled", 48000.0, 0, std::nanf ("") },
                       MendCase{ "+Inf in the main input, oversampled", 48000.0, 1, std::numeric_limits<float>::infinity() },
                       MendCase{ "-Inf in the main input, host rate", 192000.0, 0, -std::numeric_limits<float>::infinity() },
                       MendCase{ "NaN in the side-chain", 48000.0, 2, std::nanf ("") },
                       MendCase{ "+Inf in the side-chain, host rate", 192000.0, 3, std::numeric_limits<float>::infinity() }));
