// The host's audio calls, handed to the engine: the parameters' raw values
// become its controls, the host's buses its main channels and side-chain.
#include "processor/shell/PluginProcessor.h"

orvane::EngineControls OrvaneCorlithAudioProcessor::currentControls() const noexcept
{
    orvane::EngineControls controls;
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < (size_t) numChannelParams; ++i)
            controls.channels[c][i] = channelRaw[c][i]->load (std::memory_order_relaxed);
    controls.stereoLink = stereoRaw->load (std::memory_order_relaxed) > 0.5f;
    controls.externalKey = externalRaw->load (std::memory_order_relaxed) > 0.5f;
    controls.power = powerRaw->load (std::memory_order_relaxed) > 0.5f;
    return controls;
}

void OrvaneCorlithAudioProcessor::prepareToPlay (double hostSampleRate, int maximumExpectedSamplesPerBlock)
{
    // JUCE's LV2 client prepares once it can hear parameter changes, before
    // the host's first run: every value then reaches the host, not only changes.
    hostReporter.announceAllToLv2Host();

    // The ramps start where the controls stand.
    engine.setControls (currentControls());
    engine.prepare (hostSampleRate, maximumExpectedSamplesPerBlock);
    setLatencySamples (engine.getLatencySamples());
}

void OrvaneCorlithAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { processHostBlock (buffer, false); }

void OrvaneCorlithAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processHostBlock (buffer, true);
}

void OrvaneCorlithAudioProcessor::processCore (juce::dsp::AudioBlock<float> block, const juce::AudioBuffer<float>* sidechain,
                                               int chunkStart) noexcept
{
    engine.setControls (currentControls());
    engine.processCore (block, sidechain, chunkStart);
}

void OrvaneCorlithAudioProcessor::processHostBlock (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept
{
    engine.setControls (currentControls());
    engine.setHostBypassed (bypassed);

    const int n = buffer.getNumSamples();
    const int mainChannels = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;

    // The side-chain refers to the host's channels right after the main
    // bus's; nothing is copied.
    juce::AudioBuffer<float> sidechainView;
    const juce::AudioBuffer<float>* sidechain = nullptr;
    bool sidechainConnected = false;
    if (getBusCount (true) > 1)
    {
        const auto* bus = getBus (true, 1);
        sidechainConnected = bus != nullptr && bus->isEnabled() && bus->getNumberOfChannels() > 0;
        const int scChannels = juce::jmin (getChannelCountOfBus (true, 1), buffer.getNumChannels() - mainChannels);
        if (scChannels > 0)
        {
            sidechainView.setDataToReferTo (buffer.getArrayOfWritePointers() + mainChannels, scChannels, n);
            sidechain = &sidechainView;
        }
    }
    engine.updateSidechainActivity (sidechain, sidechainConnected, n, getSampleRate());

    if (!engine.isPrepared())
        return;

    const int numCh = juce::jmin (2, mainChannels, buffer.getNumChannels());
    for (int ch = numCh; ch < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++ch)
        buffer.clear (ch, 0, n);

    engine.process (juce::dsp::AudioBlock<float> (buffer.getArrayOfWritePointers(), (size_t) juce::jmax (0, numCh), (size_t) n), sidechain);
}
