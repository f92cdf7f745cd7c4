#pragma once

#include "TtlLines.h"

namespace lv2fix
{
// Mends the bundle's manifest.ttl as JUCE 7.0.5 writes it.
Lines mendManifest (const Lines& in);
} // namespace lv2fix
