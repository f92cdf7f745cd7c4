#pragma once

// The tail of the sample loop: applies the gain reduction, adds colour that
// grows with it, make-up gain, low-band saturation, removes DC and mixes dry
// and wet for channel bypass and power. 32-bit float, in the order written,
// on a pair of channel lanes.

#include "processor/ChannelSettings.h"
#include "processor/DetectorSteps.h"

namespace orvane
{

/** Output-stage coefficients, worked out once per core call. */
struct OutputCoefficients
{
    float lowCoef, dcCoef, envRelease;

    explicit OutputCoefficients (double rate) noexcept
        : lowCoef (cornerCoefficient (150.0, rate)), dcCoef (cornerCoefficient (5.0, rate)), envRelease (coefficientOf (0.05, rate))
    {
    }
};

/** The output stage's filter states for one channel or a pair. */
struct OutputState
{
    Lanes outEnv, lowBand, dcLevel;
};

/** Constants of the output stage, as floats or lanes. */
struct OutputConstants
{
    Pole envRelease, low, dc;
    Lanes zero, tiny, cap, compPerDb, limPerDb, cube, square, lowCube, eight;
};

/** One output sample. x: the input; reductionGain: exp(-(C + D) ln10/20);
    C, D: the gated reductions in dB; g: make-up gain while the compressor
    is in, else exactly 1 (so y * g is y); mix: channel mix ramp times power
    ramp. */
inline Lanes outputStep (OutputState& st, const OutputConstants& k, Lanes x, Lanes reductionGain, Lanes compDb, Lanes limDb, Lanes g,
                         Lanes mix) noexcept
{
    Lanes y = x * reductionGain;

    // Peak envelope: instant attack, 50 ms release.
    const Lanes level = absOf (y);
    st.outEnv = select (greater (level, st.outEnv), level, onePole (st.outEnv, level, k.envRelease.k, k.envRelease.rest));

    // Colour: 0.00034 per dB of compressor and 0.00072 per dB of limiter
    // reduction, each up to 24 dB, scaled by the signal's own envelope. J^2
    // brings even harmonics (and a little DC, removed below), J^3 odd ones.
    const Lanes a = k.compPerDb * minOf (compDb, k.cap) + k.limPerDb * minOf (limDb, k.cap);
    const Lanes j = y / st.outEnv;
    const Lanes shape = k.cube * (j * j * j) + k.square * (j * j);
    y = select (greater (a, k.zero) && greater (st.outEnv, k.tiny), y + a * st.outEnv * shape, y);

    y = y * g;

    // Gentle saturation of the band below about 150 Hz: 0.0176 times its cube.
    st.lowBand = k.low.k * st.lowBand + k.low.rest * y;
    const Lanes z = y + st.lowBand * (k.lowCube * st.lowBand * st.lowBand) * k.eight;

    // First-order DC blocker on the wet signal, then the dry/wet mix. With
    // mix = 0 the output is exactly x.
    const Lanes out = x + (z - st.dcLevel - x) * mix;
    st.dcLevel = k.dc.rest * z + k.dc.k * st.dcLevel;
    return out;
}

} // namespace orvane
