/*
 * Holds the one processor and temporary home folder that the whole run shares. The first call of
 * either accessor builds them and registers the folder's removal at exit. Later calls return the
 * same objects, so state carries over from one input to the next.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <cmath>
#include <cstdio>

namespace fuzzsupport
{
namespace
{
struct Run
{
    Run()
    {
        home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("orvane-fuzz-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        home.getChildFile (".config").createDirectory();
        // Both variables are set before the processor is made, so whatever it looks up through
        // them while being built already points into the temporary folder.
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        processor = std::make_unique<OrvaneCorlithAudioProcessor>();
    }

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    juce::File home;
    std::unique_ptr<OrvaneCorlithAudioProcessor> processor;
};

// Kept for the whole run and reachable to the end; the folder goes at exit.
Run* run = nullptr;

void removeHome()
{
    if (run != nullptr)
        run->home.deleteRecursively();
}
} // namespace

OrvaneCorlithAudioProcessor& processor()
{
    if (run == nullptr)
    {
        run = new Run();
        std::atexit (removeHome);
    }
    return *run->processor;
}

const juce::File& home()
{
    processor();
    return run->home;
}

void requireParametersInRange (OrvaneCorlithAudioProcessor& p)
{
    for (auto* parameter : p.getParameters())
    {
        const float v = parameter->getValue();
        require (std::isfinite (v) && v >= 0.0f && v <= 1.0f, "a parameter holds a value outside 0 ... 1");
    }
}
} // namespace fuzzsupport
