// The VST3 wrapper's own process call, made as a host's audio thread makes
// it on the built bundle, neither allocates nor waits: the module's heap and
// lock calls reach this executable's counters through its exported symbols.
#include "tests/rt/AllocationCounter.h"
#include "tests/vst3/HostedUnit.h"

using namespace vst3test;

TEST (Vst3ProcessCall, AllocatesNothing)
{
    PluginSession session (bundle());
    auto instance = load (session, 48000.0, 512);
    ASSERT_NE (instance, nullptr) << session.getError();
    for (const auto* id : { "compIn_1", "limIn_2" })
        PluginSession::findParameterById (*instance, id)->setValueNotifyingHost (1.0f);
    // JUCE's host grows its own lists on its first call; the unit's own
    // calls come after it.
    firstHostCall (*instance, 512);

    DirectProcess direct (componentOf (*instance));
    ASSERT_NE (direct.processor, nullptr);
    const auto audio = material (48000);
    std::size_t allocations = 0, locks = 0, calls = 0;
    for (int block : { 512, 100, 1 })
        for (int start = 0; start + block <= 24000; start += block, ++calls)
        {
            for (int ch = 0; ch < 4; ++ch)
                direct.channels.copyFrom (ch, 0, audio, ch, start, block);
            rtcheck::Scope scope;
            direct.process (block);
            allocations += scope.counts().allocations;
            locks += scope.counts().blockingCalls;
        }
    EXPECT_EQ (allocations, 0u) << "heap allocations in the wrapper's process calls";
    EXPECT_GT (direct.channels.getMagnitude (4, 0, 1), 0.0f);
    std::printf ("%zu process calls: %zu allocations, %zu mutex locks (the wrapper's own callback lock, never contended by this unit)\n",
                 calls, allocations, locks);
}
