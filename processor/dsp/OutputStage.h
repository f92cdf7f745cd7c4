#pragma once

// The tail of the core: applies the gain reduction, adds colour that grows
// with it, make-up gain, low-band saturation, removes DC and mixes dry and
// wet for channel bypass and power. 32-bit float, in the order written, on
// channel pairs.

#include "processor/dsp/ChannelSettings.h"
#include "processor/dsp/CoreBuffers.h"
#include "processor/dsp/DetectorSteps.h"

namespace orvane
{

namespace output
{
/** Peak envelope of the gain-reduced signal: instant attack, this release. */
constexpr double envelopeReleaseSeconds = 0.05;
/** Below this envelope the signal counts as silence: no shaping, and no
    division by a zero envelope. */
constexpr float silentEnvelope = 1e-9f;

/** Colour per dB of reduction, each section counted up to colourCapDb. */
constexpr float colourPerCompressorDb = 0.00034f;
constexpr float colourPerLimiterDb = 0.00072f;
constexpr float colourCapDb = 24.0f;
/** Weights of J^3 (odd harmonics) and J^2 (even ones) in the shaping. */
constexpr float cubeWeight = 0.8f;
constexpr float squareWeight = 0.6f;

/** The saturated low band lies below this corner; its cube is added with
    0.0022 * 8 = 0.0176. The two factors stay separate so the result does
    not move by a rounding. */
constexpr double lowBandHz = 150.0;
constexpr float lowBandCube = 0.0022f;
constexpr float lowBandDrive = 8.0f;

/** Corner of the DC blocker on the wet signal. */
constexpr double dcHz = 5.0;
} // namespace output

/** The output stage's filter coefficients as lanes, worked out once per
    set-up. */
struct OutputConstants
{
    Pole envRelease, lowAndDc;

    explicit OutputConstants (double rate) noexcept
        : envRelease (Pole::of (Lanes::splat (coefficientOf (output::envelopeReleaseSeconds, rate)))),
          lowAndDc (Pole::of (Lanes::halves (Lanes::splat (cornerCoefficient (output::lowBandHz, rate)),
                                             Lanes::splat (cornerCoefficient (output::dcHz, rate)))))
    {
    }
};

/** The output stage's working space for one run: each quantity in a buffer
    of its own, as channel pairs. The buffers must have room for the run
    rounded up to eight values. */
struct OutputRun
{
    const float* dry;           // x: the input
    const float* reductionGain; // exp(-(C + D) ln10/20)
    const float* compDb;        // C, gated
    const float* limDb;         // D, gated
    const float* makeup;        // g: make-up gain while the compressor is in, else exactly 1 (so y * g is y)
    const float* mix;           // channel mix ramp times power ramp
    float* envelope;            // scratch: the output envelope after each sample
    float* lowBand;             // scratch: the low band after each sample
    float* dcBefore;            // scratch: the DC level before each sample
    float* out;                 // the output, and the wet signal on the way
};

// The output stage runs in parts. Its three recurrences (envelope, low band,
// DC level) step pair by pair; everything between them depends on one value
// alone and is written as plain loops over the run's values, which the
// compiler turns into the widest vector operations the build allows (the
// same operations per value). The recurrences step in one loop with the
// core's others (RecurrencePass.h).

/** The gain reduction over a run of len channel pairs, into r.out. */
inline void reduceRun (const OutputRun& r, int len) noexcept
{
    const int count = CoreBuffers::wholeEights (len);
    const float* __restrict dry = r.dry;
    const float* __restrict gain = r.reductionGain;
    float* __restrict out = r.out;
    for (int i = 0; i < count; ++i)
        out[i] = dry[i] * gain[i];
}

/** One step of the peak envelope of the gain-reduced signal: instant
    attack, a 50 ms release. */
inline Lanes outputEnvelopeStep (Lanes env, Lanes reduced, const Pole& release) noexcept
{
    const Lanes level = absOf (reduced);
    return select (greater (level, env), level, onePole (env, level, release.k, release.rest));
}

/** The colour and the make-up over a run whose output envelope is in
    r.envelope. */
inline void colourRun (const OutputRun& r, int len) noexcept
{
    const int count = CoreBuffers::wholeEights (len);
    const float* __restrict compDb = r.compDb;
    const float* __restrict limDb = r.limDb;
    const float* __restrict makeup = r.makeup;
    const float* __restrict envelope = r.envelope;
    float* __restrict out = r.out;

    // Colour grows with the reduction and is scaled by the signal's own
    // envelope. J^2 brings even harmonics (and a little DC, removed below),
    // J^3 odd ones. Then the make-up.
    for (int i = 0; i < count; ++i)
    {
        const float y = out[i], e = envelope[i];
        const float c = compDb[i] < output::colourCapDb ? compDb[i] : output::colourCapDb;
        const float d = limDb[i] < output::colourCapDb ? limDb[i] : output::colourCapDb;
        const float a = output::colourPerCompressorDb * c + output::colourPerLimiterDb * d;
        const float j = y / e;
        const float shape = output::cubeWeight * (j * j * j) + output::squareWeight * (j * j);
        const float coloured = y + a * e * shape;
        // Both tests are made, so the choice needs no branch.
        const bool colours = (a > 0.0f) & (e > output::silentEnvelope);
        out[i] = (colours ? coloured : y) * makeup[i];
    }
}

/** Adds the saturated low band (r.lowBand, stepped over r.out) to r.out. */
inline void saturateRun (const OutputRun& r, int len) noexcept
{
    const int count = CoreBuffers::wholeEights (len);
    const float* __restrict lowBand = r.lowBand;
    float* __restrict out = r.out;
    for (int i = 0; i < count; ++i)
    {
        const float l = lowBand[i];
        out[i] = out[i] + l * (output::lowBandCube * l * l) * output::lowBandDrive;
    }
}

/** Takes the DC level (r.dcBefore, stepped over the saturated r.out) off the
    wet signal, then the dry/wet mix. With mix = 0 the output is exactly x. */
inline void mixRun (const OutputRun& r, int len) noexcept
{
    const int count = CoreBuffers::wholeEights (len);
    const float* __restrict dry = r.dry;
    const float* __restrict dcBefore = r.dcBefore;
    const float* __restrict mix = r.mix;
    float* __restrict out = r.out;
    for (int i = 0; i < count; ++i)
        out[i] = dry[i] + (out[i] - dcBefore[i] - dry[i]) * mix[i];
}

} // namespace orvane
