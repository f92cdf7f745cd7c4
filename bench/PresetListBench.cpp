// What the host calls that build the preset list cost with many user
// presets in the folder: creating an instance, and restoring a state.
//
//   orvane_preset_bench        both, with 0, 200 and 1000 user presets
//
// The presets are real files, saved as the unit saves them, in a temporary
// home. The first instance of the process is made before timing starts, as
// the first instance of a session would be.
#include "presets/store/PresetFile.h"
#include "processor/shell/PluginProcessor.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** A temporary home whose preset folder holds `count` saved presets. */
struct FolderOfPresets
{
    explicit FolderOfPresets (int count)
    {
        const auto folder = home.presetFolder();
        folder.createDirectory();
        OrvaneCorlithAudioProcessor source;
        for (int i = 1; i <= count; ++i)
        {
            const auto name = "Preset " + juce::String (i);
            PresetFile::writeDocument (*PresetFile::createDocument (name, source),
                                       PresetFile::fileInFolder (folder, PresetFile::fileNameFor (name)));
        }
    }

    TempHome home;
};

void createInstance (benchmark::State& state)
{
    const FolderOfPresets presets ((int) state.range (0));
    auto first = std::make_unique<OrvaneCorlithAudioProcessor>();
    for (auto _ : state)
    {
        auto instance = std::make_unique<OrvaneCorlithAudioProcessor>();
        benchmark::DoNotOptimize (instance.get());
    }
}

void restoreState (benchmark::State& state)
{
    const FolderOfPresets presets ((int) state.range (0));
    OrvaneCorlithAudioProcessor instance;
    juce::MemoryBlock saved;
    instance.getStateInformation (saved);
    for (auto _ : state)
        instance.setStateInformation (saved.getData(), (int) saved.getSize());
}

BENCHMARK (createInstance)->Arg (0)->Arg (200)->Arg (1000)->Unit (benchmark::kMillisecond);
BENCHMARK (restoreState)->Arg (0)->Arg (200)->Arg (1000)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
