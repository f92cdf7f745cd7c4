#pragma once

/** Positions of the eleven per-channel parameters within a channel, the
    order used for the raw value pointers, the gang's pairs and the host. */
namespace ParamIndex
{
enum : int
{
    limThr,
    limRec,
    limIn,
    limFast,
    compThr,
    compRec,
    gain,
    ratio,
    compIn,
    compFast,
    bypass,
    count
};
}
