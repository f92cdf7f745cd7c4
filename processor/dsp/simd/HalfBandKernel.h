#pragma once

// The half-band filters' work for one channel and one direction, written once
// for every vector width (VectorOps.h), so a block gives the same result
// wherever its outputs fall between the wide, narrow and one-at-a-time loops:
// the dot product over a window of history, and around it what each direction
// does with its samples (doubling and interleaving going up, de-interleaving
// and the centre tap coming down), in the same pass.
//
// Everything here is a template over the vector type: Avx2Paths.cpp builds
// these for AVX2, and no function it compiles may be one that other files use
// at another width.

#include "processor/dsp/simd/Avx2Paths.h"
#include "processor/dsp/simd/VectorOps.h"

#include <type_traits>
#include <utility>

namespace orvane::halfband
{

/** The pair counts of the two filters the unit designs (0.05 wide with 90 dB
    of stop band going up, 0.06 and 75 dB coming down). Their dot products
    are unrolled, with every offset a constant; any other design takes the
    loop. */
constexpr int upsamplerPairs = 30;
constexpr int downsamplerPairs = 20;

/** Upsampling one channel: window[history + i] = 2 input[i], where history
    is the filter's last lag (2 numPairs - 1); out[2i] is the filter over the
    window from i on, out[2i + 1] the centre tap times window[history + i -
    oddLag]. */
struct UpJob
{
    const float* input;
    float* window;
    float* out;
    int n;
    int oddLag;
    float centre;
};

/** Downsampling one channel: in[2i] goes to evenWindow[history + i] and
    in[2i + 1] to oddCurrent[i]; y[i] is the filter over the even window from
    i on plus the centre tap times oddCurrent[i - oddDelay]. */
struct DownJob
{
    const float* in;
    float* evenWindow;
    float* oddCurrent;
    float* y;
    int n;
    int oddDelay;
    float centre;
};

/** step (p) for p = 0, 2, 4 ... while p + 2 <= numPairs: written out in
    full where the count is a constant, so every offset is one too. */
template <int... k, typename Step> inline void stepEach (std::integer_sequence<int, k...>, Step& step) noexcept { (step (2 * k), ...); }

template <int numPairs, typename Step> inline void forEvenPairs (std::integral_constant<int, numPairs>, Step&& step) noexcept
{
    stepEach (std::make_integer_sequence<int, numPairs / 2>{}, step);
}

template <typename Step> inline void forEvenPairs (int numPairs, Step&& step) noexcept
{
    for (int p = 0; p + 2 <= numPairs; p += 2)
        step (p);
}

/** `groups` vectors of outputs from src on: each output is the sum over tap
    pairs p of taps[p] * (src[p] + src[last - p]), last = 2 numPairs - 1, the
    even and odd pairs summed apart and added at the end. The vectors share
    each tap's load. PairCount is an int or a std::integral_constant.

    Without shareLoads, four vectors each read their window through a
    pointer the compiler cannot relate to the others'. With the 20 pairs of
    the downsampler at eight lanes, GCC otherwise loads each place the
    vectors share once and keeps them all, far more than there are
    registers, spilling them to the stack (measured: 30 instructions per
    stereo frame against 25); with the 30 pairs of the upsampler it keeps
    fewer, and sharing them saves instructions (32 against 35). */
template <typename Vec, int groups, bool shareLoads, typename PairCount>
inline void symmetricFirSums (const float* splatTaps, PairCount numPairs, const float* src, typename Vec::V (&sums)[groups]) noexcept
{
    constexpr int w = Vec::width;
    const int last = 2 * numPairs - 1;
    auto tap = [splatTaps] (int p) { return Vec::loadAligned (splatTaps + w * p); };
    auto pairAt = [last] (const float* from, int p) { return Vec::add (Vec::load (from + p), Vec::load (from + last - p)); };
    const float* from[groups];
    for (int g = 0; g < groups; ++g)
    {
        from[g] = src + g * w;
#if defined(__GNUC__)
        if constexpr (!shareLoads && groups > 2)
            asm("" : "+r"(from[g]));
#endif
    }
    typename Vec::V a0[groups], a1[groups];
    for (int g = 0; g < groups; ++g)
        a0[g] = a1[g] = Vec::zero();
    forEvenPairs (numPairs,
                  [&] (int p)
                  {
                      const auto even = tap (p), odd = tap (p + 1);
                      for (int g = 0; g < groups; ++g)
                      {
                          a0[g] = Vec::add (a0[g], Vec::mul (even, pairAt (from[g], p)));
                          a1[g] = Vec::add (a1[g], Vec::mul (odd, pairAt (from[g], p + 1)));
                      }
                  });
    for (int p = numPairs / 2 * 2; p < numPairs; ++p)
        for (int g = 0; g < groups; ++g)
            a0[g] = Vec::add (a0[g], Vec::mul (tap (p), pairAt (from[g], p)));
    for (int g = 0; g < groups; ++g)
        sums[g] = Vec::add (a0[g], a1[g]);
}

/** The filter over window + i for outputs from `first` on, Vec::width at a
    time, handing each vector to finish (i, sums); returns where it stopped.
    `splatTaps` holds each tap of the first half Vec::width times. */
template <typename Vec, bool shareLoads, typename PairCount, typename Finish>
inline int symmetricFir (int first, const float* splatTaps, PairCount numPairs, const float* window, int n, Finish&& finish) noexcept
{
    constexpr int w = Vec::width;
    // Four vectors at a time at eight lanes, two at four or one (measured:
    // three or four are slower at four lanes), then one.
    constexpr int groups = w >= 8 ? 4 : 2;
    int i = first;
    for (; i + groups * w <= n; i += groups * w)
    {
        typename Vec::V sums[groups];
        symmetricFirSums<Vec, groups, shareLoads> (splatTaps, numPairs, window + i, sums);
        for (int g = 0; g < groups; ++g)
            finish (i + g * w, sums[g]);
    }
    for (; i + w <= n; i += w)
    {
        typename Vec::V sums[1];
        symmetricFirSums<Vec, 1, shareLoads> (splatTaps, numPairs, window + i, sums);
        finish (i, sums[0]);
    }
    return i;
}

/** Calls run (pairs) with the pair count as a constant where it is one of
    the unit's two filters on eight lanes, as a plain int otherwise. At four
    lanes the written-out dot products take fewer instructions but more time
    (measured over the peer recording: 0.178 s against 0.168 s for the loop),
    so the loop stays there. */
template <typename Vec, typename Run> inline int withPairCount (int numPairs, Run&& run) noexcept
{
    if constexpr (Vec::width >= 8)
    {
        if (numPairs == upsamplerPairs)
            return run (std::integral_constant<int, upsamplerPairs>{});
        if (numPairs == downsamplerPairs)
            return run (std::integral_constant<int, downsamplerPairs>{});
    }
    return run (numPairs);
}

/** One channel's up job from output `first` on, Vec::width at a time;
    returns where it stopped. A window place is written before the filter
    reads it: output i reads no further than window[history + i + width - 1]. */
template <typename Vec, typename PairCount>
inline int runChannel (int first, const float* splatTaps, PairCount numPairs, const UpJob& job) noexcept
{
    constexpr int w = Vec::width;
    const int stop = first + (job.n - first) / w * w;
    float* current = job.window + 2 * numPairs - 1;
    const float* input = job.input;
    const auto two = Vec::splat (2.0f);
    for (int i = first; i < stop; i += w)
        Vec::store (current + i, Vec::mul (two, Vec::load (input + i)));

    const auto centre = Vec::splat (job.centre);
    const float* odd = current - job.oddLag;
    float* out = job.out;
    return symmetricFir<Vec, true> (first, splatTaps, numPairs, job.window, stop,
                                    [&] (int i, typename Vec::V even)
                                    { Vec::storeInterleaved (out + 2 * i, even, Vec::mul (Vec::load (odd + i), centre)); });
}

/** One channel's down job from output `first` on, Vec::width at a time;
    returns where it stopped. */
template <typename Vec, typename PairCount>
inline int runChannel (int first, const float* splatTaps, PairCount numPairs, const DownJob& job) noexcept
{
    constexpr int w = Vec::width;
    const int stop = first + (job.n - first) / w * w;
    float* evenCurrent = job.evenWindow + 2 * numPairs - 1;
    float* oddCurrent = job.oddCurrent;
    const float* in = job.in;
    for (int i = first; i < stop; i += w)
    {
        typename Vec::V even, odd;
        Vec::loadDeinterleaved (in + 2 * i, even, odd);
        Vec::store (evenCurrent + i, even);
        Vec::store (oddCurrent + i, odd);
    }

    const auto centre = Vec::splat (job.centre);
    const float* delayed = oddCurrent - job.oddDelay;
    float* y = job.y;
    return symmetricFir<Vec, false> (first, splatTaps, numPairs, job.evenWindow, stop,
                                     [&] (int i, typename Vec::V filtered)
                                     { Vec::store (y + i, Vec::add (filtered, Vec::mul (Vec::load (delayed + i), centre))); });
}

/** Every channel's job (UpJob or DownJob, all of one length) from output
    `first` on; returns where they stopped. */
template <typename Vec, typename Job>
inline int run (int first, const float* splatTaps, int numPairs, const Job* jobs, int channels) noexcept
{
    return withPairCount<Vec> (numPairs,
                               [&] (auto pairs)
                               {
                                   int stop = first;
                                   for (int c = 0; c < channels; ++c)
                                       stop = runChannel<Vec> (first, splatTaps, pairs, jobs[c]);
                                   return stop;
                               });
}

} // namespace orvane::halfband

#if ORVANE_HAS_AVX2_PATHS
namespace orvane::avx2
{
/** Every channel's job eight outputs at a time, built for AVX2 in
    Avx2Paths.cpp, from output `first` on; returns where they stopped. */
int halfBand (int first, const float* taps8, int numPairs, const halfband::UpJob* jobs, int channels) noexcept;
int halfBand (int first, const float* taps8, int numPairs, const halfband::DownJob* jobs, int channels) noexcept;
} // namespace orvane::avx2
#endif
