#pragma once

// A processor on the test bench: parameters by plain value, bus layouts,
// preparation as a host does it, and a few test signals.
#include "processor/shell/PluginProcessor.h"
#include "tests/support/ParamHelpers.h"
#include "tests/support/TempHome.h"

#include <cmath>
#include <random>
#include <vector>

namespace dsptest
{
using Set = juce::AudioChannelSet;

inline float dbToGain (double db) { return (float) std::pow (10.0, db / 20.0); }
inline double gainToDb (double g) { return 20.0 * std::log10 (g); }

/** What a rig does the same whatever it drives: `Target` gives `set`,
    `core` and the processing rate. */
template <typename Target> class RigSteps
{
public:
    /** Sets the same per-channel control on both channels. */
    void setBoth (const juce::String& base, float plainValue)
    {
        self().set (base + "_1", plainValue);
        self().set (base + "_2", plainValue);
    }

    /** Runs the core over `seconds` of a constant input on every channel,
        in blocks of 256 processing-rate samples. */
    void coreConstant (int channels, float value, double seconds, const juce::AudioBuffer<float>* sidechain = nullptr, int chunkStart = 0)
    {
        const int total = (int) (seconds * self()->getProcessRate());
        juce::AudioBuffer<float> block (channels, 256);
        for (int done = 0; done < total; done += 256)
        {
            for (int c = 0; c < channels; ++c)
                juce::FloatVectorOperations::fill (block.getWritePointer (c), value, 256);
            self().core (block, sidechain, chunkStart);
        }
    }

    const ChannelState& state (int ch) { return self()->getChannelState (ch); }

private:
    Target& self() { return static_cast<Target&> (*this); }
};

/** A whole processor: parameters by plain value, bus layouts, preparation
    as a host does it. */
class Rig : public RigSteps<Rig>
{
public:
    Rig() : processor (std::make_unique<OrvaneCorlithAudioProcessor>()) {}

    OrvaneCorlithAudioProcessor& operator*() { return *processor; }
    OrvaneCorlithAudioProcessor* operator->() { return processor.get(); }

    void set (const juce::String& id, float plainValue) { testutil::setPlain (*processor, id, plainValue); }

    bool layout (const Set& main, const Set& sidechain)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (main);
        l.inputBuses.add (sidechain);
        l.outputBuses.add (main);
        return processor->setBusesLayout (l);
    }

    /** As a host prepares: rate and block size first, then prepareToPlay. */
    void prepare (double rate, int block)
    {
        processor->setRateAndBufferSizeDetails (rate, block);
        processor->prepareToPlay (rate, block);
    }

    /** The core on its own, on a block at the processing rate. */
    void core (juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>* sidechain = nullptr, int chunkStart = 0)
    {
        processor->processCore (juce::dsp::AudioBlock<float> (block), sidechain, chunkStart);
    }

private:
    TempHome home;
    std::unique_ptr<OrvaneCorlithAudioProcessor> processor;
};

/** Puts the unit in a known plain state: both sections out, no link, no
    keying, power on, fast attacks (no detector high-pass), fixed recoveries. */
template <typename AnyRig> void neutral (AnyRig& rig)
{
    rig.set ("stereo", 0);
    rig.set ("external", 0);
    rig.set ("power", 1);
    rig.setBoth ("compIn", 0);
    rig.setBoth ("limIn", 0);
    rig.setBoth ("compFast", 1);
    rig.setBoth ("limFast", 1);
    rig.setBoth ("compRec", 0);
    rig.setBoth ("limRec", 0);
    rig.setBoth ("gain", 0);
    rig.setBoth ("bypass", 0);
}

inline std::vector<float> sine (double freq, double rate, int length, float amplitude)
{
    std::vector<float> v ((size_t) length);
    for (int i = 0; i < length; ++i)
        v[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * freq * i / rate);
    return v;
}

inline std::vector<float> noise (int length, float amplitude, unsigned seed)
{
    std::mt19937 gen (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> v ((size_t) length);
    for (auto& s : v)
        s = dist (gen);
    return v;
}

/** A drum-like pattern: a decaying low thump every beat and a noisy snare
    on the off-beats, at 120 beats per minute. */
inline std::vector<float> drums (double rate, int length, unsigned seed)
{
    std::mt19937 gen (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v ((size_t) length);
    const int beat = (int) (rate * 0.5);
    for (int i = 0; i < length; ++i)
    {
        const double tk = (double) (i % beat) / rate;
        const double ts = (double) ((i + beat / 2) % beat) / rate;
        const double kick =
            0.9 * std::exp (-tk * 18.0) * std::sin (2.0 * juce::MathConstants<double>::pi * (55.0 + 80.0 * std::exp (-tk * 40.0)) * tk);
        const double snare = 0.5 * std::exp (-ts * 30.0) * dist (gen);
        v[(size_t) i] = (float) (kick + snare);
    }
    return v;
}

/** Level of the `harmonic`-th multiple of `freq` in x over whole periods,
    relative to full scale (amplitude). */
inline double amplitudeAt (const float* x, int length, double freq, double rate)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double ph = 2.0 * juce::MathConstants<double>::pi * freq * i / rate;
        re += x[i] * std::cos (ph);
        im += x[i] * std::sin (ph);
    }
    return 2.0 * std::sqrt (re * re + im * im) / length;
}
} // namespace dsptest
