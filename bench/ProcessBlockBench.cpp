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
//   valgrind --tool=callgrind --collect-atstart=no orvane_dsp_bench --profile-material FILE [block] [sse2]
//                                         the same over the peer benchmark's excerpt
//                                         (25-35 s) of a recording, with its settings
//   orvane_dsp_bench --material FILE [block]
//                                         CPU time over a recording on both lane
//                                         widths, with the peer benchmark's settings
//
// bench/instruction-table runs the profiles over both materials, five block
// sizes and both lane widths and prints the table.
#include "processor/shell/PluginProcessor.h"
#include "tests/support/ParamHelpers.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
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

void reportProfile (long frames, double rate, int blockSize, bool fourLanesOnly, const OrvaneCorlithAudioProcessor& processor)
{
    std::printf ("profiled %ld stereo frames at %.0f Hz in blocks of %d on %s (compressor %.1f dB, limiter %.1f dB)\n", frames, rate,
                 blockSize, fourLanesOnly ? "four lanes" : "the widest lanes", processor.grReadings[0].comp.load(),
                 processor.grReadings[0].lim.load());
}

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
    reportProfile (blocks * blockSize, rate, blockSize, fourLanesOnly, bench.processor);
    return 0;
}

/** A recording as two channels (a mono one twice), or false with the reason printed. */
bool readRecording (const juce::File& file, juce::AudioBuffer<float>& audio, double& rate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || reader->numChannels < 1)
    {
        std::fprintf (stderr, "cannot read %s\n", file.getFullPathName().toRawUTF8());
        return false;
    }
    rate = reader->sampleRate;
    audio.setSize (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return true;
}

/** The settings the peer benchmark gives us: the Init preset (the
    parameters' defaults) with the compressor at -8 dBu, 4:1, no make-up. */
void prepareWithPeerSettings (OrvaneCorlithAudioProcessor& processor, double rate, int blockSize, bool fourLanesOnly)
{
    for (const juce::String ch : { "1", "2" })
    {
        testutil::setPlain (processor, "compThr_" + ch, 6.0f);
        testutil::setPlain (processor, "ratio_" + ch, 3.0f);
        testutil::setPlain (processor, "gain_" + ch, 0.0f);
    }
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    processor.setFourLanesOnly (fourLanesOnly);
}

/** Feeds audio[from, to) through processBlock in whole blocks; `collect`
    brackets each call (callgrind's toggle, or nothing). */
template <typename Collect>
void feed (OrvaneCorlithAudioProcessor& processor, const juce::AudioBuffer<float>& audio, int from, int to, int blockSize,
           Collect&& collect)
{
    juce::AudioBuffer<float> block (4, blockSize); // main pair and a silent side-chain pair
    block.clear();
    juce::MidiBuffer midi;
    for (int at = from; at + blockSize <= to; at += blockSize)
    {
        block.copyFrom (0, 0, audio, 0, at, blockSize);
        block.copyFrom (1, 0, audio, 1, at, blockSize);
        collect();
        processor.processBlock (block, midi);
        collect();
    }
}

/** Callgrind inside processBlock over the peer benchmark's excerpt of a
    recording (25 to 35 s), after the first 25 s have run uncollected so
    that the envelopes are those of the whole recording. */
int profileMaterial (const juce::File& file, int blockSize, bool fourLanesOnly)
{
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    if (blockSize < 1 || !readRecording (file, audio, rate))
        return 1;
    const int start = (int) (25.0 * rate), end = juce::jmin (audio.getNumSamples(), (int) (35.0 * rate));
    TempHome home;
    OrvaneCorlithAudioProcessor processor;
    prepareWithPeerSettings (processor, rate, blockSize, fourLanesOnly);
    const int first = start / blockSize * blockSize;
    feed (processor, audio, 0, first, blockSize, [] {});
    feed (processor, audio, first, end, blockSize, [] { CALLGRIND_TOGGLE_COLLECT; });
    reportProfile ((long) ((end - first) / blockSize) * blockSize, rate, blockSize, fourLanesOnly, processor);
    return 0;
}

/** Times processBlock over a recording on both lane widths, alternated,
    with the peer benchmark's settings. Prints the best of five passes for
    each. */
int timeMaterial (const juce::File& file, int blockSize)
{
    if (blockSize < 1)
    {
        std::fprintf (stderr, "the block size must be at least 1\n");
        return 1;
    }
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    if (!readRecording (file, audio, rate))
        return 1;

    double best[2] = { 1e30, 1e30 };
    for (int pass = 0; pass < 5; ++pass)
        for (int fourLanes = 0; fourLanes < 2; ++fourLanes)
        {
            TempHome home;
            OrvaneCorlithAudioProcessor processor;
            prepareWithPeerSettings (processor, rate, blockSize, fourLanes != 0);
            const auto started = std::chrono::steady_clock::now();
            feed (processor, audio, 0, audio.getNumSamples(), blockSize, [] {});
            best[fourLanes] =
                std::min (best[fourLanes], std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count());
        }
    const double seconds = audio.getNumSamples() / rate;
    std::printf (
        "%.1f s of %s in blocks of %d: widest lanes %.3f s (real-time factor %.0f), four lanes %.3f s (%.0f), four / widest %.2f\n",
        seconds, file.getFileName().toRawUTF8(), blockSize, best[0], seconds / best[0], best[1], seconds / best[1], best[1] / best[0]);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc > 1 && juce::String (argv[1]) == "--profile")
        return profile (argc > 2 ? std::atof (argv[2]) : 48000.0, argc > 3 ? std::atoi (argv[3]) : 512,
                        argc > 4 ? std::atof (argv[4]) : 1.0, argc > 5 && juce::String (argv[5]) == "sse2");

    if (argc > 2 && juce::String (argv[1]) == "--profile-material")
        return profileMaterial (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]), argc > 3 ? std::atoi (argv[3]) : 512,
                                argc > 4 && juce::String (argv[4]) == "sse2");

    if (argc > 2 && juce::String (argv[1]) == "--material")
        return timeMaterial (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]), argc > 3 ? std::atoi (argv[3]) : 512);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
