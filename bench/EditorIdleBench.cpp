// What an open editor costs while nothing happens: the window on a real X
// display (run under scripts/with-display), the meter update running with the
// display's frames, no audio. Reports the process's CPU use as a share of one
// core, without the editor and with it (and the difference).
//
//   scripts/with-display build/bench/orvane_editor_bench
#include "bench/EditorSchedule.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>

namespace
{
void editorIdle (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TempHome home;
    OrvaneCorlithAudioProcessor processor;
    for (auto _ : state)
    {
        editorbench::runAndReport (state, processor, { 0.67f, 1.0f });
    }
}
BENCHMARK (editorIdle)->Iterations (1)->Unit (benchmark::kSecond);
} // namespace

BENCHMARK_MAIN();
