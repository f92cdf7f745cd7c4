// processBlock and the host's bypass neither allocate nor block, for every
// accepted layout, at the lowest and highest usual rates, and for block sizes
// from one sample to more than the host announced. The VST3 wrapper's own
// process call is counted in tests/vst3/WrapperTest.cpp.
#include "processor/shell/PluginProcessor.h"
#include "tests/rt/AllocationCounter.h"
#include "tests/support/CaseName.h"
#include "tests/support/ParamHelpers.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Set = juce::AudioChannelSet;

// A disabled side-chain is still added to the layout as a bus, just with no channels.
struct LayoutCase
{
    const char* what;
    Set main, sidechain;
};

void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.what; }

class RealTime : public ::testing::TestWithParam<LayoutCase>
{
};

// Switches both compressors and limiters in and varies the rest by variant, at different periods
// so that the combinations shift. Variant 9 gives gain_1 9, compRec_2 3, external 1, bypass_2 0
// and power 0; variant 14 gives 3, 2, 0, 1 and 0. Power is off for every fifth variant, starting
// at 4.
void setWorking (OrvaneCorlithAudioProcessor& p, int variant)
{
    for (auto id : { "compIn_1", "compIn_2", "limIn_1", "limIn_2" })
        testutil::setPlain (p, id, 1);
    testutil::setPlain (p, "compThr_1", 0);
    testutil::setPlain (p, "limThr_2", 0);
    testutil::setPlain (p, "gain_1", (float) (variant % 11));
    testutil::setPlain (p, "compRec_2", (float) (variant % 6));
    testutil::setPlain (p, "external", (float) (variant % 2));
    testutil::setPlain (p, "bypass_2", (float) ((variant / 2) % 2));
    testutil::setPlain (p, "power", variant % 5 == 4 ? 0.0f : 1.0f);
}
} // namespace

TEST_P (RealTime, ProcessBlockNeitherAllocatesNorBlocks)
{
    const auto c = GetParam();
    constexpr int prepared = 512;

    for (double rate : { 44100.0, 192000.0 })
    {
        // Declared before the processor, so the temporary home exists when the processor is
        // constructed and outlives it.
        TempHome home;
        OrvaneCorlithAudioProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.main);
        layout.inputBuses.add (c.sidechain);
        layout.outputBuses.add (c.main);
        ASSERT_TRUE (processor.setBusesLayout (layout)) << c.what;
        processor.setRateAndBufferSizeDetails (rate, prepared);
        processor.prepareToPlay (rate, prepared);

        // One buffer carries input and output, so it needs the larger count: mono with a stereo
        // side-chain has 3 channels in and 1 out, hence 3.
        const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        juce::MidiBuffer midi;
        int variant = 0;
        // The last size is 1541 frames, three times the prepared 512 and 5 more, so it exceeds the
        // announced size and is no multiple of it.
        for (int blockSize : { 1, 37, prepared, 3 * prepared + 5 })
        {
            juce::AudioBuffer<float> buffer (channels, blockSize);
            // variant is not reset between block sizes, so the four sizes of six rounds use
            // variants 0 to 23 at each rate. Rounds 2 and 5 take the bypass.
            for (int round = 0; round < 6; ++round, ++variant)
            {
                // Settings and signal are prepared before the Scope opens, so that only the
                // processing call is counted. The parameter changes are still fresh when the block
                // runs, so the processor's response to them is included.
                setWorking (processor, variant);
                // The sine's phase carries on from round to round, and the channel offset keeps
                // the channels from being identical.
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, 0.8f * std::sin (0.01f * (float) (i + round * blockSize + ch)));

                // Every third block through the host's bypass, so its fades
                // in and out are counted too.
                rtcheck::Scope scope;
                if (round % 3 == 2)
                    processor.processBlockBypassed (buffer, midi);
                else
                    processor.processBlock (buffer, midi);
                // Taken before the expectations, so nothing they or their messages allocate can
                // enter the numbers.
                const auto counts = scope.counts();
                EXPECT_EQ (counts.allocations, 0u) << c.what << ", " << rate << " Hz, block " << blockSize;
                EXPECT_EQ (counts.blockingCalls, 0u) << c.what << ", " << rate << " Hz, block " << blockSize;
            }
        }
        // Guards against passing with blocks that did no work: the serial has to be above zero by
        // the end.
        EXPECT_GT (processor.meterSerial.load(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, RealTime,
                          ::testing::Values (LayoutCase{ "mono, no side-chain", Set::mono(), Set::disabled() },
                                             LayoutCase{ "mono, mono side-chain", Set::mono(), Set::mono() },
                                             LayoutCase{ "mono, stereo side-chain", Set::mono(), Set::stereo() },
                                             LayoutCase{ "stereo, no side-chain", Set::stereo(), Set::disabled() },
                                             LayoutCase{ "stereo, mono side-chain", Set::stereo(), Set::mono() },
                                             LayoutCase{ "stereo, stereo side-chain", Set::stereo(), Set::stereo() }),
                          testutil::CaseName());

TEST (RealTimeCounter, CountsWhatItShould)
{
    // The counter itself must see an allocation and a lock, or the test
    // above proves nothing.
    static int* volatile keptInt;
    // The volatile pointers keep the compiler from removing the paired allocation and release,
    // which it may do when the result is never observed.
    static void* volatile keptBlock;
    rtcheck::Scope scope;
    keptInt = new int (3);
    keptBlock = std::malloc (16);
    delete keptInt;
    std::free (keptBlock);
    juce::CriticalSection lock;
    lock.enter();
    lock.exit();
    // new and malloc account for one each, while delete and free add nothing. The bounds are
    // minimums, so further allocations or locks do not fail the test.
    EXPECT_GE (scope.counts().allocations, 2u);
    EXPECT_GE (scope.counts().blockingCalls, 1u);
}
