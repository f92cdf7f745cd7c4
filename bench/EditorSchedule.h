#pragma once

// Runs the real editor in a real window (under scripts/with-display) on the
// real message loop and measures the process's CPU use while it does, less
// the thread that stands in for the audio thread; and the same process with
// no editor open, so that the editor's own share is the difference.

#include "editor/PluginEditor.h"
#include "processor/shell/PluginProcessor.h"

#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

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

inline double threadCpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

/** What one scale's measurement found. */
struct Phase
{
    double processPercent = 0.0;   // the process's CPU use less the feed's, percent of one core
    double feedPercent = 0.0;      // the feed thread's own, which a host's audio thread would pay anyway
    double updatesPerSecond = 0.0; // meter updates the editor ran
};

/** What a run found: the process with no editor open, then one phase per scale. */
struct Findings
{
    Phase withoutEditor;
    std::vector<Phase> withEditor;
};

/** Measures the process with the processor (and the feed) but no editor
    first, then opens the editor at each scale in turn; each phase settles
    for 1.5 s and then measures 10 s. A `feed`, when given, runs every 10 ms
    on a thread of its own throughout, as the audio thread would, with the
    time in seconds since the start. */
class Schedule : private juce::Timer
{
public:
    using Feed = std::function<void (OrvaneCorlithAudioProcessor&, double seconds)>;

    Schedule (OrvaneCorlithAudioProcessor& p, std::vector<float> scalesToRun, Feed feedToRun = {})
        : processor (p), scales (std::move (scalesToRun)), feed (std::move (feedToRun))
    {
    }

    Findings run()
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
                        feedCpuSeconds.store (threadCpuSeconds());
                        std::this_thread::sleep_for (std::chrono::milliseconds (10));
                    }
                });
        startTimer (100);
        juce::MessageManager::getInstance()->runDispatchLoop();
        stop.store (true);
        if (audio.joinable())
            audio.join();
        return findings;
    }

private:
    void timerCallback() override
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        if (!started)
        {
            started = true;
            beginPhase (now);
        }
        else if (now >= phaseEnds && !measuring)
        {
            measuring = true;
            cpuAtStart = cpuSeconds();
            feedAtStart = feedCpuSeconds.load();
            updatesAtStart = updateCount();
            wallAtStart = now;
            phaseEnds = now + 10000.0;
        }
        else if (now >= phaseEnds)
        {
            const double seconds = (now - wallAtStart) * 0.001;
            const double feedSeconds = feedCpuSeconds.load() - feedAtStart;
            const Phase phase{ 100.0 * (cpuSeconds() - cpuAtStart - feedSeconds) / seconds, 100.0 * feedSeconds / seconds,
                               (updateCount() - updatesAtStart) / seconds };
            if (editor != nullptr)
            {
                processor.editorBeingDeleted (editor.get());
                editor.reset();
                findings.withEditor.push_back (phase);
            }
            else
            {
                findings.withoutEditor = phase;
                baselineDone = true;
            }
            if (findings.withEditor.size() == scales.size())
            {
                stopTimer();
                juce::MessageManager::getInstance()->stopDispatchLoop();
                return;
            }
            beginPhase (now);
        }
        // Woken again only when the phase ends, so the schedule adds next to
        // nothing to what it measures.
        startTimer (juce::jmax (1, (int) std::ceil (phaseEnds - juce::Time::getMillisecondCounterHiRes())));
    }

    /** The first phase runs without an editor, each later one opens it at the next scale. */
    void beginPhase (double now)
    {
        if (baselineDone)
        {
            processor.apvts.state.setProperty ("uiScale", (double) scales[findings.withEditor.size()], nullptr);
            editor.reset (processor.createEditorIfNeeded());
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
        }
        measuring = false;
        phaseEnds = now + 1500.0;
    }

    double updateCount() const
    {
        auto* ours = dynamic_cast<OrvaneCorlithAudioProcessorEditor*> (editor.get());
        return ours != nullptr ? (double) ours->getMeterUpdateCount() : 0.0;
    }

    OrvaneCorlithAudioProcessor& processor;
    std::vector<float> scales;
    Feed feed;
    Findings findings;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::atomic<double> feedCpuSeconds{ 0.0 };
    bool started = false, baselineDone = false, measuring = false;
    double startedMs = 0.0, phaseEnds = 0.0, cpuAtStart = 0.0, feedAtStart = 0.0, updatesAtStart = 0.0, wallAtStart = 0.0;
};
/** Runs the schedule and reports its figures as the benchmark's counters:
    `cpu_percent_no_editor` for the process without an editor, and at each
    scale `cpu_percent` (the process with the editor open) and `net_percent`
    (what opening the editor added: the difference). */
inline void runAndReport (benchmark::State& state, OrvaneCorlithAudioProcessor& processor, const std::vector<float>& scales,
                          Schedule::Feed feed = {})
{
    const bool fed = (bool) feed;
    const auto found = Schedule (processor, scales, std::move (feed)).run();
    const double without = found.withoutEditor.processPercent;
    state.counters["cpu_percent_no_editor"] = without;
    if (fed)
        state.counters["feed_percent_no_editor"] = found.withoutEditor.feedPercent;
    for (size_t i = 0; i < found.withEditor.size(); ++i)
    {
        const auto& phase = found.withEditor[i];
        auto scale = juce::String (scales[i], 2); // "0.67", "1.0", "1.15"
        if (scale.endsWith ("0"))
            scale = scale.dropLastCharacters (1);
        const auto at = "_at_" + scale.toStdString();
        state.counters["cpu_percent" + at] = phase.processPercent;
        state.counters["net_percent" + at] = phase.processPercent - without;
        state.counters["updates_per_s" + at] = phase.updatesPerSecond;
        if (fed)
            state.counters["feed_percent" + at] = phase.feedPercent;
    }
}
} // namespace editorbench
