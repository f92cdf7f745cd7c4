// The host's audio callback: side-chain activity first, then the main
// channels in chunks of at most the prepared size, through the oversampler
// where the host rate allows it, to the core. Processing is in place. The
// host's own bypass runs the same path and then puts the delayed input in
// its place (HostBypass.h).
#include "processor/dsp/DetectorSteps.h"
#include "processor/shell/PluginProcessor.h"

void OrvaneCorlithAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { processHostBlock (buffer, false); }

void OrvaneCorlithAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processHostBlock (buffer, true);
}

void OrvaneCorlithAudioProcessor::processHostBlock (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    bypassedByHost = bypassed;
    hostBypass.setBypassed (bypassed);

    const int n = buffer.getNumSamples();
    updateSidechainActivity (buffer, n, getSampleRate());

    // Not prepared yet: there is nothing sized to process with.
    if (chunkSize < 1)
        return;

    const int mainChannels = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;
    const int numCh = juce::jmin (2, mainChannels, buffer.getNumChannels());

    for (int ch = numCh; ch < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++ch)
        buffer.clear (ch, 0, n);

    if (n == 0 || numCh == 0)
        return;

    // The side-chain refers to the host's channels right after the main
    // bus's; nothing is copied.
    juce::AudioBuffer<float> sidechainView;
    const juce::AudioBuffer<float>* sidechain = nullptr;
    if (getBusCount (true) > 1)
    {
        const int scChannels = juce::jmin (getChannelCountOfBus (true, 1), buffer.getNumChannels() - mainChannels);
        if (scChannels > 0)
        {
            sidechainView.setDataToReferTo (buffer.getArrayOfWritePointers() + mainChannels, scChannels, n);
            sidechain = &sidechainView;
        }
    }

    // The oversampler's filters would spread one wild sample over dozens at
    // full size: what enters them is bounded as the core bounds its input.
    if (oversampler != nullptr)
        for (int ch = 0; ch < numCh; ++ch)
            orvane::boundInput (buffer.getWritePointer (ch), n);

    juce::dsp::AudioBlock<float> mainView (buffer.getArrayOfWritePointers(), (size_t) numCh, (size_t) n);

    for (int start = 0; start < n; start += chunkSize)
    {
        const int len = juce::jmin (chunkSize, n - start);
        auto chunk = mainView.getSubBlock ((size_t) start, (size_t) len);
        hostBypass.takeInput (chunk);

        if (oversampler != nullptr && fastOversamplerReady && !exactMath)
        {
            auto upsampled = fastOversampler.processSamplesUp (chunk);
            processCore (upsampled, sidechain, start);
            fastOversampler.processSamplesDown (chunk);
        }
        else if (oversampler != nullptr)
        {
            auto upsampled = oversampler->processSamplesUp (chunk);
            processCore (upsampled, sidechain, start);
            oversampler->processSamplesDown (chunk);
        }
        else
        {
            processCore (chunk, sidechain, start);
        }
        hostBypass.mixOutput (chunk);
    }
}
