// The processor as a host drives it, for measuring: settings by parameter id
// and plain value on both channels, a signal in, the output and the
// published gain reduction out. Both channels get the same signal and
// settings, stereo link off, so channel 1 stands for both.
#pragma once

#include "processor/shell/PluginProcessor.h"

#include <functional>
#include <vector>

namespace measure
{
struct Setting
{
    const char* base; // per-channel base id ("ratio") or a global id ("power")
    float plain;
};

struct Trace
{
    std::vector<float> output;   // channel 1, host rate, latency removed
    std::vector<float> compGrDb; // compressor reduction per block
    std::vector<float> limGrDb;  // limiter reduction per block
};

class ProcessorRig
{
public:
    ProcessorRig (double sampleRate, int blockSize, const std::vector<Setting>& settings);

    void set (const char* base, float plain);
    int latency() const;
    double rate() const noexcept { return sampleRate; }

    // Runs `numSamples` samples of signal(n) through, in blocks of the rig's size.
    Trace run (const std::function<float (int)>& signal, int numSamples);

private:
    OrvaneCorlithAudioProcessor processor;
    double sampleRate;
    int blockSize;
};

// A sine of the given peak level, or silence at -inf.
std::function<float (int)> sine (double frequency, double peakDb, double sampleRate);
double rmsDb (const std::vector<float>& x, size_t from, size_t to);
} // namespace measure
