#pragma once

#include "processor/dsp/GrReading.h"

#include <atomic>
#include <cstring>

namespace orvane
{

/** The compiler's own vectors of four and eight floats. (Its vector
    attribute is not applied to a size that depends on a template
    parameter, so each width is named here.) */
template <int lanes> struct FloatVector;
template <> struct FloatVector<4>
{
    using Type = float __attribute__ ((vector_size (16)));
};
template <> struct FloatVector<8>
{
    using Type = float __attribute__ ((vector_size (32)));
};

/** The largest gain reductions of both channels over one core call, kept
    lane by lane over groups of up to four channel pairs and folded per
    channel at the end. */
struct MeterMaxima
{
    alignas (16) float total[8]{}, comp[8]{}, lim[8]{};

    /** C and D are the gated reductions, m the channel's bypass ramp, as
        len channel pairs. The total reads 0 once the channel is more than
        half bypassed. */
    template <int vectorLanes>
    void take (const float* __restrict compDb, const float* __restrict limDb, const float* __restrict m, int len) noexcept
    {
        // Whole groups as the compiler's own vectors, as wide as the build
        // has them; then the last pairs one by one.
        using Vector = typename FloatVector<vectorLanes>::Type;
        static_assert (sizeof (Vector) == vectorLanes * sizeof (float));
        Vector t, c, d;
        std::memcpy (&t, total, sizeof t);
        std::memcpy (&c, comp, sizeof c);
        std::memcpy (&d, lim, sizeof d);
        const Vector zero{}, half = zero + 0.5f;
        const int whole = 2 * len & ~(vectorLanes - 1);
        for (int i = 0; i < whole; i += vectorLanes)
        {
            Vector cv, dv, mv;
            std::memcpy (&cv, compDb + i, sizeof cv);
            std::memcpy (&dv, limDb + i, sizeof dv);
            std::memcpy (&mv, m + i, sizeof mv);
            const Vector sum = cv + dv;
            const Vector counted = mv > half ? sum : zero;
            t = t > counted ? t : counted;
            c = c > cv ? c : cv;
            d = d > dv ? d : dv;
        }
        std::memcpy (total, &t, sizeof t);
        std::memcpy (comp, &c, sizeof c);
        std::memcpy (lim, &d, sizeof d);
        for (int i = whole; i < 2 * len; ++i)
            takeOne (total[i & 1], comp[i & 1], lim[i & 1], compDb[i], limDb[i], m[i]);
    }

    /** A channel's largest reduction over every value taken. Reductions are
        never negative, so lanes that took none (0) change nothing. */
    static float ofChannel (const float (&lanes)[8], int channel) noexcept
    {
        float v = lanes[channel];
        for (int lane = channel + 2; lane < 8; lane += 2)
            v = larger (v, lanes[lane]);
        return v;
    }

    static void publish (GrReading& r, float totalDb, float compDb, float limDb) noexcept
    {
        r.total.store (totalDb, std::memory_order_relaxed);
        r.comp.store (compDb, std::memory_order_relaxed);
        r.lim.store (limDb, std::memory_order_relaxed);
    }

private:
    static float larger (float a, float b) noexcept { return a > b ? a : b; }

    static void takeOne (float& total, float& comp, float& lim, float c, float d, float m) noexcept
    {
        const float sum = c + d;
        const float counted = m > 0.5f ? sum : 0.0f;
        total = larger (total, counted);
        comp = larger (comp, c);
        lim = larger (lim, d);
    }
};

} // namespace orvane
