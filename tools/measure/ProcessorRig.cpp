/*
 * Applies settings, prepares the processor, then feeds it one signal on both main channels block
 * by block, collecting the output and one pair of gain reduction readings per block. Nothing is
 * reset between runs, so each run starts from the state the last one left.
 */
#include "ProcessorRig.h"

#include <cmath>

namespace measure
{
namespace
{
// Ids named here are written once; others are written for both channels, so a new global id must
// be added here.
bool isGlobal (const char* base)
{
    const juce::String id (base);
    return id == "stereo" || id == "external" || id == "power";
}
} // namespace

ProcessorRig::ProcessorRig (double rate, int block, const std::vector<Setting>& settings) : sampleRate (rate), blockSize (block)
{
    // Set first so that the caller's settings can override it, and all before prepareToPlay.
    set ("stereo", 0.0f);
    for (const auto& s : settings)
        set (s.base, s.plain);
    processor.prepareToPlay (sampleRate, blockSize);
}

void ProcessorRig::set (const char* base, float plain)
{
    const auto write = [this, plain] (const juce::String& id)
    {
        auto* parameter = processor.apvts.getParameter (id);
        jassert (parameter != nullptr);
        // The parameter takes 0 to 1, so a plain value such as a ratio of 4 is converted through
        // its own range.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    };
    if (isGlobal (base))
        write (base);
    else
        for (int ch = 0; ch < 2; ++ch)
            write (OrvaneCorlithAudioProcessor::pid (base, ch));
}

int ProcessorRig::latency() const { return processor.getLatencySamples(); }

Trace ProcessorRig::run (const std::function<float (int)>& signal, int numSamples)
{
    const int delay = latency();
    Trace trace;
    std::vector<float> output;
    output.reserve ((size_t) (numSamples + delay));
    juce::AudioBuffer<float> buffer (4, blockSize); // main pair, then a silent side-chain pair
    juce::MidiBuffer midi;

    // Runs on by the latency, rounded up to whole blocks: 1000 samples with a latency of 60 in
    // blocks of 480 take 3 blocks, and output samples 60 to 1059 are kept.
    for (int start = 0; start < numSamples + delay; start += blockSize)
    {
        // The block is processed in place, so the last output must be cleared to keep the
        // side-chain pair silent.
        buffer.clear();
        for (int i = 0; i < blockSize; ++i)
        {
            const int n = start + i;
            const float x = n < numSamples ? signal (n) : 0.0f;
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        processor.processBlock (buffer, midi);
        for (int i = 0; i < blockSize; ++i)
            output.push_back (buffer.getSample (0, i));
        trace.compGrDb.push_back (processor.grReadings[0].comp.load());
        trace.limGrDb.push_back (processor.grReadings[0].lim.load());
    }
    trace.output.assign (output.begin() + delay, output.begin() + delay + numSamples);
    return trace;
}

std::function<float (int)> sine (double frequency, double peakDb, double sampleRate)
{
    // A peak of -inf gives an amplitude of 0, hence silence.
    const double amplitude = std::pow (10.0, peakDb / 20.0);
    const double step = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
    return [amplitude, step] (int n) { return (float) (amplitude * std::sin (step * n)); };
}

double rmsDb (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    // Ten times the log of the mean square: a full-scale sine reads about -3 dB, and silence -300
    // dB through the small offset. The end is exclusive and must lie above from.
    return 10.0 * std::log10 (sum / (double) (to - from) + 1e-30);
}
} // namespace measure
