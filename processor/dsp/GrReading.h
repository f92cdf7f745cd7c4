#pragma once

#include <atomic>

/** One channel's gain reduction over the last core call, in dB (>= 0).
    The three fields are independent atomics; a reader may see fields of two
    different calls, which the meters tolerate. */
struct GrReading
{
    std::atomic<float> total{ 0.0f }; // compressor + limiter, 0 while the channel is bypassed
    std::atomic<float> comp{ 0.0f };  // 0 while the compressor is out
    std::atomic<float> lim{ 0.0f };   // 0 while the limiter is out
};
