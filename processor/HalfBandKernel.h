#pragma once

// The half-band filters' dot product, written once for every vector width
// (VectorOps.h), so a block gives the same result wherever its outputs fall
// between the wide, narrow and one-at-a-time loops.

#include "processor/VectorOps.h"

namespace orvane::halfband
{

/** Symmetric taps over a contiguous history: output i is the sum over tap
    pairs p of taps[p] * (line[i + p] + line[i + last - p]), the even and odd
    pairs summed apart and added at the end. `splatTaps` holds each tap
    Vec::width times. Computes outputs from `first` on, Vec::width at a time,
    and returns where it stopped. */
template <typename Vec>
inline int symmetricFir (int first, const float* splatTaps, int numPairs, int last, const float* line, float* out, int n) noexcept
{
    constexpr int w = Vec::width;
    auto tap = [splatTaps] (int p) { return Vec::loadAligned (splatTaps + w * p); };
    // Tap pair p's contribution to the outputs from src on.
    auto pairAt = [last] (const float* src, int p) { return Vec::add (Vec::load (src + p), Vec::load (src + last - p)); };
    int i = first;
    // Several vectors of outputs share each tap's load; every output still
    // sums its pairs in the one order. Four vectors at eight lanes, two at
    // four or one (measured: three or four are slower at four lanes, where
    // SSE2 must load every unaligned sample into a register of its own).
    constexpr int groups = w >= 8 ? 4 : 2;
    for (; i + groups * w <= n; i += groups * w)
    {
        typename Vec::V a0[groups], a1[groups];
        for (int g = 0; g < groups; ++g)
            a0[g] = a1[g] = Vec::zero();
        const float* src = line + i;
        int p = 0;
        for (; p + 2 <= numPairs; p += 2)
        {
            const auto even = tap (p), odd = tap (p + 1);
            for (int g = 0; g < groups; ++g)
            {
                a0[g] = Vec::add (a0[g], Vec::mul (even, pairAt (src + g * w, p)));
                a1[g] = Vec::add (a1[g], Vec::mul (odd, pairAt (src + g * w, p + 1)));
            }
        }
        for (; p < numPairs; ++p)
            for (int g = 0; g < groups; ++g)
                a0[g] = Vec::add (a0[g], Vec::mul (tap (p), pairAt (src + g * w, p)));
        for (int g = 0; g < groups; ++g)
            Vec::store (out + i + g * w, Vec::add (a0[g], a1[g]));
    }
    for (; i + w <= n; i += w)
    {
        auto a0 = Vec::zero(), a1 = Vec::zero();
        const float* src = line + i;
        int p = 0;
        for (; p + 2 <= numPairs; p += 2)
        {
            a0 = Vec::add (a0, Vec::mul (tap (p), pairAt (src, p)));
            a1 = Vec::add (a1, Vec::mul (tap (p + 1), pairAt (src, p + 1)));
        }
        for (; p < numPairs; ++p)
            a0 = Vec::add (a0, Vec::mul (tap (p), pairAt (src, p)));
        Vec::store (out + i, Vec::add (a0, a1));
    }
    return i;
}

} // namespace orvane::halfband
