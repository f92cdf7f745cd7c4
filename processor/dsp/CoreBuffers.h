#pragma once

namespace orvane
{

/** The core's working space for one run of samples, each quantity in a
    buffer of its own. Steps that depend on one value alone run over whole
    groups of eight values and may write past a run's end, into room the
    buffers have and nothing reads. It is part of the engine, so the
    audio thread never allocates it. Pairs hold channel 1 then channel 2,
    sample by sample. */
struct CoreBuffers
{
    static constexpr int runLength = 64;

    /** The one channel pair a ramp's buffer holds from end to end, when it
        does: a ramp that stands still is written only when its value
        changes. */
    struct HeldPair
    {
        bool valid = false;
        float first = 0.0f, second = 0.0f;

        bool is (float a, float b) const noexcept { return valid && first == a && second == b; }
    };

    /** A run of len channel pairs as whole groups of eight values: the
        compiler vectorises the steps over these without a scalar tail. */
    static constexpr int wholeEights (int len) noexcept { return (2 * len + 7) & ~7; }

    alignas (16) float power[2 * runLength]{};         // power ramp, the same for both channels
    alignas (16) float dry[2 * runLength]{};           // input pairs as they enter (DetectorSteps.h: boundedInput)
    alignas (16) float detector[2 * runLength]{};      // the side-chain, when it keys the detectors (else they hear dry)
    alignas (16) float makeup[2 * runLength]{};        // make-up gain, exactly 1 while the compressor is out
    alignas (16) float mix[2 * runLength]{};           // channel mix ramp
    alignas (16) float compSection[2 * runLength]{};   // compressor in/out ramp
    alignas (16) float limSection[2 * runLength]{};    // limiter in/out ramp
    alignas (16) float compTarget[2 * runLength]{};    // compressor envelope, then its logarithm, then its target (dB)
    alignas (16) float compGr[2 * runLength]{};        // compressor follower (dB), gated once the limiter has run
    alignas (16) float compGain[2 * runLength]{};      // the follower's linear gain, which scales the limiter's detector
    alignas (16) float limTarget[2 * runLength]{};     // limiter envelope, then its logarithm, then its target (dB)
    alignas (16) float limGr[2 * runLength]{};         // limiter follower (dB), gated
    alignas (16) float reductionGain[2 * runLength]{}; // exp(-(C + D) ln10/20): the gain both sections apply
    alignas (16) float wetMix[2 * runLength]{};        // channel mix ramp times power ramp
    alignas (16) float envelope[2 * runLength]{};      // the output stage's envelope after each sample
    alignas (16) float lowBand[2 * runLength]{};       // its low band after each sample
    alignas (16) float dcBefore[2 * runLength]{};      // its DC level before each sample
    alignas (16) float out[2 * runLength]{};           // output pairs, and the wet signal on the way

    HeldPair powerHeld, makeupHeld, mixHeld, compSectionHeld, limSectionHeld;
    bool wetMixHeld = false;     // wetMix is power times mix from end to end
    bool sectionsSwitch = false; // a section ramp moves in this run: the gates take the ramps
};

} // namespace orvane
