#pragma once

// Wider vector paths are taken only where the processor has them. The paths
// do the same single-precision operations in the same order per value, so the
// results are identical either way; only the number of instructions differs.

#include "processor/dsp/simd/Avx2Paths.h"

namespace orvane
{
#if ORVANE_HAS_AVX2_PATHS
/** Worked out once while the module loads, before any audio runs. */
inline const bool cpuHasAvx2 = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();
#else
inline const bool cpuHasAvx2 = false;
#endif
} // namespace orvane
