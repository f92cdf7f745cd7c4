#include "presets/FactoryPresets.h"

// TEMPORARY until presets land.
const std::array<FactoryPreset, numFactoryPresets> factory {};
