// Host calls made on a host thread of their own never wait for JUCE's
// message thread: a thousand program loads and state round trips finish
// while the message thread is blocked on something only the host thread
// can give it, as in a host whose UI thread sits inside one of its own
// calls while its worker thread talks to the plug-in.
#include "processor/shell/PluginProcessor.h"
#include "tests/support/FactoryRows.h"
#include "tests/support/ParamHelpers.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <iostream>
#include <thread>

namespace juce
{
// JUCE's own message dispatch (juce_events, Linux): one pending message, or false.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

TEST (HostCalls, ProgramsAndStateRoundTripsFinishWhileTheMessageThreadIsBlocked)
{
    TempHome home;
    OrvaneCorlithAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (juce::MessageManager::existsAndIsCurrentThread());

    constexpr int calls = 1000;
    juce::String savedName;
    std::promise<double> hostDone;
    auto finished = hostDone.get_future();
    std::thread host (
        [&]
        {
            const auto start = std::chrono::steady_clock::now();
            juce::MemoryBlock state;
            for (int i = 0; i < calls; ++i)
            {
                processor.setCurrentProgram (i % 31);
                processor.getStateInformation (state);
                processor.setStateInformation (state.getData(), (int) state.getSize());
            }
            const auto elapsed = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
            // What a host saves now, with the message thread still blocked.
            processor.setCurrentProgram (12);
            processor.getStateInformation (state);
            if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
                savedName = xml->getStringAttribute ("presetName");
            processor.setCurrentProgram ((calls - 1) % 31);
            hostDone.set_value (elapsed);
        });

    // The message thread waits for the host thread and turns no message
    // meanwhile. A host call that needs the message thread never returns;
    // after the time-out the loop runs again so the test can end.
    const bool finishedBlocked = finished.wait_for (std::chrono::seconds (60)) == std::future_status::ready;
    while (finished.wait_for (std::chrono::milliseconds (0)) != std::future_status::ready)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    host.join();
    const double milliseconds = finished.get();

    EXPECT_TRUE (finishedBlocked) << "a host call waited for the message thread";
    std::cout << "host thread: " << calls << " program loads and " << calls << " state round trips in " << milliseconds << " ms ("
              << 1000.0 * milliseconds / (3.0 * calls) << " us per call) with the message thread blocked" << std::endl;

    EXPECT_EQ (savedName, juce::String (factoryrows::rows[12].name)) << "a save names the program just loaded";

    // The last program (999 % 31 = 7) survived its own round trip whole.
    const auto& row = factoryrows::rows[calls - 1 - (calls - 1) / 31 * 31];
    EXPECT_EQ (processor.getCurrentProgram(), row.index);
    for (int c = 1; c <= 2; ++c)
        for (size_t i = 0; i < std::size (factoryrows::bases); ++i)
            EXPECT_EQ (testutil::plain (processor, juce::String (factoryrows::bases[i]) + "_" + juce::String (c)), row.plainValues[i])
                << factoryrows::bases[i] << "_" << c;
}
