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

    numPairs = numTaps / 2;
    centre = fir[half];
    oddLag = (last - (half + 1)) / 2;
    return true;
}

namespace
{
// Room for this many samples past the longest block in every line: with short
// blocks the history goes back to the front about once per this many samples.
constexpr int lineSlack = 1024;
} // namespace

void HalfBandOversampler::Line::prepare (int historyLength, int maxBlockLength)
{
    history = historyLength;
    maxBlock = maxBlockLength;
    data.assign ((size_t) (historyLength + maxBlockLength + lineSlack), 0.0f);
    start = 0;
}

void HalfBandOversampler::Line::reset() noexcept
{
    std::fill (data.begin(), data.end(), 0.0f);
    start = 0;
}

void HalfBandOversampler::Line::advance (int blockLength) noexcept
{
    start += blockLength;
    if (start + history + maxBlock > (int) data.size())
    {
        std::copy (data.begin() + start, data.begin() + start + history, data.begin());
        start = 0;
    }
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

    // Each direction delays by half its order at its own rate.
    latency = (float) (2 * up.maxLag + 2 * down.maxLag) * 0.25f;
    reset();
    return true;
}

void HalfBandOversampler::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
        for (auto* line : { &upLine[c], &downEven[c], &downOdd[c] })
            line->reset();
    oversampled.clear();
}

namespace
{
/** The outputs from `from` on, four at a time and then one by one. Out of
    line: inlined, its set-up would run on every block, even one the widest
    lanes finished. */
template <typename Job>
[[gnu::noinline]] void runOnNarrowLanes (const float* taps4, const float* taps, int numPairs, const Job* jobs, int channels, int from,
                                         int n) noexcept
{
#if ORVANE_FOUR_LANES
    from = halfband::run<vec::Four> (from, taps4, numPairs, jobs, channels);
#else
    juce::ignoreUnused (taps4);
#endif
    if (from < n)
        halfband::run<vec::Float1> (from, taps, numPairs, jobs, channels);
}
} // namespace

template <typename Job> void HalfBandOversampler::runOnEveryWidth (const Filter& f, const Job* jobs, int channels, int n) const noexcept
{
    // Every width sums in the same order, so the result does not depend on
    // where a block ends.
    if (channels == 0)
        return;
    int i = 0;
#if ORVANE_HAS_AVX2_PATHS
    if (cpuHasAvx2 && !fourLanesOnly)
        i = avx2::halfBand (i, f.taps8.data(), f.numPairs, jobs, channels);
#endif
    if (i < n)
        runOnNarrowLanes (f.taps4.data(), f.taps.data(), f.numPairs, jobs, channels, i, n);
}

juce::dsp::AudioBlock<float> HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<float>& input) noexcept
{
    const int n = (int) input.getNumSamples();
    const int channels = (int) juce::jmin<size_t> (2, input.getNumChannels());
    halfband::UpJob jobs[2];
    for (int c = 0; c < channels; ++c)
        jobs[c] = { input.getChannelPointer ((size_t) c), upLine[c].window(), oversampled.getWritePointer (c), n, up.oddLag, up.centre };
    runOnEveryWidth (up, jobs, channels, n);
    for (int c = 0; c < channels; ++c)
        upLine[c].advance (n);
    return juce::dsp::AudioBlock<float> (oversampled).getSubBlock (0, (size_t) (2 * n));
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept
{
    const int n = (int) output.getNumSamples();
    const int channels = (int) juce::jmin<size_t> (2, output.getNumChannels());
    halfband::DownJob jobs[2];
    for (int c = 0; c < channels; ++c)
    {
        auto &even = downEven[c], &odd = downOdd[c];
        jobs[c] = {
            oversampled.getReadPointer (c), even.window(), odd.current(), output.getChannelPointer ((size_t) c), n, odd.history, down.centre
        };
    }
    runOnEveryWidth (down, jobs, channels, n);
    for (int c = 0; c < channels; ++c)
    {
        downEven[c].advance (n);
        downOdd[c].advance (n);
    }
}

} // namespace orvane
