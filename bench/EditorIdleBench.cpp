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

namespace
{
double cpuSeconds()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

/** Opens the editor at a scale, lets it settle, then measures `seconds` of idling. */
void editorIdle (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TempHome home;
    OrvaneCorlithAudioProcessor processor;
    processor.apvts.state.setProperty ("uiScale", (double) state.range (0) / 100.0, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);

    constexpr int seconds = 10;
    for (auto _ : state)
    {
        const double before = cpuSeconds();
        const double wallBefore = juce::Time::getMillisecondCounterHiRes();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (seconds * 1000);
        const double wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) * 0.001;
        state.counters["cpu_percent_of_a_core"] = 100.0 * (cpuSeconds() - before) / wall;
    }
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}
BENCHMARK (editorIdle)->Arg (67)->Arg (100)->Iterations (1)->Unit (benchmark::kSecond);
} // namespace

BENCHMARK_MAIN();
