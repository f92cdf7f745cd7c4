#pragma once

// The tail of the sample loop: applies the gain reduction, adds colour that
// grows with it, make-up gain, low-band saturation, removes DC and mixes dry
// and wet for channel bypass and power. 32-bit float, in the order written,
// on a pair of channel lanes.

#include "processor/ChannelSettings.h"
#include "processor/DetectorSteps.h"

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

/** The output stage's filter states for a pair of channels. */
struct OutputState
{
    Lanes outEnv, lowBand, dcLevel;
};

/** The output stage's coefficients and constants as lanes, worked out once
    per core call. */
struct OutputConstants
{
    Pole envRelease, low, dc;
    Lanes zero = Lanes::splat (0.0f);
    Lanes silentEnvelope = Lanes::splat (output::silentEnvelope);
    Lanes colourCapDb = Lanes::splat (output::colourCapDb);
    Lanes colourPerCompressorDb = Lanes::splat (output::colourPerCompressorDb);
    Lanes colourPerLimiterDb = Lanes::splat (output::colourPerLimiterDb);
    Lanes cubeWeight = Lanes::splat (output::cubeWeight);
    Lanes squareWeight = Lanes::splat (output::squareWeight);
    Lanes lowBandCube = Lanes::splat (output::lowBandCube);
    Lanes lowBandDrive = Lanes::splat (output::lowBandDrive);

    explicit OutputConstants (double rate) noexcept
        : envRelease (Pole::of (Lanes::splat (coefficientOf (output::envelopeReleaseSeconds, rate)))),
          low (Pole::of (Lanes::splat (cornerCoefficient (output::lowBandHz, rate)))),
          dc (Pole::of (Lanes::splat (cornerCoefficient (output::dcHz, rate))))
    {
    }
};

/** One output sample. x: the input; reductionGain: exp(-(C + D) ln10/20);
    C, D: the gated reductions in dB; g: make-up gain while the compressor
    is in, else exactly 1 (so y * g is y); mix: channel mix ramp times power
    ramp. */
inline Lanes outputStep (OutputState& st, const OutputConstants& k, Lanes x, Lanes reductionGain, Lanes compDb, Lanes limDb, Lanes g,
                         Lanes mix) noexcept
{
    Lanes y = x * reductionGain;

    const Lanes level = absOf (y);
    st.outEnv = select (greater (level, st.outEnv), level, onePole (st.outEnv, level, k.envRelease.k, k.envRelease.rest));

    // Colour grows with the reduction and is scaled by the signal's own
    // envelope. J^2 brings even harmonics (and a little DC, removed below),
    // J^3 odd ones.
    const Lanes a = k.colourPerCompressorDb * minOf (compDb, k.colourCapDb) + k.colourPerLimiterDb * minOf (limDb, k.colourCapDb);
    const Lanes j = y / st.outEnv;
    const Lanes shape = k.cubeWeight * (j * j * j) + k.squareWeight * (j * j);
    y = select (greater (a, k.zero) && greater (st.outEnv, k.silentEnvelope), y + a * st.outEnv * shape, y);

    y = y * g;

    st.lowBand = k.low.k * st.lowBand + k.low.rest * y;
    const Lanes z = y + st.lowBand * (k.lowBandCube * st.lowBand * st.lowBand) * k.lowBandDrive;

    // First-order DC blocker on the wet signal, then the dry/wet mix. With
    // mix = 0 the output is exactly x.
    const Lanes out = x + (z - st.dcLevel - x) * mix;
    st.dcLevel = k.dc.rest * z + k.dc.k * st.dcLevel;
    return out;
}

} // namespace orvane
