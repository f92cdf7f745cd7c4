#pragma once

#include "TtlLines.h"

namespace lv2fix
{
// Mends the editor's description (ui.ttl) as JUCE 7.0.5 writes it.
Lines mendUiDescription (const Lines& in);
} // namespace lv2fix
