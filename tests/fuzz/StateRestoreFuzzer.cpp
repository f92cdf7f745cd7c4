// Feeds arbitrary bytes to the host's state restore, as a damaged or foreign
// project would, then saves again.
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzsupport::processor();
    auto& gang = processor.getGang();

    processor.setStateInformation (data, (int) size);

    fuzzsupport::require (!gang.isHeld(), "a restore left the gang held");
    fuzzsupport::requireParametersInRange (processor);
    const auto& entries = processor.presets.getEntries();
    fuzzsupport::require (processor.presets.getCurrent() >= 0 && processor.presets.getCurrent() < (int) entries.size(),
                          "the current preset is not in the list");

    // What was restored must save and restore again.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    fuzzsupport::requireParametersInRange (processor);
    return 0;
}
