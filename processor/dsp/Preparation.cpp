// Preparation: whether to oversample, the oversampler and its latency, and a
// fresh start for every piece of signal state.
#include "processor/dsp/ChannelSettings.h"
#include "processor/dsp/Engine.h"
#include "processor/dsp/HostRate.h"
#include "processor/dsp/ParameterIds.h"

namespace orvane
{
namespace
{
// Above this host rate the signal is processed as it comes.
constexpr double highestOversampledRate = 100000.0;

/** 1 for a switch that is on, else 0: where a ramp starts. */
float onOrOff (float switchValue) noexcept { return switchValue > 0.5f ? 1.0f : 0.0f; }
} // namespace

void Engine::prepare (double hostSampleRate, int maximumExpectedSamplesPerBlock)
{
    const double sampleRate = usableHostRate (hostSampleRate);
    const int spb = juce::jmax (maximumExpectedSamplesPerBlock, 1);
    chunkSize = spb;

    if (sampleRate <= highestOversampledRate)
    {
        oversampleFactor = 2;
        // One 2x stage of half-band equiripple FIRs at maximum quality, with
        // a fractional delay that makes the latency a whole number of samples.
        auto fresh = std::make_unique<juce::dsp::Oversampling<float>> (2, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                                                       true, true);
        oversampler = std::move (fresh);
        oversampler->initProcessing ((size_t) spb);
        latencySamples = juce::roundToInt (oversampler->getLatencyInSamples());

        fastOversamplerReady = fastOversampler.prepare (spb, 0.05f, -90.0f, 0.06f, -75.0f) &&
                               fastOversampler.getLatencyInSamples() == oversampler->getLatencyInSamples();
    }
    else
    {
        oversampleFactor = 1;
        oversampler.reset();
        fastOversamplerReady = false;
        latencySamples = 0;
    }

    processRate = oversampleFactor * sampleRate;
    setupCache.forget();

    for (int c = 0; c < 2; ++c)
    {
        auto& st = channelState[(size_t) c];
        const auto& values = controls.channels[c];
        st.hpOut = st.hpIn = 0.0f;
        st.compEnv = st.limEnv = 0.0f;
        st.compGr = st.limGr = 0.0f;
        st.compGrSlow = st.limGrSlow = 0.0f;
        st.dcLevel = st.lowBand = st.outEnv = 0.0f;

        st.makeupGain.reset (processRate, 0.03);
        st.makeupGain.setCurrentAndTargetValue (makeupGainOf (values[ParamIndex::gain]));
        st.channelMix.reset (processRate, 0.02);
        st.channelMix.setCurrentAndTargetValue (1.0f - onOrOff (values[ParamIndex::bypass]));
        st.compSection.reset (processRate, 0.02);
        st.compSection.setCurrentAndTargetValue (onOrOff (values[ParamIndex::compIn]));
        st.limSection.reset (processRate, 0.02);
        st.limSection.setCurrentAndTargetValue (onOrOff (values[ParamIndex::limIn]));

        grReadings[(size_t) c].total.store (0.0f);
        grReadings[(size_t) c].comp.store (0.0f);
        grReadings[(size_t) c].lim.store (0.0f);
    }

    // A new stream starts with no key heard.
    sidechainLevelDb.store (-120.0f);
    sidechainActive.store (false);
    samplesSinceKey = std::int64_t (1) << 30;

    hostBypass.prepare (sampleRate, latencySamples, spb, bypassedByHost);

    powerMix.reset (processRate, 0.02);
    powerMix.setCurrentAndTargetValue (controls.power ? 1.0f : 0.0f);
}

} // namespace orvane
