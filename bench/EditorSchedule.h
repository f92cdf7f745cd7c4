#pragma once

// Runs the real editor in a real window (under scripts/with-display) on the
// real message loop and measures the process's CPU use while it does.

#include "processor/shell/PluginProcessor.h"

#include <JuceHeader.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace editorbench
{
inline double cpuSeconds()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

/** Opens the editor at each scale in turn, lets it settle for 1.5 s, then
    measures 10 s. A `feed`, when given, runs every 10 ms on a thread of its
    own throughout, as the audio thread would, with the time in seconds since
    the start. */
class Schedule : private juce::Timer
{
public:
    using Feed = std::function<void (OrvaneCorlithAudioProcessor&, double seconds)>;

    Schedule (OrvaneCorlithAudioProcessor& p, std::vector<float> scalesToRun, Feed feedToRun = {})
        : processor (p), scales (std::move (scalesToRun)), feed (std::move (feedToRun))
    {
    }

    /** CPU use per scale, percent of one core. */
    std::vector<double> run()
    {
        startedMs = juce::Time::getMillisecondCounterHiRes();
        std::atomic<bool> stop{ false };
        std::thread audio;
        if (feed)
            audio = std::thread (
                [this, &stop]
                {
                    while (!stop.load())
                    {
                        feed (processor, (juce::Time::getMillisecondCounterHiRes() - startedMs) * 0.001);
                        std::this_thread::sleep_for (std::chrono::milliseconds (10));
                    }
                });
        startTimer (100);
        juce::MessageManager::getInstance()->runDispatchLoop();
        stop.store (true);
        if (audio.joinable())
            audio.join();
        return results;
    }

private:
    void timerCallback() override
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        if (editor == nullptr)
        {
            processor.apvts.state.setProperty ("uiScale", (double) scales[results.size()], nullptr);
            editor.reset (processor.createEditorIfNeeded());
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
            measuring = false;
            phaseEnds = now + 1500.0;
        }
        else if (now >= phaseEnds && !measuring)
        {
            measuring = true;
            cpuAtStart = cpuSeconds();
            wallAtStart = now;
            phaseEnds = now + 10000.0;
        }
        else if (now >= phaseEnds)
        {
            results.push_back (100.0 * (cpuSeconds() - cpuAtStart) / ((now - wallAtStart) * 0.001));
            processor.editorBeingDeleted (editor.get());
            editor.reset();
            if (results.size() == scales.size())
            {
                stopTimer();
                juce::MessageManager::getInstance()->stopDispatchLoop();
            }
        }
    }

    OrvaneCorlithAudioProcessor& processor;
    std::vector<float> scales;
    Feed feed;
    std::vector<double> results;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool measuring = false;
    double startedMs = 0.0, phaseEnds = 0.0, cpuAtStart = 0.0, wallAtStart = 0.0;
};
} // namespace editorbench
