// Everything a busy session does at once, for a bounded time: an audio
// thread processing host-sized blocks without a pause; the message thread
// automating every parameter, stepping through the programs, saving and
// restoring state, saving and deleting user presets and opening and closing
// the editor with its timers running; and a host thread restoring state and
// selecting programs off the message thread, as some Linux hosts do. Built
// under ThreadSanitizer it proves the threads share nothing unguarded; in
// every build it checks what the user would notice afterwards.
//
//   ORVANE_STRESS_SECONDS   how long the threads run (default 3)
#include "editor/PluginEditor.h"
#include "processor/shell/PluginProcessor.h"
#include "tests/support/ParamHelpers.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <thread>

namespace juce
{
// JUCE's own message dispatch (juce_events, Linux): one pending message, or false.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
double stressSeconds()
{
    const char* text = std::getenv ("ORVANE_STRESS_SECONDS");
    const double seconds = text != nullptr ? std::atof (text) : 3.0;
    return seconds > 0.0 ? seconds : 3.0;
}

void pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** The host's audio thread: blocks of varying size up to the prepared one,
    noise on the main and side-chain inputs, every output sample checked. */
class AudioThread
{
public:
    AudioThread (OrvaneCorlithAudioProcessor& p, int maxBlock) : processor (p), buffer (4, maxBlock)
    {
        thread = std::thread ([this, maxBlock] { run (maxBlock); });
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    std::atomic<long> blocks{ 0 };
    std::atomic<long> badSamples{ 0 };

private:
    void run (int maxBlock)
    {
        std::minstd_rand random (7);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        juce::MidiBuffer midi;
        while (running)
        {
            const int n = 1 + (int) (random() % (unsigned) maxBlock);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 4, n);
            for (int ch = 0; ch < 4; ++ch)
                for (int i = 0; i < n; ++i)
                    block.setSample (ch, i, (ch < 2 ? 0.9f : 0.5f) * noise (random));
            processor.processBlock (block, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    if (!std::isfinite (block.getSample (ch, i)) || std::abs (block.getSample (ch, i)) > 16.0f)
                        ++badSamples;
            ++blocks;
        }
    }

    OrvaneCorlithAudioProcessor& processor;
    juce::AudioBuffer<float> buffer;
    std::atomic<bool> running{ true };
    std::thread thread;
};

/** A host thread that restores saved projects and selects programs. */
class HostThread
{
public:
    HostThread (OrvaneCorlithAudioProcessor& p, std::vector<juce::MemoryBlock> projectsToRestore)
        : processor (p), projects (std::move (projectsToRestore))
    {
        thread = std::thread ([this] { run(); });
    }

    ~HostThread() { stop(); }

