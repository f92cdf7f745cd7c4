// Loads arbitrary bytes as a user preset file, then saves the preset under
// the name the file gave it and deletes it again.
#include "tests/fuzz/FuzzSupport.h"

#include "presets/store/PresetIndex.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzsupport::processor();
    auto& presets = processor.presets;
    const auto folder = presets.getFolder();
    folder.createDirectory();

    const auto file = folder.getChildFile ("fuzz.orvcor");
    file.deleteFile();
    file.create(); // replaceWithData would delete the file for empty input
    file.appendData (data, size);
    // Written behind the store's back, as fast as the fuzzer runs: a file of
    // the same size in the same place a moment ago can carry the same stamp,
    // so the index is told, as the store tells it of its own writes.
    PresetIndex::shared().forget (file);
    presets.refresh();

    int index = -1;
    for (size_t i = 0; i < presets.getEntries().size(); ++i)
        if (presets.getEntries()[i].file == file)
            index = (int) i;
    fuzzsupport::require (index >= 31, "the file is not listed after the factory rows");

    auto* power = processor.apvts.getParameter ("power");
    auto* external = processor.apvts.getParameter ("external");
    const float powerBefore = power->getValue(), externalBefore = external->getValue();

    if (presets.load (index))
    {
        fuzzsupport::require (presets.getCurrent() == index, "a loaded preset is not current");
        fuzzsupport::require (!presets.isModified(), "a preset shows as modified right after loading");
    }
    fuzzsupport::require (power->getValue() == powerBefore && external->getValue() == externalBefore,
                          "a preset file changed power or external");
    fuzzsupport::require (!processor.getGang().isHeld(), "a load left the gang held");
    fuzzsupport::requireParametersInRange (processor);

    // Save under the file's own display name: whatever it holds, the new
    // file lands in the preset folder and nowhere else.
    const auto name = presets.getEntries()[(size_t) index].name;
    presets.saveUser (name);
    for (const auto& f : fuzzsupport::home().findChildFiles (juce::File::findFiles, true, "*"))
        fuzzsupport::require (f.getParentDirectory() == folder, "a save wrote outside the preset folder");
    if (!presets.getEntries()[(size_t) presets.getCurrent()].isFactory)
        presets.deleteCurrent();
    file.deleteFile();
    return 0;
}
