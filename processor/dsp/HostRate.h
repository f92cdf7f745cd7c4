#pragma once

namespace orvane
{
/** The rate assumed where a host gives none that works. */
constexpr double defaultHostRate = 48000.0;

/** Above this a rate is taken for a host's mistake: the ramps and time
    constants would count more samples than an int holds. */
constexpr double highestHostRate = 10.0e6;

/** The host's rate, or the default rate for one that is not a number, not
    positive or absurdly high (a faulty host; negative rates have been seen). */
inline double usableHostRate (double rate) noexcept { return rate > 0.0 && rate <= highestHostRate ? rate : defaultHostRate; }
} // namespace orvane
