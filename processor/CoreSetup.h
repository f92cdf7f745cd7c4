#pragma once

// What the core's sample loop needs that holds for a whole call: both
// channels' controls as lanes and every coefficient. Every time constant
// becomes a coefficient here, once per call, before any sample is touched.

#include "processor/ChannelSettings.h"
#include "processor/DetectorSteps.h"
#include "processor/OutputStage.h"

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
    PoleChoice detectorPoles;
    Lanes hpCoef;
    LaneMask highPass;
    Both highPassOn;
    FollowerCoefficients compFollower, limFollower;
    Both compAuto, limAuto;
    CompressorComputer compressorComputer;
    bool compIn[2], limIn[2];
    float compThrDb[2], limThrDb[2];
    LaneMask compInTwice, limInTwice; // two samples' pairs at once
    OutputConstants out;

    /** a and b are the two channels' settings; a one-channel block passes
        channel 1's twice (its second lane runs on silence). */
    CoreSetup (const ChannelSettings& a, const ChannelSettings& b, double rate) noexcept
        : detectorPoles (PoleChoice::of (Pole::of (Lanes::splat (coefficientOf (detector::attackSeconds, rate))),
                                         Pole::of (Lanes::splat (coefficientOf (detector::releaseSeconds, rate))))),
          hpCoef (Lanes::splat (cornerCoefficient (controls::detectorHighPassHz, rate))),
          highPass (LaneMask::of (a.compHighPass, b.compHighPass)), highPassOn (bothOf (a.compHighPass, b.compHighPass)),
          compAuto (bothOf (a.compAuto, b.compAuto)),
          limAuto (bothOf (a.limAuto, b.limAuto)), compressorComputer{ Lanes::twice (a.slope, b.slope) }, compIn{ a.compIn, b.compIn },
          limIn{ a.limIn, b.limIn }, compThrDb{ a.compThrDb, b.compThrDb }, limThrDb{ a.limThrDb, b.limThrDb },
          compInTwice (LaneMask::twice (a.compIn, b.compIn)), limInTwice (LaneMask::twice (a.limIn, b.limIn)), out (rate)
    {
        const Pole slowAttack = Pole::of (Lanes::splat (coefficientOf (detector::slowFollowerAttackSeconds, rate)));
        auto pole = [] (float forA, float forB) { return Pole::of (Lanes::of (forA, forB)); };
        compFollower = { PoleChoice::of (pole (a.compAttack, b.compAttack), pole (a.compRelease, b.compRelease)),
                         PoleChoice::of (slowAttack, pole (a.compSlowRelease, b.compSlowRelease)), LaneMask::of (a.compAuto, b.compAuto) };
        limFollower = { PoleChoice::of (pole (a.limAttack, b.limAttack), pole (a.limRelease, b.limRelease)),
                        PoleChoice::of (slowAttack, pole (a.limSlowRelease, b.limSlowRelease)), LaneMask::of (a.limAuto, b.limAuto) };
    }
};

} // namespace orvane
