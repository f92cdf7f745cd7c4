// One host block: the main channels in chunks of at most the prepared size,
// through the oversampler where the host rate allows it, to the core.
// Processing is in place. The host's own bypass runs the same path and then
// puts the delayed input in its place (HostBypass.h).
#include "processor/dsp/DetectorSteps.h"
#include "processor/dsp/Engine.h"

namespace orvane
{

void Engine::setHostBypassed (bool bypassed) noexcept
{
    bypassedByHost = bypassed;
    hostBypass.setBypassed (bypassed);
}

void Engine::process (juce::dsp::AudioBlock<float> main, const juce::AudioBuffer<float>* sidechain) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    const int numCh = (int) juce::jmin<size_t> (2, main.getNumChannels());
    const int n = (int) main.getNumSamples();

    // Not prepared yet: there is nothing sized to process with.
    if (chunkSize < 1 || n == 0 || numCh == 0)
        return;

    // The oversampler's filters would spread one wild sample over dozens at
    // full size: what enters them is bounded as the core bounds its input.
    if (oversampler != nullptr)
        for (int ch = 0; ch < numCh; ++ch)
            boundInput (main.getChannelPointer ((size_t) ch), n);

    auto mainView = main.getSubsetChannelBlock (0, (size_t) numCh);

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

} // namespace orvane