    /** Waits for the last call to end; this thread (the message thread)
        keeps the loop turning meanwhile, as a host's UI thread would. */
    void stop()
    {
        running = false;
        while (!finished)
            if (!juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        if (thread.joinable())
            thread.join();
    }

    std::atomic<long> calls{ 0 };

private:
    void run()
    {
        std::minstd_rand random (11);
        while (running)
        {
            if (random() % 2 == 0)
            {
                const auto& project = projects[random() % projects.size()];
                processor.setStateInformation (project.getData(), (int) project.getSize());
            }
            else
            {
                processor.setCurrentProgram ((int) (random() % (unsigned) processor.getNumPrograms()));
            }
            ++calls;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        finished = true;
    }

    OrvaneCorlithAudioProcessor& processor;
    std::vector<juce::MemoryBlock> projects;
    std::atomic<bool> running{ true };
    std::atomic<bool> finished{ false };
    std::thread thread;
};

/** A few saved projects: a factory program, link off with the channels
    apart, and external keying with power off. */
std::vector<juce::MemoryBlock> someProjects()
{
    std::vector<juce::MemoryBlock> projects;
    for (int variant = 0; variant < 3; ++variant)
    {
        OrvaneCorlithAudioProcessor source;
        source.setCurrentProgram (7 + variant * 5);
        if (variant == 1)
        {
            testutil::setPlain (source, "stereo", 0.0f);
            testutil::setPlain (source, "gain_2", 9.0f);
        }
        if (variant == 2)
        {
            testutil::setPlain (source, "external", 1.0f);
            testutil::setPlain (source, "power", 0.0f);
        }
        projects.emplace_back();
        source.getStateInformation (projects.back());
    }
    return projects;
}
/** The current entry's file when it is a user preset, else no file. */
juce::File currentUserFile (OrvaneCorlithAudioProcessor& processor)
{
    const auto lock = processor.presets.hold();
    const auto& entries = processor.presets.getEntries();
    const int current = processor.presets.getCurrent();
    if (current < 0 || current >= (int) entries.size() || entries[(size_t) current].isFactory)
        return {};
    return entries[(size_t) current].file;
}
} // namespace

TEST (ConcurrencyStress, AudioMessageAndHostThreadsTogether)
{
    TempHome home;
    home.presetFolder().createDirectory();
    const auto projects = someProjects();

    OrvaneCorlithAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    std::minstd_rand random (3);
    std::set<juce::File> savedFiles; // user presets that must still be on disk at the end
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    long messageActions = 0;
    std::array<long, 8> actionCounts{};

    {
        AudioThread audio (processor, 512);
        HostThread host (processor, projects);

        const auto end = juce::Time::getMillisecondCounterHiRes() + 1000.0 * stressSeconds();
        const auto& parameters = processor.getParameters();
        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
            const auto action = random() % 8;
            ++actionCounts[action];
            switch (action)
            {
                case 0:
                case 1: // automation: a gesture on any parameter, as a host sends it
                {
                    auto* parameter = parameters[(int) (random() % (unsigned) parameters.size())];
                    parameter->beginChangeGesture();
                    parameter->setValueNotifyingHost ((float) (random() % 1001) / 1000.0f);
                    parameter->endChangeGesture();
                    break;
                }
                case 2:
                    processor.setCurrentProgram ((int) (random() % 31));
                    break;
                case 3:
                {
                    juce::MemoryBlock state;
                    processor.getStateInformation (state);
                    processor.setStateInformation (state.getData(), (int) state.getSize());
                    break;
                }
                case 4: // held, so the host thread cannot move the current entry in between
                {
                    const auto lock = processor.presets.hold();
                    if (processor.presets.saveUser ("Stress " + juce::String ((int) (random() % 4))))
                        savedFiles.insert (currentUserFile (processor));
                    break;
                }
                case 5:
                {
                    const auto lock = processor.presets.hold();
                    const auto file = currentUserFile (processor);
                    processor.presets.deleteCurrent();
                    if (file != juce::File() && !file.existsAsFile())
                        savedFiles.erase (file);
                    break;
                }
                case 6:
                    if (editor == nullptr)
                    {
                        editor.reset (processor.createEditorIfNeeded());
                    }
                    else
                    {
                        processor.editorBeingDeleted (editor.get());
                        editor.reset();
                    }
                    break;
                default: // link and keying, the two switches the chips drive
                    testutil::setPlain (processor, random() % 2 == 0 ? "stereo" : "external", (float) (random() % 2));
                    break;
            }
            ++messageActions;
            pump (1); // the gang's, the editor's and the parameter tree's timers
        }

        host.stop();
        audio.stop();
        std::cout << "stress: " << stressSeconds() << " s, 3 threads; audio blocks " << audio.blocks.load()
                  << "; message thread: " << actionCounts[0] + actionCounts[1] << " automation gestures, " << actionCounts[2]
                  << " programs, " << actionCounts[3] << " state round trips, " << actionCounts[4] << " preset saves, " << actionCounts[5]
                  << " deletes, " << actionCounts[6] << " editor opens or closes, " << actionCounts[7]
                  << " link/keying switches; host thread: " << host.calls.load() << " restores and program changes" << std::endl;
        EXPECT_EQ (audio.badSamples.load(), 0) << "non-finite or runaway output";
        EXPECT_GT (audio.blocks.load(), 100);
        EXPECT_GT (host.calls.load(), 10);
    }
    if (editor != nullptr)
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
    EXPECT_GT (messageActions, 100);

    // The gang ends free and still works: a linked edit reaches the other channel.
    pump (100);
    EXPECT_FALSE (processor.getGang().isHeld());
    testutil::setPlain (processor, "stereo", 1.0f);
    pump (100);
    testutil::setPlain (processor, "ratio_2", 0.0f);
    testutil::setPlain (processor, "ratio_2", 3.0f);
    pump (200);
    EXPECT_EQ (testutil::plain (processor, "ratio_1"), 3.0f);

    // Every saved preset is still there and whole; nothing half-written remains.
    const auto folder = processor.presets.getFolder();
    for (const auto& file : savedFiles)
    {
        const auto name = file.getFileName();
        ASSERT_TRUE (file.existsAsFile()) << name;
        const auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr) << name;
        EXPECT_TRUE (xml->hasTagName (PresetManager::rootTag)) << name;
        EXPECT_EQ (xml->getNumChildElements(), 23) << name;
    }
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        EXPECT_TRUE (file.hasFileExtension ("orvcor")) << "left behind: " << file.getFileName();

    // Each parameter holds a valid step.
    for (auto* p : processor.getParameters())
        EXPECT_TRUE (p->getValue() >= 0.0f && p->getValue() <= 1.0f) << p->getName (50);
}
