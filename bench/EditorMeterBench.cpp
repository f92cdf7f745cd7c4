// What the open editor costs while both needles swing: readings that rise
// and fall between 1 and 15 dB (about one swing a second, the two channels
// out of step) arrive every 10 ms as from running audio, so the needles
// never rest. Reports the process's CPU use less the feeding thread's (as a
// host's audio thread would publish the readings anyway) as a share of one
// core at the default, full and largest sizes, and the meter updates a second;
// and the same process fed the same way with no editor open, so that what the
// editor adds is the difference.
#include "bench/EditorSchedule.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
void swingNeedles (OrvaneCorlithAudioProcessor& processor, double seconds)
{
    for (int c = 0; c < 2; ++c)
    {
        const double phase = juce::MathConstants<double>::twoPi * (0.9 + 0.25 * c) * seconds;
        processor.grReadings[(size_t) c].total.store ((float) (8.0 + 7.0 * std::sin (phase)));
    }
    processor.meterSerial.fetch_add (1);
}

void editorNeedlesMoving (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TempHome home;
    OrvaneCorlithAudioProcessor processor;
    for (auto _ : state)
    {
        editorbench::runAndReport (state, processor, { 0.67f, 1.0f, 1.15f }, swingNeedles);
    }
}
BENCHMARK (editorNeedlesMoving)->Iterations (1)->Unit (benchmark::kSecond);
} // namespace
