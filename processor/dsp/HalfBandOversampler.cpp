#include "processor/dsp/HalfBandOversampler.h"

#include "processor/dsp/simd/CpuFeatures.h"
#include "processor/dsp/simd/HalfBandKernel.h"

#include <algorithm>

namespace orvane
{

bool HalfBandOversampler::Filter::design (float width, float stopDb)
{
    auto coefficients = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (width, stopDb);
    const int n = (int) coefficients->getFilterOrder() + 1;
    length = n;
    const float* fir = coefficients->getRawCoefficients();
    const int last = n - 1;
    const int half = n / 2;

    // The framework keeps its state in buf[0 .. n-1] with the newest sample
    // at buf[last], moved on by two places per sample; only even places ever
    // hold samples, so buf[last - 2j] is the sample j steps back. That needs
    // an odd length, and the centre tap must land on an even place.
    if (n % 2 == 0 || (half + 1) % 2 != 0)
        return false;

    maxLag = last / 2;
    std::vector<float> byLag ((size_t) maxLag + 1, 0.0f);
    for (int k = 0; k < half; k += 2)
    {
        byLag[(size_t) (k / 2)] += fir[k];
        byLag[(size_t) ((last - k) / 2)] += fir[k];
    }
    taps.assign ((size_t) maxLag + 1, 0.0f);
    for (int lag = 0; lag <= maxLag; ++lag)
        taps[(size_t) (maxLag - lag)] = byLag[(size_t) lag];

    // The taps are symmetric, so each pair of samples shares one.
    const int numTaps = (int) taps.size();
    if (numTaps % 2 != 0)
        return false;
    for (int t = 0; t < numTaps / 2; ++t)
        if (taps[(size_t) t] != taps[(size_t) (numTaps - 1 - t)])
            return false;
    taps4.clear();
    taps8.clear();
    for (int t = 0; t < numTaps / 2; ++t)
    {
        taps4.insert (taps4.end(), 4, taps[(size_t) t]);
        taps8.insert (taps8.end(), 8, taps[(size_t) t]);
    }

    centre = fir[half];
    oddLag = (last - (half + 1)) / 2;
    return true;
}

void HalfBandOversampler::Line::prepare (int historyLength, int maxBlockLength)
{
    history = historyLength;
    data.assign ((size_t) (historyLength + maxBlockLength + 4), 0.0f);
}

void HalfBandOversampler::Line::keepHistory (int blockLength) noexcept
{
    std::copy (data.begin() + blockLength, data.begin() + blockLength + history, data.begin());
}

bool HalfBandOversampler::prepare (int maxBlockLength, float upWidth, float upStopDb, float downWidth, float downStopDb)
{
    if (!up.design (upWidth, upStopDb) || !down.design (downWidth, downStopDb))
        return false;

    maxBlock = maxBlockLength;
    for (int c = 0; c < 2; ++c)
    {
        upLine[c].prepare (up.maxLag, maxBlock);
        downEven[c].prepare (down.maxLag, maxBlock);
        // The centre tap of the decimator reads the odd samples through a
        // ring of (n / 2) / 2 + 1 places in the framework.
        downOdd[c].prepare (down.length / 2 / 2 + 1, maxBlock);
    }
    oversampled.setSize (2, 2 * maxBlock + 8);
    filtered.assign ((size_t) maxBlock + 8, 0.0f);

    // Each direction delays by half its order at its own rate.
    latency = (float) (2 * up.maxLag + 2 * down.maxLag) * 0.25f;
    reset();
    return true;
}

void HalfBandOversampler::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
        for (auto* line : { &upLine[c], &downEven[c], &downOdd[c] })
            std::fill (line->data.begin(), line->data.end(), 0.0f);
    oversampled.clear();
}

void HalfBandOversampler::convolve (const Filter& f, const float* line, float* out, int n) const noexcept
{
    // Symmetric taps: tap p meets the samples p and last - p, added first.
    // Eight outputs at a time where allowed, then four, then one: every
    // width sums in the same order, so the result does not depend on where
    // a block ends.
    const int last = (int) f.taps.size() - 1;
    const int numPairs = (int) f.taps.size() / 2;
    int i = 0;
#if ORVANE_HAS_AVX2_PATHS
    if (cpuHasAvx2 && !fourLanesOnly)
        i = avx2::symmetricFir (i, f.taps8.data(), numPairs, last, line, out, n);
#endif
#if ORVANE_FOUR_LANES
    i = halfband::symmetricFir<vec::Four> (i, f.taps4.data(), numPairs, last, line, out, n);
#endif
    halfband::symmetricFir<vec::Float1> (i, f.taps.data(), numPairs, last, line, out, n);
}

juce::dsp::AudioBlock<float> HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<float>& input) noexcept
{
    const int n = (int) input.getNumSamples();
    const int channels = (int) juce::jmin<size_t> (2, input.getNumChannels());
    for (int c = 0; c < channels; ++c)
    {
        auto& line = upLine[c];
        const float* x = input.getChannelPointer ((size_t) c);
        float* cur = line.current();
        for (int i = 0; i < n; ++i)
            cur[i] = 2.0f * x[i];

        // The filtered samples and the centre tap's, interleaved in a loop
        // the compiler makes vector shuffles.
        convolve (up, line.data.data(), filtered.data(), n);
        float* __restrict out = oversampled.getWritePointer (c);
        const float* __restrict even = filtered.data();
        const float* __restrict odd = cur - up.oddLag;
        const float centre = up.centre;
        for (int i = 0; i < n; ++i)
        {
            out[2 * i] = even[i];
            out[2 * i + 1] = odd[i] * centre;
        }
        line.keepHistory (n);
    }
    return juce::dsp::AudioBlock<float> (oversampled).getSubBlock (0, (size_t) (2 * n));
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept
{
    const int n = (int) output.getNumSamples();
    const int channels = (int) juce::jmin<size_t> (2, output.getNumChannels());
    for (int c = 0; c < channels; ++c)
    {
        const float* in = oversampled.getReadPointer (c);
        float* even = downEven[c].current();
        float* odd = downOdd[c].current();
        for (int i = 0; i < n; ++i)
        {
            even[i] = in[2 * i];
            odd[i] = in[2 * i + 1];
        }

        float* y = output.getChannelPointer ((size_t) c);
        convolve (down, downEven[c].data.data(), y, n);
        const float* delayed = odd - downOdd[c].history;
        for (int i = 0; i < n; ++i)
            y[i] = y[i] + delayed[i] * down.centre;
        downEven[c].keepHistory (n);
        downOdd[c].keepHistory (n);
    }
}

} // namespace orvane
