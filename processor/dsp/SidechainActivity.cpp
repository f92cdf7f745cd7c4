// The side-chain chip's two values: a peak level that jumps up at once and
// falls 3 dB per host block, and whether a key signal (a block peak above
// -70 dBFS) arrived within the last two seconds.
#include "processor/dsp/HostRate.h"
#include "processor/dsp/simd/VectorOps.h"
#include "processor/shell/PluginProcessor.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float levelFloorDb = -120.0f;
constexpr float fallPerBlockDb = 3.0f;
constexpr float keyThresholdDb = -70.0f;

/** The larger of a running peak and a sample's magnitude, where that is
    finite. */
inline float largerFinite (float peak, float sample) noexcept
{
    const float magnitude = std::abs (sample);
    return magnitude <= std::numeric_limits<float>::max() && magnitude > peak ? magnitude : peak;
}

float decayed (float levelDb) noexcept { return levelDb - fallPerBlockDb > levelFloorDb ? levelDb - fallPerBlockDb : levelFloorDb; }

/** The largest finite magnitude in a channel. A NaN or infinite sample is no
    level at all: one would otherwise hold the level at +Inf for good. Four
    at a time where the lanes allow; the largest is the same in any order. */
float finitePeak (const float* samples, int numSamples) noexcept
{
    float peak = 0.0f;
    int i = 0;
#if ORVANE_FOUR_LANES
    using V = orvane::vec::Four;
    const auto magnitudeBits = V::bitsAsFloat (V::splatInt (0x7fffffff));
    const auto infinity = V::splat (std::numeric_limits<float>::infinity());
    auto peaks = V::zero();
    for (; i + V::width <= numSamples; i += V::width)
    {
        const auto magnitude = V::bitAnd (V::load (samples + i), magnitudeBits);
        // NaN and infinity fail the comparison and count as 0.
        peaks = V::max (peaks, V::bitAnd (V::less (magnitude, infinity), magnitude));
    }
    alignas (16) float lanes[V::width];
    V::storeAligned (lanes, peaks);
    for (float p : lanes)
        peak = largerFinite (peak, p);
#endif
    for (; i < numSamples; ++i)
        peak = largerFinite (peak, samples[i]);
    return peak;
}
} // namespace

void OrvaneCorlithAudioProcessor::updateSidechainActivity (const juce::AudioBuffer<float>& buffer, int numSamples, double hostRate) noexcept
{
    const auto decay = [this]
    { sidechainLevelDb.store (decayed (sidechainLevelDb.load (std::memory_order_relaxed)), std::memory_order_relaxed); };

    const auto* bus = getBusCount (true) > 1 ? getBus (true, 1) : nullptr;
    if (bus == nullptr || !bus->isEnabled() || bus->getNumberOfChannels() < 1 || numSamples == 0)
    {
        decay();
        sidechainActive.store (false, std::memory_order_relaxed);
        return;
    }

    // The side-chain's channels in the host buffer, at most its first two.
    const int first = getChannelIndexInProcessBlockBuffer (true, 1, 0);
    const int present = juce::jlimit (0, 2, juce::jmin (bus->getNumberOfChannels(), buffer.getNumChannels() - first));

    if (present == 0)
    {
        decay();
        samplesSinceKey += numSamples;
        sidechainActive.store (false, std::memory_order_relaxed);
        return;
    }

    float peak = 0.0f;
    for (int ch = first; ch < first + present; ++ch)
        peak = juce::jmax (peak, finitePeak (buffer.getReadPointer (ch), numSamples));

    const float levelDb = peak > 0.0f ? 20.0f * std::log10 (peak) : levelFloorDb;
    if (peak > 0.0f && levelDb > levelFloorDb)
    {
        sidechainLevelDb.store (juce::jmax (sidechainLevelDb.load (std::memory_order_relaxed) - fallPerBlockDb, levelDb),
                                std::memory_order_relaxed);
        if (levelDb > keyThresholdDb)
            samplesSinceKey = 0;
        else
            samplesSinceKey += numSamples;
    }
    else
    {
        decay();
        samplesSinceKey += numSamples;
    }

    const auto window = (std::int64_t) (2.0 * orvane::usableHostRate (hostRate));
    sidechainActive.store (samplesSinceKey < window, std::memory_order_relaxed);
}
