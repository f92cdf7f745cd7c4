#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace orvane
{

/** 2x up- and downsampling with the same half-band equiripple FIR pair, the
    same state layout and the same delays as juce::dsp::Oversampling<float>
    (one stage, maximum quality), but as plain dot products over contiguous
    history instead of shifting the filter state every sample, four or eight
    output samples at a time. Its output matches the framework's to within float
    rounding.

    Up: each input x[n] gives 2 * sum of c[lag] x[n - lag] (even output)
    and 2 * centre * x[n - oddLag] (odd output). Down: each pair of inputs
    gives sum of c[lag] even[i - lag] + centre * odd[i - oddDelay]. */
class HalfBandOversampler
{
public:
    /** Designs the filters (transition width and stop-band attenuation for
        each direction) and sizes the buffers; may allocate. Returns false if
        the design does not have the half-band layout this class expects. */
    bool prepare (int maxBlock, float upWidth, float upStopDb, float downWidth, float downStopDb);

    void reset() noexcept;

    /** Upsamples up to two channels of `input` into the internal buffer and
        returns a two-channel block of twice the length. */
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<float>& input) noexcept;

    /** Downsamples the internal buffer into `output` (its channels and
        length decide how much). */
    void processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept;

    /** Host-rate latency of the pair, in samples. */
    float getLatencyInSamples() const noexcept { return latency; }

    /** Keeps the filters on four lanes even where the processor has AVX2,
        for tests that compare the widths (they give the same result). */
    void setFourLanesOnly (bool shouldStayOnFourLanes) noexcept { fourLanesOnly = shouldStayOnFourLanes; }

private:
    /** One direction's filter: taps by lag (oldest sample first) and the
        centre tap with its own lag. */
    struct Filter
    {
        std::vector<float> taps;  // taps[t] multiplies history[n + t]; t = maxLag - lag
        std::vector<float> taps4; // taps of the first half, each four times
        std::vector<float> taps8; // and each eight times
        float centre = 0.0f;
        int length = 0; // the framework's filter length (order + 1)
        int oddLag = 0;
        int maxLag = 0;
        int numPairs = 0; // taps.size() / 2

        bool design (float width, float stopDb);
    };

    /** A channel's samples for one filter: `history` places, then the
        current block. Blocks follow one another through a buffer longer than
        one block, so the history is copied back to its front only when the
        next block would run past its end, not after every block. */
    struct Line
    {
        std::vector<float> data;
        int history = 0;
        int start = 0; // where the history begins
        int maxBlock = 0;

        void prepare (int historyLength, int maxBlockLength);
        void reset() noexcept;
        float* window() noexcept { return data.data() + start; }
        float* current() noexcept { return window() + history; }
        /** Moves on past a block of `blockLength` just written. */
        void advance (int blockLength) noexcept;
    };

    /** Every channel's job (halfband::UpJob or DownJob, n outputs each) on
        every width the processor allows, widest first, each taking the
        outputs the wider one left. */
    template <typename Job> void runOnEveryWidth (const Filter& f, const Job* jobs, int channels, int n) const noexcept;

    Filter up, down;
    Line upLine[2], downEven[2], downOdd[2];
    juce::AudioBuffer<float> oversampled;
    float latency = 0.0f;
    int maxBlock = 0;
    bool fourLanesOnly = false;
};

} // namespace orvane
