#pragma once

// The half-band filters' dot product, written once for every vector width
// (VectorOps.h), so a block gives the same result wherever its outputs fall
// between the wide, narrow and one-at-a-time loops.

#include "processor/dsp/simd/VectorOps.h"

namespace orvane::halfband
{

/** `groups` vectors of outputs from src on: each output is the sum over tap
    pairs p of taps[p] * (src[p] + src[last - p]), the even and odd pairs
    summed apart and added at the end. The vectors share each tap's load. */
template <typename Vec, int groups>
inline void symmetricFirVectors (const float* splatTaps, int numPairs, int last, const float* src, float* out) noexcept
{
    constexpr int w = Vec::width;
    auto tap = [splatTaps] (int p) { return Vec::loadAligned (splatTaps + w * p); };
    auto pairAt = [last] (const float* from, int p) { return Vec::add (Vec::load (from + p), Vec::load (from + last - p)); };
    typename Vec::V a0[groups], a1[groups];
    for (int g = 0; g < groups; ++g)
        a0[g] = a1[g] = Vec::zero();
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
        Vec::store (out + g * w, Vec::add (a0[g], a1[g]));
}

/** Symmetric taps over a contiguous history: output i is the sum over tap
    pairs p of taps[p] * (line[i + p] + line[i + last - p]). `splatTaps`
    holds each tap Vec::width times. Computes outputs from `first` on,
    Vec::width at a time, and returns where it stopped. */
template <typename Vec>
inline int symmetricFir (int first, const float* splatTaps, int numPairs, int last, const float* line, float* out, int n) noexcept
{
    constexpr int w = Vec::width;
    // Four vectors at a time at eight lanes, two at four or one (measured:
    // three or four are slower at four lanes), then one.
    constexpr int groups = w >= 8 ? 4 : 2;
    int i = first;
    for (; i + groups * w <= n; i += groups * w)
        symmetricFirVectors<Vec, groups> (splatTaps, numPairs, last, line + i, out + i);
    for (; i + w <= n; i += w)
        symmetricFirVectors<Vec, 1> (splatTaps, numPairs, last, line + i, out + i);
    return i;
}

} // namespace orvane::halfband
