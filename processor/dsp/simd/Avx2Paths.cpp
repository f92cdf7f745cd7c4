// The eight-lane kernels, built for AVX2. This file includes nothing but
// the kernels and the vector types: any inline function it compiled could be
// the copy the linker keeps for the whole module, and run on a processor
// without AVX2.
#include "processor/dsp/simd/Avx2Paths.h"

#if ORVANE_HAS_AVX2_PATHS

#ifndef __AVX2__
#error "processor/dsp/simd/Avx2Paths.cpp must be built with -mavx2"
#endif

#include "processor/dsp/simd/FastLogExp.h"
#include "processor/dsp/simd/HalfBandKernel.h"

namespace orvane::avx2
{

int log (float* v, int n) noexcept { return fastmath::applyWhole<vec::Avx2, true> (v, n); }

int exp (float* v, int n) noexcept { return fastmath::applyWhole<vec::Avx2, false> (v, n); }

int halfBand (int first, const float* taps8, int numPairs, const halfband::UpJob* jobs, int channels) noexcept
{
    return halfband::run<vec::Avx2> (first, taps8, numPairs, jobs, channels);
}

int halfBand (int first, const float* taps8, int numPairs, const halfband::DownJob* jobs, int channels) noexcept
{
    return halfband::run<vec::Avx2> (first, taps8, numPairs, jobs, channels);
}

} // namespace orvane::avx2

#endif
