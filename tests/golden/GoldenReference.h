#pragma once

// A second, deliberately plain implementation of the signal path, written
// from the unit's design and nothing else: one sample at a time, channel 0
// and then channel 1, every step in the order the design gives it, the C
// library's float log and exp, the framework's oversampler. No runs, lanes
// or pipelining, and nothing taken from the processor's own code: the test
// beside it holds the processor to it.
//
// Besides the design's text it keeps the product's two later additions:
// each section's in/out switch fades its reduction (and, for the
// compressor, its make-up) over 20 ms, and a sample enters within +-1000
// (+60 dBFS), a non-finite one as silence.
#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace golden
{
/** One channel's controls as plain values: choice indices and 0/1 switches. */
struct ChannelControls
{
    float limThr = 0, limRec = 0, limIn = 0, limFast = 1, compThr = 0, compRec = 0, gain = 0, ratio = 0, compIn = 0, compFast = 1,
          bypass = 0;
};

struct Controls
{
    ChannelControls channel[2];
    float stereo = 0, external = 0, power = 1;
};

/** The largest reductions of the last core call, in dB. */
struct Reading
{
    float total = 0, comp = 0, lim = 0;
};

class Reference
{
public:
    /** Host rate and largest block; the controls as they stand then. */
    void prepare (double hostRate, int maxBlock, const Controls& controls);

    /** One host block in place: `main` holds the main channels (one or two),
        `sidechain` the side-chain bus's channels or is null. */
    void process (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain, const Controls& controls);

    Reading reading (int channel) const { return readings[channel]; }

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    struct Channel
    {
        float hpOut = 0, hpIn = 0, compEnv = 0, limEnv = 0, compGr = 0, limGr = 0, compGrSlow = 0, limGrSlow = 0;
        float dcLevel = 0, lowBand = 0, outEnv = 0;
        Ramp makeupGain, channelMix, compSection, limSection;
    };

    /** What one channel's controls become at the start of a core call. */
    struct Settings
    {
        bool limIn, compIn, limAuto, compAuto, compHighPass;
        float limThrDb, compThrDb, slope;
        float limAttack, compAttack, limRelease, compRelease, limSlowRelease, compSlowRelease;
    };

    Settings settingsOf (const ChannelControls& c) const;
    void core (juce::dsp::AudioBlock<float> block, const juce::AudioBuffer<float>* sidechain, int chunkStart, const Controls& controls);

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    int oversampleFactor = 1, chunkSize = 0;
    double processRate = 48000.0;
    Channel state[2];
    Ramp powerMix;
    Reading readings[2];
};
} // namespace golden
