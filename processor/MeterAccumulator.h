#pragma once

#include "processor/GrReading.h"
#include "processor/StereoLanes.h"

#include <atomic>

namespace orvane
{

/** The largest gain reductions of both channels over one core call. */
struct MeterMaxima
{
    Lanes total = Lanes::splat (0.0f), comp = Lanes::splat (0.0f), lim = Lanes::splat (0.0f);

    /** C and D are the gated reductions, m the channel's bypass ramp, as
        one or two channel pairs. The total reads 0 once the channel is more
        than half bypassed. */
    void take (Lanes compDb, Lanes limDb, Lanes m, Lanes half) noexcept
    {
        total = maxOf (total, keepWhere (greater (m, half), compDb + limDb));
        comp = maxOf (comp, compDb);
        lim = maxOf (lim, limDb);
    }

    /** Folds the second pair of lanes into the first: each channel's maxima
        over every pair taken. Reductions are never negative, so lanes that
        held no pair (0) change nothing. */
    void foldPairs() noexcept
    {
        total = maxOf (total, upperPair (total));
        comp = maxOf (comp, upperPair (comp));
        lim = maxOf (lim, upperPair (lim));
    }

    static void publish (GrReading& r, float totalDb, float compDb, float limDb) noexcept
    {
        r.total.store (totalDb, std::memory_order_relaxed);
        r.comp.store (compDb, std::memory_order_relaxed);
        r.lim.store (limDb, std::memory_order_relaxed);
    }
};

} // namespace orvane
