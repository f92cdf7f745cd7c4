/*
 * Turns the argument list into a RenderOptions and works out where each input's results go. One
 * pass over the arguments sorts them into option values and positional names; only afterwards,
 * when it is known whether --out-dir was given, are the names read as either a list of inputs or
 * an IN and OUT pair. Mistakes leave through usageError as a RenderFailure, so a returned object
 * has passed the checks made here. outputFor and plotFor then apply the same single or batch
 * distinction to one input at a time.
 */
#include "tools/render/CommandLine.h"

#include "tools/render/RenderFailure.h"

#include <algorithm>

namespace
{
// getChildFile returns an absolute path unchanged, so both relative and absolute arguments work.
juce::File fileFromArgument (const juce::String& path) { return juce::File::getCurrentWorkingDirectory().getChildFile (path); }

[[noreturn]] void usageError (const juce::String& message)
{
    // Throwing here ends the parse at the first mistake; callers are written as if this never
    // returns.
    throw RenderFailure (ExitCode::usage, message + "\n(orvane-render --help lists the options)");
}

int integerOption (const juce::String& option, const juce::String& text, std::initializer_list<int> allowed, int lowest, int highest)
{
    const auto trimmed = text.trim();
    // Only digits count as a number, so "-5", "1.5" and "0x10" are refused instead of being read
    // in part.
    const bool isNumber = trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789");
    const int value = isNumber ? trimmed.getIntValue() : -1;
    // An empty list means that the range alone decides. With the list 16, 24, 32 a value of 20 is
    // inside the range but still refused.
    const bool inList = allowed.size() == 0 || std::find (allowed.begin(), allowed.end(), value) != allowed.end();
    if (!isNumber || !inList || value < lowest || value > highest)
        usageError (option + " " + text + ": expected " +
                    (allowed.size() > 0 ? juce::String ("16, 24 or 32")
                                        : "a whole number from " + juce::String (lowest) + " to " + juce::String (highest)));
    return value;
}
} // namespace

// The folders a VST3 host on Linux searches, in its order: the user's own
// install (scripts/install, the archive) before the system's (the package).
juce::File installedBundle()
{
    const auto userBundle = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Orvane Corlith.vst3");
    for (const auto& bundle :
         { userBundle, juce::File ("/usr/lib/vst3/Orvane Corlith.vst3"), juce::File ("/usr/local/lib/vst3/Orvane Corlith.vst3") })
        if (bundle.isDirectory())
            return bundle;
    // With no bundle found the user's path is still returned, so the result is never an empty
    // File.
    return userBundle;
}

juce::File RenderOptions::outputFor (const juce::File& input) const
{
    // Only the bare name is kept in a batch: takes/kick.aiff with --out-dir mixes gives
    // mixes/kick.wav.
    return isBatch() ? outputDir.getChildFile (input.getFileNameWithoutExtension() + ".wav") : output;
}

juce::File RenderOptions::plotFor (const juce::File& input) const
{
    // This test must come first, because a child of an empty File would no longer compare as
    // empty.
    if (plot == juce::File())
        return {};
    return isBatch() ? plot.getChildFile (input.getFileNameWithoutExtension() + ".png") : plot;
}

RenderOptions parseCommandLine (const juce::StringArray& args)
{
    RenderOptions options;
    // Set before the loop so that --plugin can override it.
    options.plugin = installedBundle();
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Taking a value moves i onto it, and the loop's own increment then steps past it. The
        // reference arg stays bound to the option, so messages still name it. The next argument is
        // taken whatever it looks like, even with a leading dash.
        const auto value = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
                usageError (arg + " needs a value");
            return args[++i];
        };

        // A repeated option replaces its earlier value, except --set, which collects them in the
        // order typed. A lone "-" is not treated as an option and ends up among the positional
        // names.
        if (arg == "-h" || arg == "--help")
            options.help = true;
        else if (arg == "--plugin")
            options.plugin = fileFromArgument (value());
        else if (arg == "--preset")
            options.preset = value();
        else if (arg == "--preset-file")
            options.presetFile = fileFromArgument (value());
        else if (arg == "--set")
            options.sets.add (value());
        else if (arg == "--sidechain")
            options.sidechain = fileFromArgument (value());
        else if (arg == "--block")
            options.blockSize = integerOption (arg, value(), {}, 1, 65536);
        else if (arg == "--bits")
            options.bits = integerOption (arg, value(), { 16, 24, 32 }, 16, 32);
        else if (arg == "--plot")
            options.plot = fileFromArgument (value());
        else if (arg == "--out-dir")
            options.outputDir = fileFromArgument (value());
        else if (arg.startsWith ("-") && arg.length() > 1)
            usageError ("unknown option " + arg);
        else
            positional.add (arg);
    }

    // Returns before the checks on combinations and file counts, so --help needs no IN or OUT. An
    // unknown option beside it has already thrown in the loop.
    if (options.help)
        return options;
    if (options.preset.isNotEmpty() && options.presetFile != juce::File())
        usageError ("--preset and --preset-file cannot be combined");

    if (options.isBatch())
    {
        if (positional.isEmpty())
            usageError ("--out-dir needs at least one input file");
        // Inputs stay as typed text in both modes, while output paths are resolved against the
        // working folder here.
        options.inputs = positional;
    }
    else
    {
        // Three names without --out-dir most likely mean several inputs, so the message points to
        // the batch form.
        if (positional.size() != 2)
            usageError (positional.size() < 2 ? "expected IN and OUT" : "more than one input needs --out-dir DIR");
        options.inputs.add (positional[0]);
        options.output = fileFromArgument (positional[1]);
    }
    return options;
}

juce::String usageText()
{
    // The defaults 512 and 32 repeat the initialisers in RenderOptions, and the bundle folders
    // repeat installedBundle, so a change there needs one here.
    return "usage: orvane-render IN OUT [options]\n"
           "       orvane-render IN... --out-dir DIR [options]\n"
           "\n"
           "Processes audio files through the Orvane Corlith VST3 plug-in, offline.\n"
           "Reads WAV, AIFF and FLAC (mono or stereo); writes WAV. The output lines up\n"
           "with the input sample for sample (the plug-in's latency is taken out) and\n"
           "keeps the tail.\n"
           "\n"
           "options:\n"
           "  --preset NAME          a factory or user preset (case does not matter)\n"
           "  --preset-file FILE     a preset file (.orvcor)\n"
           "  --set ID=VALUE         a parameter by id, to a value text as a host shows it\n"
           "                         (\"ratio_1=4:1\", \"compThr_2=-10 dBu\", \"limRec_1=a2\",\n"
           "                         \"limIn_1=In\") or to a choice index; may repeat;\n"
           "                         applied after the preset\n"
           "  --sidechain FILE       the key for the side-chain input (same sample rate)\n"
           "  --block N              frames per processing block (default 512)\n"
           "  --bits 16|24|32        output sample format (default 32: 32-bit float)\n"
           "  --plot FILE.png        input level, output level and gain reduction over\n"
           "                         time (with --out-dir: a folder, one IN-name.png each)\n"
           "  --out-dir DIR          a batch: every IN goes to DIR/IN-name.wav\n"
           "  --plugin PATH          another VST3 bundle (default: Orvane Corlith.vst3 in ~/.vst3,\n"
           "                         else /usr/lib/vst3, else /usr/local/lib/vst3)\n"
           "\n"
           "exit codes: 0 done, 2 bad option, preset or parameter value, 3 unreadable\n"
           "input or side-chain, 4 plug-in did not load, 5 output not writable.\n"
           "An existing OUT is replaced only by a complete render.\n";
}
