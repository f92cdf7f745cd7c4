// Preparation: whether to oversample, the oversampler and its latency, and a
// fresh start for every piece of signal state.
#include "processor/shell/PluginProcessor.h"

#include "processor/dsp/ChannelSettings.h"
#include "processor/dsp/HostRate.h"
#include "processor/dsp/ParameterIds.h"

namespace
{
// Above this host rate the signal is processed as it comes.
constexpr double highestOversampledRate = 100000.0;
} // namespace

void OrvaneCorlithAudioProcessor::prepareToPlay (double hostSampleRate, int maximumExpectedSamplesPerBlock)
{
    const double sampleRate = orvane::usableHostRate (hostSampleRate);
    // JUCE's LV2 client prepares once it can hear parameter changes, before
    // the host's first run: every value then reaches the host, not only changes.
    hostReporter.announceAllToLv2Host();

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
        setLatencySamples (juce::roundToInt (oversampler->getLatencyInSamples()));

        fastOversamplerReady = fastOversampler.prepare (spb, 0.05f, -90.0f, 0.06f, -75.0f) &&
                               fastOversampler.getLatencyInSamples() == oversampler->getLatencyInSamples();
    }
    else
    {
        oversampleFactor = 1;
        oversampler.reset();
        fastOversamplerReady = false;
        setLatencySamples (0);
    }

    processRate = oversampleFactor * sampleRate;
    setupCache.forget();

    for (int c = 0; c < 2; ++c)
    {
        auto& st = channelState[(size_t) c];
        const auto& raw = channelRaw[(size_t) c];
        st.hpOut = st.hpIn = 0.0f;
        st.compEnv = st.limEnv = 0.0f;
        st.compGr = st.limGr = 0.0f;
        st.compGrSlow = st.limGrSlow = 0.0f;
        st.dcLevel = st.lowBand = st.outEnv = 0.0f;

        st.makeupGain.reset (processRate, 0.03);
        st.makeupGain.setCurrentAndTargetValue (orvane::makeupGainOf (raw[ParamIndex::gain]->load()));
        st.channelMix.reset (processRate, 0.02);
        st.channelMix.setCurrentAndTargetValue (raw[ParamIndex::bypass]->load() > 0.5f ? 0.0f : 1.0f);
        st.compSection.reset (processRate, 0.02);
        st.compSection.setCurrentAndTargetValue (raw[ParamIndex::compIn]->load() > 0.5f ? 1.0f : 0.0f);
        st.limSection.reset (processRate, 0.02);
        st.limSection.setCurrentAndTargetValue (raw[ParamIndex::limIn]->load() > 0.5f ? 1.0f : 0.0f);

        grReadings[(size_t) c].total.store (0.0f);
        grReadings[(size_t) c].comp.store (0.0f);
        grReadings[(size_t) c].lim.store (0.0f);
    }

    // A new stream starts with no key heard.
    sidechainLevelDb.store (-120.0f);
    sidechainActive.store (false);
    samplesSinceKey = std::int64_t (1) << 30;

    hostBypass.prepare (sampleRate, getLatencySamples(), spb, bypassedByHost);

    powerMix.reset (processRate, 0.02);
    powerMix.setCurrentAndTargetValue (powerRaw->load() > 0.5f ? 1.0f : 0.0f);
}
