#pragma once

// What each position of the stepped controls and attack switches stands for.
// The numbers the signal path works with, the conversion from the faceplate's
// units back to a choice and what the texts the host shows are made of (the
// parameter layout words them) all come from here, so a control's values are
// written down once. Plain constants: the signal path reads them without the
// framework.

#include <iterator>

namespace orvane
{

/** ln 10 / 20: a level in dB times this is its natural logarithm, so
    exp(dB * dbToNepers) is the linear gain. */
constexpr float dbToNepers = 0.11512925f;
/** 20 / ln 10, the way back: dbPerNeper * ln(x) is the level of x in dB. */
constexpr float dbPerNeper = 8.685889f;

namespace controls
{

/** The faceplate speaks dBu; 0 dBu is -18 dBFS in the signal path. */
constexpr int dbfsAtZeroDbu = -18;

/** Evenly spaced choices in whole units: choice i stands for first + i * step. */
struct Steps
{
    int first, step, count;
    const char* unit;
    bool signedText; // "+2 dBu" rather than "2 dBu"

    constexpr int valueOf (int choice) const noexcept { return first + choice * step; }

    /** The choice that stands for `value` (a preset's faceplate value). */
    constexpr float choiceOf (float value) const noexcept { return (value - (float) first) / (float) step; }
};

constexpr Steps limitThresholdDbu{ 4, 1, 12, "dBu", true };
constexpr Steps compressThresholdDbu{ -20, 2, 16, "dBu", true };
constexpr Steps makeupGainDb{ 0, 2, 11, "dB", false };

/** Compress Ratio, choice by choice. */
constexpr float ratios[] = { 1.5f, 2.0f, 3.0f, 4.0f, 6.0f };
constexpr int numRatios = (int) std::size (ratios);

/** Recovery choices 0-3: fixed release times of the gain-reduction follower.
    Kept as floats: the release coefficients are worked out from these
    single-precision values, and doubles would move each by a rounding. */
constexpr int numFixedRecoveries = 4;
constexpr float limitRecoverySeconds[numFixedRecoveries] = { 0.05f, 0.1f, 0.2f, 0.8f };
constexpr float compressRecoverySeconds[numFixedRecoveries] = { 0.1f, 0.4f, 0.8f, 1.5f };

/** Recovery choices 4 ("a1") and 5 ("a2"), the same for both sections: the
    follower releases fast, and a slow follower that charges over seconds of
    held reduction keeps it from falling faster than slowReleaseSeconds. */
struct AutoRecovery
{
    const char* text;
    double releaseSeconds, slowReleaseSeconds;
};
constexpr AutoRecovery autoRecoveries[] = { { "a1", 0.1, 2.0 }, { "a2", 0.05, 5.0 } };
constexpr int numRecoveries = numFixedRecoveries + (int) std::size (autoRecoveries);

/** An attack switch's two follower attack times. */
struct AttackTimes
{
    double fastSeconds, slowSeconds;
};
constexpr AttackTimes limitAttack{ 0.002, 0.004 };
constexpr AttackTimes compressAttack{ 0.003, 0.006 };

/** The compressor's slow attack also puts a high-pass of this corner in
    front of its detector. */
constexpr double detectorHighPassHz = 100.0;

} // namespace controls
} // namespace orvane
