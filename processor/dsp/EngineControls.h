#pragma once

#include "processor/dsp/ChannelSettings.h"

namespace orvane
{

/** Every control the signal path reads, as plain values: each channel's
    eleven in ParamIndex order (choices as their index, switches as 0 or 1)
    and the three the channels share. */
struct EngineControls
{
    ChannelSettings::Values channels[2]{};
    bool stereoLink = false;
    bool externalKey = false;
    bool power = true;
};

} // namespace orvane
