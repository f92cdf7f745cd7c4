#pragma once

#include "TtlLines.h"

namespace lv2fix
{
// Mends the plug-in description (dsp.ttl) as JUCE 7.0.5 writes it.
Lines mendDspDescription (const Lines& in);
} // namespace lv2fix
