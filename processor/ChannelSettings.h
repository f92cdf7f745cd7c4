#pragma once

#include "processor/ParameterIds.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cmath>

namespace orvane
{

/** One-pole coefficient of a time constant: exp(-1 / (T * rate)), worked out
    in double and kept as float. */
inline float coefficientOf (double seconds, double rate) noexcept { return (float) std::exp (-1.0 / (seconds * rate)); }

/** One-pole coefficient of a corner frequency, given as 2 pi f. */
inline float cornerCoefficient (double twoPiF, double rate) noexcept { return (float) std::exp (-twoPiF / rate); }

/** Linear make-up gain of a "gain" choice: 0, 2, ... 20 dB. */
inline float makeupGainOf (float gainRaw) noexcept { return std::exp ((float) (2 * juce::roundToInt (gainRaw)) * 0.11512925f); }

/** Coefficients shared by both channels, worked out once per core call. */
struct CoreCoefficients
{
    float detAttack, detRelease, slowAttack;
    float hpCoef;

    explicit CoreCoefficients (double rate) noexcept
        : detAttack (coefficientOf (0.0002, rate)), detRelease (coefficientOf (0.02, rate)), slowAttack (coefficientOf (1.2, rate)),
          hpCoef (cornerCoefficient (628.3185307179587, rate)) // 100 Hz
    {
    }
};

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

    using RawRow = std::array<std::atomic<float>*, ParamIndex::count>;

    /** recSeconds gives the fixed recovery times of choices 0-3; choices 4
        ("a1") and 5 ("a2") release with 100 ms and 50 ms and bring the slow
        follower, which falls back with 2 s ("a1") or 5 s ("a2"). */
    template <typename RecoveryTable>
    static void recovery (int choice, RecoveryTable recSeconds, double rate, float& release, float& slowRelease, bool& isAuto) noexcept
    {
        if (choice <= 3)
            release = coefficientOf ((double) recSeconds (juce::jmax (choice, 0)), rate);
        else
            release = coefficientOf (choice == 4 ? 0.1 : 0.05, rate);
        slowRelease = coefficientOf (choice == 5 ? 5.0 : 2.0, rate);
        isAuto = choice > 3;
    }

    template <typename CompTable, typename LimTable, typename RatioTable>
    static ChannelSettings read (const RawRow& raw, double rate, CompTable compRecSeconds, LimTable limRecSeconds,
                                 RatioTable ratioOf) noexcept
    {
        auto value = [&raw] (int index) { return raw[(size_t) index]->load (std::memory_order_relaxed); };

        ChannelSettings s;
        s.limIn = value (ParamIndex::limIn) > 0.5f;
        s.compIn = value (ParamIndex::compIn) > 0.5f;
        // The faceplate speaks dBu; 0 dBu is -18 dBFS.
        s.limThrDb = (float) (juce::roundToInt (value (ParamIndex::limThr)) + 4 - 18);
        s.compThrDb = (float) (2 * juce::roundToInt (value (ParamIndex::compThr)) - 20 - 18);
        s.slope = 1.0f - 1.0f / ratioOf (juce::jlimit (0, 4, juce::roundToInt (value (ParamIndex::ratio))));

        const bool limFast = value (ParamIndex::limFast) > 0.5f;
        const float compFastRaw = value (ParamIndex::compFast);
        s.limAttack = coefficientOf (limFast ? 0.002 : 0.004, rate);
        s.compAttack = coefficientOf (compFastRaw > 0.5f ? 0.003 : 0.006, rate);
        s.compHighPass = compFastRaw < 0.5f; // the slow attack brings the 100 Hz detector high-pass

        recovery (juce::roundToInt (value (ParamIndex::limRec)), limRecSeconds, rate, s.limRelease, s.limSlowRelease, s.limAuto);
        recovery (juce::roundToInt (value (ParamIndex::compRec)), compRecSeconds, rate, s.compRelease, s.compSlowRelease, s.compAuto);
        return s;
    }
};

} // namespace orvane
