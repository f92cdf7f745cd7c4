#include "processor/HalfBandOversampler.h"

#include "processor/CpuFeatures.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
#include <immintrin.h>
#define ORVANE_OVERSAMPLER_SSE2 1
#else
#define ORVANE_OVERSAMPLER_SSE2 0
#endif

namespace orvane
{

#if ORVANE_OVERSAMPLER_SSE2 && ORVANE_HAS_AVX2_PATHS
/** Eight outputs at a time with 256-bit vectors; returns how many outputs
    it produced (a multiple of eight). Each lane sums in the same order as
    the four-lane and scalar code below. */
__attribute__ ((target ("avx"))) static int convolveEight (const float* splat8, const float* line, float* out, int n, int stride,
                                                           int numPairs, int last) noexcept
{
    int i = 0;
    alignas (32) float eight[8];
    for (; i + 8 <= n; i += 8)
    {
        __m256 a0 = _mm256_setzero_ps(), a1 = _mm256_setzero_ps();
        const float* src = line + i;
        int p = 0;
        for (; p + 2 <= numPairs; p += 2)
        {
            const __m256 s0 = _mm256_add_ps (_mm256_loadu_ps (src + p), _mm256_loadu_ps (src + last - p));
            const __m256 s1 = _mm256_add_ps (_mm256_loadu_ps (src + p + 1), _mm256_loadu_ps (src + last - p - 1));
            a0 = _mm256_add_ps (a0, _mm256_mul_ps (_mm256_loadu_ps (splat8 + 8 * p), s0));
            a1 = _mm256_add_ps (a1, _mm256_mul_ps (_mm256_loadu_ps (splat8 + 8 * p + 8), s1));
        }
        for (; p < numPairs; ++p)
            a0 = _mm256_add_ps (a0, _mm256_mul_ps (_mm256_loadu_ps (splat8 + 8 * p),
                                                   _mm256_add_ps (_mm256_loadu_ps (src + p), _mm256_loadu_ps (src + last - p))));
        _mm256_store_ps (eight, _mm256_add_ps (a0, a1));
        for (int k = 0; k < 8; ++k)
            out[(i + k) * stride] = eight[k];
    }
    _mm256_zeroupper();
    return i;
}
#endif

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
    splat.clear();
    splat8.clear();
    for (int t = 0; t < numTaps / 2; ++t)
    {
        splat.insert (splat.end(), 4, taps[(size_t) t]);
        splat8.insert (splat8.end(), 8, taps[(size_t) t]);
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

void HalfBandOversampler::convolve (const Filter& f, const float* line, float* out, int n, int stride) noexcept
{
    // Symmetric taps: tap p meets the samples p and last - p, added first.
    const int last = (int) f.taps.size() - 1;
    const int numPairs = (int) f.taps.size() / 2;
    const float* taps = f.taps.data();
    int i = 0;
#if ORVANE_OVERSAMPLER_SSE2
    // Four outputs at a time: every tap meets four consecutive samples.
    const float* splat = f.splat.data();
#if ORVANE_HAS_AVX2_PATHS
    if (cpuHasAvx2)
        i = convolveEight (f.splat8.data(), line, out, n, stride, numPairs, last);
#endif
    alignas (16) float four[4];
    for (; i + 4 <= n; i += 4)
    {
        __m128 a0 = _mm_setzero_ps(), a1 = _mm_setzero_ps();
        const float* src = line + i;
        int p = 0;
        for (; p + 2 <= numPairs; p += 2)
        {
            const __m128 s0 = _mm_add_ps (_mm_loadu_ps (src + p), _mm_loadu_ps (src + last - p));
            const __m128 s1 = _mm_add_ps (_mm_loadu_ps (src + p + 1), _mm_loadu_ps (src + last - p - 1));
            a0 = _mm_add_ps (a0, _mm_mul_ps (_mm_load_ps (splat + 4 * p), s0));
            a1 = _mm_add_ps (a1, _mm_mul_ps (_mm_load_ps (splat + 4 * p + 4), s1));
        }
        for (; p < numPairs; ++p)
            a0 = _mm_add_ps (a0,
                             _mm_mul_ps (_mm_load_ps (splat + 4 * p), _mm_add_ps (_mm_loadu_ps (src + p), _mm_loadu_ps (src + last - p))));
        _mm_store_ps (four, _mm_add_ps (a0, a1));
        for (int k = 0; k < 4; ++k)
            out[(i + k) * stride] = four[k];
    }
#endif
    // The rest one at a time, summed in the same order as a lane above, so
    // the result does not depend on where a block ends.
    for (; i < n; ++i)
    {
        float a0 = 0.0f, a1 = 0.0f;
        const float* src = line + i;
        int p = 0;
        for (; p + 2 <= numPairs; p += 2)
        {
            a0 = a0 + taps[p] * (src[p] + src[last - p]);
            a1 = a1 + taps[p + 1] * (src[p + 1] + src[last - p - 1]);
        }
        for (; p < numPairs; ++p)
            a0 = a0 + taps[p] * (src[p] + src[last - p]);
        out[i * stride] = a0 + a1;
    }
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

        float* out = oversampled.getWritePointer (c);
        convolve (up, line.data.data(), out, n, 2);
        const float* odd = cur - up.oddLag;
        for (int i = 0; i < n; ++i)
            out[2 * i + 1] = odd[i] * up.centre;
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
        convolve (down, downEven[c].data.data(), y, n, 1);
        const float* delayed = odd - downOdd[c].history;
        for (int i = 0; i < n; ++i)
            y[i] = y[i] + delayed[i] * down.centre;
        downEven[c].keepHistory (n);
        downOdd[c].keepHistory (n);
    }
}

} // namespace orvane
