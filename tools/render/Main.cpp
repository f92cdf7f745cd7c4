// orvane-render: audio files through the installed plug-in, offline, from
// the command line. The plug-in is loaded through JUCE's VST3 hosting, as
// a DAW would load it.
#include "tools/hosting/PluginSession.h"
#include "tools/render/AudioFiles.h"
#include "tools/render/CommandLine.h"
#include "tools/render/LevelPlot.h"
#include "tools/render/PluginSettings.h"
#include "tools/render/ProgressBar.h"
#include "tools/render/RenderFailure.h"
#include "tools/render/Renderer.h"
#include "tools/render/Summary.h"

#include <iostream>

namespace
{
// Returns a loaded session or throws, so callers need no null or isLoaded check. A missing path is
// told apart from a bundle that exists but fails to load, and the second message carries the
// session's own error.
std::unique_ptr<PluginSession> loadPlugin (const juce::File& bundle)
{
    if (!bundle.exists())
        throw RenderFailure (ExitCode::plugin,
                             "no plug-in at " + bundle.getFullPathName() +
                                 " (without --plugin PATH it is looked for in ~/.vst3, /usr/lib/vst3 and /usr/local/lib/vst3)");
    auto session = std::make_unique<PluginSession> (bundle);
    if (!session->isLoaded())
        throw RenderFailure (ExitCode::plugin, "the plug-in at " + bundle.getFullPathName() + " does not load: " + session->getError());
    return session;
}

void renderOne (PluginSession& session, const RenderOptions& options, const juce::File& inputFile)
{
    const auto outputFile = options.outputFor (inputFile);
    const auto plotFile = options.plotFor (inputFile);

    // Everything that can be checked before the work starts is checked first.
    const auto input = readAudioFile (inputFile, "input");
    AudioClip key;
    // A default-constructed File stands for "not given", here and for the plot below.
    const bool keyed = options.sidechain != juce::File();
    if (keyed)
    {
        key = readAudioFile (options.sidechain, "side-chain");
        // Nothing here resamples the key, so the two rates must be exactly equal: 44100 against
        // 48000 ends the render before an instance is made.
        if (key.sampleRate != input.sampleRate)
            throw RenderFailure (ExitCode::input, "the side-chain " + options.sidechain.getFullPathName() + " is at " +
                                                      juce::String (key.sampleRate) + " Hz, the input at " +
                                                      juce::String (input.sampleRate) + " Hz; they must match");
    }
    checkWritable (outputFile, "output");
    if (plotFile != juce::File())
        checkWritable (plotFile, "plot");

    // The instance belongs to this one file, because it is created for the input's own sample
    // rate, which may differ from one file to the next.
    auto instance = session.createInstance (input.sampleRate, options.blockSize);
    if (instance == nullptr)
        throw RenderFailure (ExitCode::plugin, "the plug-in would not start: " + session.getError());

    const int channels = input.samples.getNumChannels();
    // Without a side-chain file the key is still prepared as two channels, while renderThrough
    // gets a null key.
    const int keyChannels = keyed ? key.samples.getNumChannels() : 2;
    // This first preparation is for applySettings, which runs blocks through the instance while it
    // waits for changes to land.
    prepareForRender (*instance, channels, keyChannels, input.sampleRate, options.blockSize);
    waitForLatency (*instance);
    const auto settings = applySettings (*instance, { options.preset, options.presetFile, options.sets });

    // Prepared again so the render starts from rest, as a host starts playback.
    instance->releaseResources();
    prepareForRender (*instance, channels, keyChannels, input.sampleRate, options.blockSize);
    // Asked for again after the settings are in and the instance is prepared anew. The result of
    // the first wait is dropped; this one goes to tailFrames, the render and the summary.
    const int latency = waitForLatency (*instance);
    const int tail = tailFrames (*instance, latency, input.sampleRate);

    // Declared outside the scope below, so the audio outlives the progress bar, which is gone
    // before the summary is printed.
    juce::AudioBuffer<float> output;
    {
        // The bar is given the input's length in seconds: 96000 frames at 48000 Hz are 2.
        ProgressBar bar (inputFile.getFileName(), input.samples.getNumSamples() / input.sampleRate);
        output = renderThrough (*instance, input.samples, keyed ? &key.samples : nullptr, options.blockSize, latency, tail,
                                [&bar] (double share) { bar.update (share); });
    }
    instance->releaseResources();
    // The plug-in is let go before any file is written. What follows works on the rendered buffer
    // and on the settings, which hold plain text.
    instance.reset();

    writeWavReplacing (outputFile, output, input.sampleRate, options.bits);

    // The make-up gains come from the settings the plug-in reported, so that gain added on purpose
    // does not hide reduction in the trace.
    const auto trace = traceLevels (input.samples, output, input.sampleRate, makeupGains (settings, channels));
    if (plotFile != juce::File())
        writeLevelPlot (plotFile, trace, "Orvane Corlith: " + inputFile.getFileName(),
                        (settings.presetName.isNotEmpty() ? "preset \"" + settings.presetName + "\", " : juce::String()) +
                            juce::String (input.sampleRate, 0) + " Hz, " + (channels == 1 ? "mono" : "stereo") +
                            (options.sets.isEmpty() ? juce::String() : ", " + options.sets.joinIntoString (", ")));

    RenderFacts facts;
    facts.input = inputFile;
    facts.output = outputFile;
    facts.plot = plotFile;
    facts.sampleRate = input.sampleRate;
    facts.inputFrames = input.samples.getNumSamples();
    facts.blockSize = options.blockSize;
    facts.latency = latency;
    facts.tail = tail;
    facts.bits = options.bits;
    facts.sidechain = keyed;
    printSummary (std::cout, facts, settings, summarise (input.samples, output, trace));
}

// Creates the batch folders once, before the plug-in is loaded, then renders the inputs in the
// order given. A RenderFailure from one file leaves the loop, so the inputs after it are not
// rendered.
void renderAll (const RenderOptions& options)
{
    if (options.isBatch() && !options.outputDir.isDirectory() && !options.outputDir.createDirectory())
        throw RenderFailure (ExitCode::output, "cannot create the folder " + options.outputDir.getFullPathName());
    if (options.isBatch() && options.plot != juce::File() && !options.plot.isDirectory() && !options.plot.createDirectory())
        throw RenderFailure (ExitCode::output, "cannot create the plot folder " + options.plot.getFullPathName());

    // One session serves all the inputs. The instance made in renderOne is destroyed before that
    // call ends, so it never outlives the session.
    auto session = loadPlugin (options.plugin);
    for (int i = 0; i < options.inputs.size(); ++i)
    {
        if (i > 0)
            std::cout << "\n";
        // A relative path is taken from the working directory; an absolute one is used as it
        // stands.
        renderOne (*session, options, juce::File::getCurrentWorkingDirectory().getChildFile (options.inputs[i]));
    }
}

int run (const juce::StringArray& args)
{
    const auto options = parseCommandLine (args);
    // Help is answered before the JUCE runtime starts or a plug-in is looked for.
    if (options.help)
    {
        std::cout << usageText();
        return ExitCode::ok;
    }
    // The runtime outlives every plug-in instance and session: they are
    // gone when renderAll returns or throws.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    renderAll (options);
    return ExitCode::ok;
}
} // namespace

int main (int argc, char** argv)
{
    // Skips the program's own name and reads the rest as UTF-8, so that file and preset names with
    // accents survive.
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    try
    {
        return run (args);
    }
    catch (const RenderFailure& failure)
    {
        // Errors go to stderr, apart from the summaries on stdout, and the failure brings its own
        // exit code.
        std::cerr << "orvane-render: " << failure.what() << std::endl;
        return failure.exitCode;
    }
}
