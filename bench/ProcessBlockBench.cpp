// processBlock on a stereo signal with the compressor and limiter both
// reducing gain.
//
//   orvane_dsp_bench                      real-time factor at 44.1/48/96/192 kHz,
//                                         blocks of 64, 512 and 2048
//   valgrind --tool=callgrind --collect-atstart=no orvane_dsp_bench --profile [rate] [block] [seconds] [sse2]
//                                         instructions per stereo frame: only the
//                                         processBlock calls are collected; "sse2"
//                                         holds the unit to four lanes, as on a
//                                         processor without AVX2
#include "processor/PluginProcessor.h"
#include "tests/support/ParamHelpers.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace
{
/** A prepared unit with both sections working on a drum-like stereo loop. */
struct Bench
{
    TempHome home;
    OrvaneCorlithAudioProcessor processor;
    juce::AudioBuffer<float> signal;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    int position = 0;

    Bench (double rate, int blockSize)
    {
        auto set = [this] (const char* id, float v) { testutil::setPlain (processor, id, v); };
        for (auto base : { "compIn_", "limIn_" })
            for (auto ch : { "1", "2" })
                set ((juce::String (base) + ch).toRawUTF8(), 1.0f);
        for (auto ch : { "1", "2" })
        {
            const juce::String c (ch);
            set (("compThr_" + c).toRawUTF8(), 2.0f);
            set (("limThr_" + c).toRawUTF8(), 0.0f);
            set (("gain_" + c).toRawUTF8(), 8.0f);
            set (("ratio_" + c).toRawUTF8(), 3.0f);
        }
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);

        // Two seconds of kick, snare and noise, looped.
        const int length = (int) (2.0 * rate);
        signal.setSize (2, length);
        std::mt19937 gen (1);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        const int beat = (int) (rate * 0.25);
        for (int i = 0; i < length; ++i)
        {
            const double t = (double) (i % beat) / rate;
            const float kick = (float) (0.8 * std::exp (-t * 12.0) * std::sin (2.0 * 3.14159265 * 60.0 * t));
            const float hiss = 0.2f * dist (gen);
            signal.setSample (0, i, kick + hiss);
            signal.setSample (1, i, 0.7f * kick - hiss);
        }
        block.setSize (4, blockSize); // main pair and a silent side-chain pair
        block.clear();
    }

    void processNext()
    {
        const int n = block.getNumSamples();
        if (position + n > signal.getNumSamples())
            position = 0;
        block.copyFrom (0, 0, signal, 0, position, n);
        block.copyFrom (1, 0, signal, 1, position, n);
        processor.processBlock (block, midi);
        position += n;
    }
};

void processBlockBench (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int blockSize = (int) state.range (1);
    Bench bench (rate, blockSize);
    bench.processor.setFourLanesOnly (state.range (2) != 0);
    for (int k = 0; k < 50; ++k) // let the reductions build up
        bench.processNext();

    for (auto _ : state)
        bench.processNext();

    const double audioSeconds = (double) state.iterations() * blockSize / rate;
    state.counters["rt_factor"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.counters["comp_gr_dB"] = bench.processor.grReadings[0].comp.load();
    state.counters["lim_gr_dB"] = bench.processor.grReadings[0].lim.load();
}

// "sse2": 1 runs the four-lane path that processors without AVX2 take.
BENCHMARK (processBlockBench)
    ->ArgsProduct ({ { 44100, 48000, 96000, 192000 }, { 64, 256, 512, 2048 }, { 0, 1 } })
    ->ArgNames ({ "rate", "block", "sse2" })
    ->Unit (benchmark::kMicrosecond);

/** Runs the chosen case with callgrind collecting only inside processBlock. */
int profile (double rate, int blockSize, double seconds, bool fourLanesOnly)
{
    Bench bench (rate, blockSize);
    bench.processor.setFourLanesOnly (fourLanesOnly);
    for (int k = 0; k < 50; ++k)
        bench.processNext();
    const long blocks = (long) (seconds * rate / blockSize);
    for (long k = 0; k < blocks; ++k)
    {
        CALLGRIND_TOGGLE_COLLECT;
        bench.processNext();
        CALLGRIND_TOGGLE_COLLECT;
    }
    std::printf ("profiled %ld stereo frames at %.0f Hz in blocks of %d on %s (compressor %.1f dB, limiter %.1f dB)\n", blocks * blockSize,
                 rate, blockSize, fourLanesOnly ? "four lanes" : "the widest lanes", bench.processor.grReadings[0].comp.load(),
                 bench.processor.grReadings[0].lim.load());
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc > 1 && juce::String (argv[1]) == "--profile")
        return profile (argc > 2 ? std::atof (argv[2]) : 48000.0, argc > 3 ? std::atoi (argv[3]) : 512,
                        argc > 4 ? std::atof (argv[4]) : 1.0, argc > 5 && juce::String (argv[5]) == "sse2");

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
