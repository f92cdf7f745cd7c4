#pragma once

#include "processor/dsp/ControlTables.h"
#include "processor/dsp/ParameterIds.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

namespace orvane
{

/** One-pole coefficient of a time constant: exp(-1 / (T * rate)), worked out
    in double and kept as float. */
inline float coefficientOf (double seconds, double rate) noexcept { return (float) std::exp (-1.0 / (seconds * rate)); }

/** One-pole coefficient of a corner frequency: exp(-2 pi f / rate), in double. */
inline float cornerCoefficient (double hz, double rate) noexcept
{
    return (float) std::exp (-(juce::MathConstants<double>::twoPi * hz) / rate);
}

/** Linear make-up gain of a "gain" choice: 0, 2, ... 20 dB. */
inline float makeupGainOf (float gainRaw) noexcept
{
    return std::exp ((float) controls::makeupGainDb.valueOf (juce::roundToInt (gainRaw)) * dbToNepers);
}

/** One channel's controls, read once per core call and turned into
    thresholds, slopes and coefficients. */
struct ChannelSettings
{
    bool limIn = false, compIn = false;
    float limThrDb = 0.0f, compThrDb = 0.0f;
    float slope = 0.0f;
    float limAttack = 0.0f, compAttack = 0.0f;
    float limRelease = 0.0f, compRelease = 0.0f;
    float limSlowRelease = 0.0f, compSlowRelease = 0.0f;
    bool limAuto = false, compAuto = false;
    bool compHighPass = false;

    /** One channel's plain control values, in the order of ParamIndex. */
    using Values = std::array<float, ParamIndex::count>;

    /** Choices 0-3 release with their fixed times; "a1" and "a2" bring the
        slow follower. A fixed choice holds the slow follower at 0 and never
        uses the slow release it is given (a1's). */
    static void recovery (int choice, const float (&fixedSeconds)[controls::numFixedRecoveries], double rate, float& release,
                          float& slowRelease, bool& isAuto) noexcept
    {
        choice = juce::jlimit (0, controls::numRecoveries - 1, choice);
        isAuto = choice >= controls::numFixedRecoveries;
        const auto& autoChoice = controls::autoRecoveries[isAuto ? choice - controls::numFixedRecoveries : 0];
        release = coefficientOf (isAuto ? autoChoice.releaseSeconds : (double) fixedSeconds[choice], rate);
        slowRelease = coefficientOf (autoChoice.slowReleaseSeconds, rate);
    }

    static ChannelSettings of (const Values& values, double rate) noexcept
    {
        auto value = [&values] (int index) { return values[(size_t) index]; };
        auto choice = [&value] (int index) { return juce::roundToInt (value (index)); };

        ChannelSettings s;
        s.limIn = value (ParamIndex::limIn) > 0.5f;
        s.compIn = value (ParamIndex::compIn) > 0.5f;
        s.limThrDb = (float) (controls::limitThresholdDbu.valueOf (choice (ParamIndex::limThr)) + controls::dbfsAtZeroDbu);
        s.compThrDb = (float) (controls::compressThresholdDbu.valueOf (choice (ParamIndex::compThr)) + controls::dbfsAtZeroDbu);
        s.slope = 1.0f - 1.0f / controls::ratios[juce::jlimit (0, controls::numRatios - 1, choice (ParamIndex::ratio))];

        const bool limFast = value (ParamIndex::limFast) > 0.5f;
        const float compFastRaw = value (ParamIndex::compFast);
        s.limAttack = coefficientOf (limFast ? controls::limitAttack.fastSeconds : controls::limitAttack.slowSeconds, rate);
        s.compAttack =
            coefficientOf (compFastRaw > 0.5f ? controls::compressAttack.fastSeconds : controls::compressAttack.slowSeconds, rate);
        s.compHighPass = compFastRaw < 0.5f; // the slow attack brings the 100 Hz detector high-pass

        recovery (choice (ParamIndex::limRec), controls::limitRecoverySeconds, rate, s.limRelease, s.limSlowRelease, s.limAuto);
        recovery (choice (ParamIndex::compRec), controls::compressRecoverySeconds, rate, s.compRelease, s.compSlowRelease, s.compAuto);
        return s;
    }
};

} // namespace orvane
