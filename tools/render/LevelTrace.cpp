/*
 * Measures input and output in consecutive windows, channel by channel, and turns the RMS of a
 * window into dB. traceLevels cuts up the time axis, has meanSquare average a window's power and
 * passes the square root through levelDb, whose floor keeps silence finite. The gain reduction is
 * then worked out from those two dB figures.
 */
#include "tools/render/LevelTrace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
double meanSquare (const juce::AudioBuffer<float>& buffer, int channel, int from, int count)
{
    const int end = std::min (buffer.getNumSamples(), from + count);
    double sum = 0.0;
    const float* samples = buffer.getReadPointer (channel);
    for (int i = from; i < end; ++i)
        sum += (double) samples[i] * samples[i];
    // Divides by the full window, not by the samples found, so frames past the end of the buffer
    // count as silence. 120 samples left in a 480-frame window are averaged as if 360 zeros
    // followed.
    return sum / (double) count;
}
} // namespace

float levelDb (double linear)
{
    return linear > 0.0 ? std::max (LevelTrace::floorDb, (float) (20.0 * std::log10 (linear))) : LevelTrace::floorDb;
}

LevelTrace traceLevels (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, double sampleRate,
                        const std::vector<float>& makeupDb)
{
    LevelTrace trace;
    trace.sampleRate = sampleRate;
    trace.windowFrames = std::max (1, (int) std::lround (LevelTrace::windowSeconds * sampleRate));
    const int length = std::max (input.getNumSamples(), output.getNumSamples());
    // Rounds up to keep a partial last window: 1000 frames in windows of 480 give 3.
    const int windows = (length + trace.windowFrames - 1) / trace.windowFrames;
    const int channels = output.getNumChannels();

    trace.inputDb.assign ((size_t) channels, std::vector<float> ((size_t) windows));
    trace.outputDb = trace.inputDb;
    trace.reductionDb = trace.inputDb;
    for (int c = 0; c < channels; ++c)
    {
        const float makeup = c < (int) makeupDb.size() ? makeupDb[(size_t) c] : 0.0f;
        for (int w = 0; w < windows; ++w)
        {
            const int from = w * trace.windowFrames;
            const float in = levelDb (std::sqrt (meanSquare (input, c, from, trace.windowFrames)));
            const float out = levelDb (std::sqrt (meanSquare (output, c, from, trace.windowFrames)));
            trace.inputDb[(size_t) c][(size_t) w] = in;
            trace.outputDb[(size_t) c][(size_t) w] = out;
            // With -20 dB in, -26 dB out and 4 dB make-up the reduction is 10 dB.
            trace.reductionDb[(size_t) c][(size_t) w] =
                in > LevelTrace::quietestMeasurableDb ? std::max (0.0f, in - out + makeup) : std::numeric_limits<float>::quiet_NaN();
        }
    }
    return trace;
}
