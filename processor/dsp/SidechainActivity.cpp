// The side-chain chip's two values: a peak level that jumps up at once and
// falls 3 dB per host block, and whether a key signal (a block peak above
// -70 dBFS) arrived within the last two seconds.
#include "processor/dsp/Engine.h"
#include "processor/dsp/HostRate.h"
#include "processor/dsp/simd/VectorOps.h"

#include <cmath>
#include <limits>

namespace orvane
{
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
    using V = vec::Four;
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

void Engine::updateSidechainActivity (const juce::AudioBuffer<float>* key, bool keyConnected, int numSamples, double hostRate) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    const auto decay = [this]
    { sidechainLevelDb.store (decayed (sidechainLevelDb.load (std::memory_order_relaxed)), std::memory_order_relaxed); };

    if (!keyConnected || numSamples == 0)
    {
        decay();
        sidechainActive.store (false, std::memory_order_relaxed);
        return;
    }

    // At most the side-chain's first two channels.
    const int present = key != nullptr ? juce::jlimit (0, 2, key->getNumChannels()) : 0;

    if (present == 0)
    {
        decay();
        samplesSinceKey += numSamples;
        sidechainActive.store (false, std::memory_order_relaxed);
        return;
    }

    float peak = 0.0f;
    for (int ch = 0; ch < present; ++ch)
        peak = juce::jmax (peak, finitePeak (key->getReadPointer (ch), numSamples));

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

    const auto window = (std::int64_t) (2.0 * usableHostRate (hostRate));
    sidechainActive.store (samplesSinceKey < window, std::memory_order_relaxed);
}

} // namespace orvane
