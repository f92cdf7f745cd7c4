// The shift-free half-band oversampler against the framework's, which it
// replaces on the fast path: same filters, same delays, same output to within
// float rounding, whatever the block lengths.
#include "processor/dsp/HalfBandOversampler.h"
#include "tests/processor/dsp/DspRig.h"

#include <gtest/gtest.h>

using namespace dsptest;

// Both oversamplers run side by side over one continuous signal and are not reset in between, so
// filter history carries across each change of block length. Up and down are compared separately.
TEST (HalfBandOversampler, MatchesTheFrameworkOversampler)
{
    constexpr int maxBlock = 300;
    // Two channels, one doubling stage (2x), maximum quality, and latency brought to a whole
    // number of samples.
    juce::dsp::Oversampling<float> reference (2, 1, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true);
    reference.initProcessing (maxBlock);
    orvane::HalfBandOversampler fast;
    // The filter figures have to match what the framework uses for this stage, or the outputs
    // would part.
    ASSERT_TRUE (fast.prepare (maxBlock, 0.05f, -90.0f, 0.06f, -75.0f));
    EXPECT_EQ (fast.getLatencyInSamples(), reference.getLatencyInSamples());

    const auto left = drums (48000.0, 20000, 21), right = noise (20000, 0.8f, 22);
    float worstUp = 0.0f, worstDown = 0.0f;
    int start = 0;
    // Single samples, odd lengths and the full maxBlock are mixed; eight rounds of each use 8 *
    // 808 = 6464 samples, well inside 20000.
    for (int len : { 1, 7, 300, 64, 299, 4, 5, 128 })
    {
        for (int repeat = 0; repeat < 8 && start + len <= 20000; ++repeat, start += len)
        {
            juce::AudioBuffer<float> a (2, len), b (2, len);
            a.copyFrom (0, 0, left.data() + start, len);
            a.copyFrom (1, 0, right.data() + start, len);
            b.makeCopyOf (a);
            juce::dsp::AudioBlock<float> blockA (a), blockB (b);

            auto upA = reference.processSamplesUp (blockA);
            auto upB = fast.processSamplesUp (blockB);
            // The loops below index upB by upA's length, so a mismatch has to stop the test here.
            ASSERT_EQ (upA.getNumSamples(), upB.getNumSamples());
            for (size_t c = 0; c < 2; ++c)
                for (size_t i = 0; i < upA.getNumSamples(); ++i)
                {
                    worstUp = std::max (worstUp, std::abs (upA.getSample ((int) c, (int) i) - upB.getSample ((int) c, (int) i)));
                    // Something for the downsampler to do: a gentle curve.
                    const float v = upA.getSample ((int) c, (int) i);
                    upA.setSample ((int) c, (int) i, v - 0.1f * v * v * v);
                    // Both get the curve of upA's sample, so worstDown holds no part of an
                    // upsampling difference.
                    upB.setSample ((int) c, (int) i, v - 0.1f * v * v * v);
                }
            reference.processSamplesDown (blockA);
            fast.processSamplesDown (blockB);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < len; ++i)
                    worstDown = std::max (worstDown, std::abs (a.getSample (c, i) - b.getSample (c, i)));
        }
    }
    EXPECT_LT (worstUp, 1e-6f);
    EXPECT_LT (worstDown, 1e-6f);
}
