#pragma once

// What the core's sample loop needs that holds for a whole call: both
// channels' controls as lanes and every coefficient. Every time constant
// becomes a coefficient here, before any sample of a call is touched; the
// set-up is kept from call to call while the controls and the rate stand.

#include "processor/dsp/ChannelSettings.h"
#include "processor/dsp/DetectorSteps.h"
#include "processor/dsp/OutputStage.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvane
{

namespace detector
{
/** Peak detectors of both sections. */
constexpr double attackSeconds = 0.0002;
constexpr double releaseSeconds = 0.02;
/** Rise of the auto recovery's slow follower. */
constexpr double slowFollowerAttackSeconds = 1.2;
} // namespace detector

/** Which of the two channels have an option on; the loop takes a simpler
    step when both agree. */
enum class Both
{
    none,
    all,
    mixed
};

inline Both bothOf (bool a, bool b) noexcept { return a && b ? Both::all : (!a && !b ? Both::none : Both::mixed); }

struct CoreSetup
{
    static float quietBelow (float kneeStartDb) noexcept { return (float) std::pow (10.0, (kneeStartDb - 1.0) / 20.0); }

    PoleChoice detectorPoles;
    Lanes hpCoef;
    LaneMask highPass;
    Both highPassOn;
    FollowerCoefficients compFollower, limFollower;
    Both compAuto, limAuto;
    // The compressor's followers (lanes 0-1) beside the limiter's (lanes 2-3),
    // and which of the four lanes have auto recovery.
    FollowerCoefficients bothFollowers;
    Both bothAuto;
    CompressorComputer compressorComputer;
    bool compIn[2], limIn[2];
    PairPattern compInLanes, limInLanes; // 1 where the section is in, else 0
    PairPattern compThrDb, limThrDb;
    // Envelopes (linear) at or below these leave a section's targets at 0
    // in either channel: a decibel under the lower threshold's knee, well
    // clear of the logarithm's rounding.
    float compQuietBelow, limQuietBelow;
    OutputConstants out;

    /** a and b are the two channels' settings; a one-channel block passes
        channel 1's twice (its second lane runs on silence). */
    CoreSetup (const ChannelSettings& a, const ChannelSettings& b, double rate) noexcept
        : detectorPoles (PoleChoice::of (Pole::of (Lanes::splat (coefficientOf (detector::attackSeconds, rate))),
                                         Pole::of (Lanes::splat (coefficientOf (detector::releaseSeconds, rate))))),
          hpCoef (Lanes::splat (cornerCoefficient (controls::detectorHighPassHz, rate))),
          highPass (LaneMask::of (a.compHighPass, b.compHighPass)), highPassOn (bothOf (a.compHighPass, b.compHighPass)),
          compAuto (bothOf (a.compAuto, b.compAuto)), limAuto (bothOf (a.limAuto, b.limAuto)),
          compressorComputer{ PairPattern::of (a.slope, b.slope) }, compIn{ a.compIn, b.compIn }, limIn{ a.limIn, b.limIn },
          compInLanes (PairPattern::of (a.compIn ? 1.0f : 0.0f, b.compIn ? 1.0f : 0.0f)),
          limInLanes (PairPattern::of (a.limIn ? 1.0f : 0.0f, b.limIn ? 1.0f : 0.0f)),
          compThrDb (PairPattern::of (a.compThrDb, b.compThrDb)), limThrDb (PairPattern::of (a.limThrDb, b.limThrDb)),
          compQuietBelow (quietBelow (std::min (a.compThrDb, b.compThrDb) + CompressorComputer::kneeStartDb)),
          limQuietBelow (quietBelow (std::min (a.limThrDb, b.limThrDb) + LimiterComputer::kneeStartDb)), out (rate)
    {
        const Pole slowAttack = Pole::of (Lanes::splat (coefficientOf (detector::slowFollowerAttackSeconds, rate)));
        auto pole = [] (float forA, float forB) { return Pole::of (Lanes::of (forA, forB)); };
        compFollower = { PoleChoice::of (pole (a.compAttack, b.compAttack), pole (a.compRelease, b.compRelease)),
                         PoleChoice::of (slowAttack, pole (a.compSlowRelease, b.compSlowRelease)), LaneMask::of (a.compAuto, b.compAuto) };
        limFollower = { PoleChoice::of (pole (a.limAttack, b.limAttack), pole (a.limRelease, b.limRelease)),
                        PoleChoice::of (slowAttack, pole (a.limSlowRelease, b.limSlowRelease)), LaneMask::of (a.limAuto, b.limAuto) };
        bothFollowers = FollowerCoefficients::halves (compFollower, limFollower);
        bothAuto = compAuto == limAuto ? compAuto : Both::mixed;
    }
};

/** The last call's set-up, kept while the controls it was made from and the
    rate stay as they were, so the exponentials behind the coefficients are
    worked out only when a control moves or after preparation. A set-up is a
    function of the raw values and the rate alone, so a kept one is the one a
    fresh start would make. */
class CoreSetupCache
{
public:
    /** The set-up for the two lanes' control values (channel 1's twice for a
        one-channel block) at this rate. */
    const CoreSetup& get (const ChannelSettings::Values& a, const ChannelSettings::Values& b, double rate) noexcept
    {
        // Equal raw values read as the same choices and switches; a NaN
        // equals nothing and is simply made again.
        if (!setup.has_value() || rate != madeAtRate || a != madeOf[0] || b != madeOf[1])
        {
            setup.emplace (ChannelSettings::of (a, rate), ChannelSettings::of (b, rate), rate);
            makeup[0] = makeupGainOf (a[ParamIndex::gain]);
            makeup[1] = makeupGainOf (b[ParamIndex::gain]);
            madeOf[0] = a;
            madeOf[1] = b;
            madeAtRate = rate;
        }
        return *setup;
    }

    /** Linear make-up gain of each lane's "gain", from the last get. */
    float makeupGain (int lane) const noexcept { return makeup[lane]; }

    /** The next get makes a new set-up whatever the values. */
    void forget() noexcept { setup.reset(); }

private:
    std::optional<CoreSetup> setup;
    ChannelSettings::Values madeOf[2]{};
    double madeAtRate = 0.0;
    float makeup[2]{};
};

} // namespace orvane
