// What an open editor costs while nothing happens: the window on a real X
// display (run under scripts/with-display), the 16 ms meter timer running, no
// audio. Reports the process's CPU use as a share of one core.
//
//   scripts/with-display build/bench/orvane_editor_bench
#include "processor/PluginProcessor.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <vector>

namespace
{
double cpuSeconds()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

/** Opens the editor at each scale in turn on the real message loop, lets it
    settle for 1.5 s, then measures 10 s of idling. */
class IdleSchedule : private juce::Timer
{
public:
    IdleSchedule (OrvaneCorlithAudioProcessor& p, std::vector<float> scalesToRun) : processor (p), scales (std::move (scalesToRun)) {}

    /** CPU use per scale, percent of one core. */
    std::vector<double> run()
    {
        startTimer (100);
        juce::MessageManager::getInstance()->runDispatchLoop();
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
    std::vector<double> results;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool measuring = false;
    double phaseEnds = 0.0, cpuAtStart = 0.0, wallAtStart = 0.0;
};

void editorIdle (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TempHome home;
    OrvaneCorlithAudioProcessor processor;
    for (auto _ : state)
    {
        const auto percent = IdleSchedule (processor, { 0.67f, 1.0f }).run();
        state.counters["cpu_percent_at_0.67"] = percent[0];
        state.counters["cpu_percent_at_1.0"] = percent[1];
    }
}
BENCHMARK (editorIdle)->Iterations (1)->Unit (benchmark::kSecond);
} // namespace

BENCHMARK_MAIN();
