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
    int i = first;
    for (; i + w <= n; i += w)
    {
        auto a0 = Vec::zero(), a1 = Vec::zero();
        const float* src = line + i;
        int p = 0;
        for (; p + 2 <= numPairs; p += 2)
        {
            a0 = Vec::add (a0, Vec::mul (tap (p), Vec::add (Vec::load (src + p), Vec::load (src + last - p))));
            a1 = Vec::add (a1, Vec::mul (tap (p + 1), Vec::add (Vec::load (src + p + 1), Vec::load (src + last - p - 1))));
        }
        for (; p < numPairs; ++p)
            a0 = Vec::add (a0, Vec::mul (tap (p), Vec::add (Vec::load (src + p), Vec::load (src + last - p))));
        Vec::store (out + i, Vec::add (a0, a1));
    }
    return i;
}

} // namespace orvane::halfband
