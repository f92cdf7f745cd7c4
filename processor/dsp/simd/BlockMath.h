#pragma once

// Natural logarithms and exponentials over a run of samples. The detector
// envelopes and followers are serial, but once a run of envelope values or
// reductions is known its logarithms or exponentials are independent, so they
// can be computed four or eight at a time.
//
// ExactMath is the reference: the C library's float log and exp, one value
// at a time. FastMath evaluates the same functions with the polynomials of
// FastLogExp.h on four lanes, or eight where the processor has AVX2 and the
// width allows it; both widths give the same result. It stays within a few
// units in the last place of the reference, which keeps the processed output
// within 1e-5 of full scale and the readings within 0.001 dB of it (the tests
// compare the two).

#include "processor/dsp/simd/CpuFeatures.h"
#include "processor/dsp/simd/FastLogExp.h"

#include <cmath>

namespace orvane
{

struct ExactMath
{
    /** How many floats the core's own vectors hold in this build. */
    static constexpr int vectorLanes = 4;

    static void log (float* v, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            v[i] = std::log (v[i]);
    }

    static void exp (float* v, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            v[i] = std::exp (v[i]);
    }
};

/** How wide the fast path may go: four lanes throughout, or the widest the
    processor has. */
enum class LaneWidth
{
    four,
    widest
};

#if ORVANE_FOUR_LANES

template <LaneWidth width> struct FastMath
{
    static constexpr int vectorLanes = width == LaneWidth::widest && ORVANE_AVX2_CORE ? 8 : 4;

    static void log (float* v, int n) noexcept { apply<true> (v, n, 1.0f); }
    static void exp (float* v, int n) noexcept { apply<false> (v, n, 0.0f); }

private:
    /** A short tail is padded with a value whose result is harmless. */
    template <bool isLog> static void apply (float* v, int n, float pad) noexcept
    {
        int i = 0;
#if ORVANE_HAS_AVX2_PATHS
        if (width == LaneWidth::widest && cpuHasAvx2)
            i = isLog ? avx2::log (v, n) : avx2::exp (v, n);
#endif
        i += fastmath::applyWhole<vec::Four, isLog> (v + i, n - i);
        if (i < n)
        {
            alignas (16) float tail[vec::Four::width] = { pad, pad, pad, pad };
            for (int k = 0; i + k < n; ++k)
                tail[k] = v[i + k];
            fastmath::applyWhole<vec::Four, isLog> (tail, vec::Four::width);
            for (int k = 0; i + k < n; ++k)
                v[i + k] = tail[k];
        }
    }
};

#else

// Without four lanes the reference is the fast path too.
template <LaneWidth> struct FastMath : ExactMath
{
};

#endif

} // namespace orvane
