// Every way a render can fail says why, exits with its own code and leaves
// an existing OUT exactly as it was, with no temporary file beside it.
#include "tests/render/RenderRig.h"
#include "tools/hosting/ModuleFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace rendertest;

// One failing command line and what it must produce. input and output have defaults, so a row
// names them only when the path itself is the cause. message need only occur somewhere in the
// output.
struct Failure
{
    const char* what;
    /** Prepares the work folder and returns the arguments after IN OUT. */
    std::function<juce::StringArray (RenderRig&)> arrange;
    int exitCode;
    const char* message;
    const char* input = "in.wav";
    const char* output = "out.wav";
};

/** Test names in CTest say what the case is. */
void PrintTo (const Failure& c, std::ostream* out) { *out << c.what; }

class RenderErrors : public testing::TestWithParam<Failure>
{
};

TEST_P (RenderErrors, SayWhyAndLeaveOutAlone)
{
    const auto& f = GetParam();
    RenderRig rig;
    rig.writeWav (rig.file ("in.wav"), drums (48000.0, 0.5, 2), 48000.0);
    // Plain text rather than audio, so any render written to out.wav, even a partial one, changes
    // what is read back at the end.
    const juce::String previous = "the previous render, which must survive";
    rig.file ("out.wav").replaceWithText (previous);
    // Runs before the folder is listed, so that files a case creates for itself count as already
    // there and only what the render leaves behind shows as a difference.
    auto args = f.arrange (rig);
    const auto before = rig.filesInWork();

    // Both inserts go to position 0, so OUT goes in first and IN then pushes it to second place: {
    // "--bits", "20" } becomes IN, OUT, --bits, 20.
    args.insert (0, rig.file (f.output).getFullPathName());
    args.insert (0, rig.file (f.input).getFullPathName());
    const auto run = rig.render (args);

    EXPECT_EQ (run.exitCode, f.exitCode) << run.output;
    EXPECT_TRUE (run.output.startsWith ("orvane-render: ")) << run.output;
    EXPECT_NE (run.output.indexOf (f.message), -1) << run.output;
    // Checks out.wav by its fixed name, not f.output, so it must also survive when the case points
    // OUT somewhere else.
    EXPECT_EQ (rig.file ("out.wav").loadFileAsString(), previous);
    EXPECT_EQ (rig.filesInWork().joinIntoString (" "), before.joinIntoString (" ")) << "no temporary or partial file left";
}

// For rows where the input or output path alone causes the failure and no option is needed.
juce::StringArray nothing (RenderRig&) { return {}; }

// The exit codes group the causes: 2 for a bad value on the command line, 3 for an input,
// side-chain or preset file that cannot be used, 4 for the plug-in, 5 for an output that cannot be
// written. A new row should take the code of its group.
INSTANTIATE_TEST_SUITE_P (
    Failures, RenderErrors,
    testing::Values (Failure{ "missing input", nothing, 3, "no such file", "missing.wav" },
                     Failure{ "unreadable format",
                              [] (RenderRig& rig)
                              {
                                  // The file exists and has an audio extension, so this gets past
                                  // the "no such file" case and fails on the content.
                                  rig.file ("notes.wav").replaceWithText ("not audio at all, only text with a .wav name");
                                  return juce::StringArray();
                              },
                              3, "not a WAV, AIFF or FLAC file", "notes.wav" },
                     Failure{ "side-chain at another rate",
                              [] (RenderRig& rig)
                              {
                                  // The key file is readable in itself; only its rate conflicts
                                  // with the 48000 Hz in.wav that the test body writes. The
                                  // message must quote both rates.
                                  rig.writeWav (rig.file ("key.wav"), drums (44100.0, 0.5, 2), 44100.0);
                                  return juce::StringArray{ "--sidechain", rig.file ("key.wav").getFullPathName() };
                              },
                              3, "at 44100 Hz, the input at 48000 Hz; they must match" },
                     Failure{ "missing side-chain",
                              [] (RenderRig& rig) {
                                  return juce::StringArray{ "--sidechain", rig.file ("nokey.wav").getFullPathName() };
                              },
                              3, "cannot read the side-chain" },
                     Failure{ "no plug-in at the path",
                              [] (RenderRig& rig) {
                                  return juce::StringArray{ "--plugin", rig.file ("Nothing.vst3").getFullPathName() };
                              },
                              4, "no plug-in at" },
                     Failure{ "a bundle that does not load",
                              [] (RenderRig& rig)
                              {
                                  // Lays out a VST3 bundle the way a Linux host expects it, with
                                  // the module at Contents/<module folder>/Broken.so under the
                                  // bundle's own base name. The path therefore exists and the
                                  // failure has to come from loading the module, not from the "no
                                  // plug-in at" check.
                                  const auto bundle = rig.home.root().getChildFile ("Broken.vst3");
                                  const auto folder = bundle.getChildFile ("Contents/" + linuxModuleFolder());
                                  folder.createDirectory();
                                  folder.getChildFile ("Broken.so").replaceWithText ("not a shared object");
                                  return juce::StringArray{ "--plugin", bundle.getFullPathName() };
                              },
                              4, "does not load" },
                     Failure{ "OUT in a folder that does not exist", nothing, 5, "missing-folder does not exist", "in.wav",
                              "missing-folder/out.wav" },
                     Failure{ "plot not writable",
                              [] (RenderRig& rig) {
                                  // Only the plot path is bad here; the audio could be rendered.
                                  // As out.wav must still hold its old text, a failed plot must
                                  // not leave a new OUT behind.
                                  return juce::StringArray{ "--plot", rig.file ("missing-folder/plot.png").getFullPathName() };
                              },
                              5, "cannot write the plot" },
                     Failure{ "unknown preset",
                              [] (RenderRig&) {
                                  // One letter short of a real preset name, so that the message
                                  // has a near match to suggest.
                                  return juce::StringArray{ "--preset", "drum bus smsh" };
                              },
                              2, "no preset called \"drum bus smsh\"; the closest are \"Drum Bus Smash\"" },
                     Failure{ "unknown parameter id",
                              [] (RenderRig&) {
                                  // Channel suffixes stop at _2, so the id is well formed but
                                  // unknown.
                                  return juce::StringArray{ "--set", "ratio_3=4:1" };
                              },
                              2, "no parameter \"ratio_3\"; the ids are " },
                     Failure{ "value the control does not have",
                              [] (RenderRig&) {
                                  // Lies between the choices 4:1 and 6:1: a text that is not on
                                  // the list is refused, not rounded to a neighbour. The five
                                  // choices give the index range 0 to 4 in the message.
                                  return juce::StringArray{ "--set", "ratio_1=5:1" };
                              },
                              2, "Compress Ratio 1 takes \"1.5:1\", \"2:1\", \"3:1\", \"4:1\", \"6:1\" or an index from 0 to 4" },
                     Failure{ "index out of range",
                              [] (RenderRig&) {
                                  // A switch has two choices, so 2 is the first index past the
                                  // end; it must be refused, not clamped to "In".
                                  return juce::StringArray{ "--set", "limIn_1=2" };
                              },
                              2, "Limit In 1 takes \"Out\", \"In\" or an index from 0 to 1" },
                     Failure{ "bad option",
                              [] (RenderRig&) {
                                  return juce::StringArray{ "--bits", "20" };
                              },
                              2, "--bits 20: expected 16, 24 or 32" },
                     Failure{ "damaged preset file",
                              [] (RenderRig& rig)
                              {
                                  // The XML is well formed and the id exists, so only the value is
                                  // wrong: ratio_1 has indices 0 to 4 and 17 is outside. The code
                                  // is 3, not the 2 that a bad --set gives, because the value came
                                  // from a file.
                                  rig.file ("bad.orvcor")
                                      .replaceWithText (
                                          "<OrvaneCorlithPreset name=\"x\"><PARAM id=\"ratio_1\" value=\"17\"/></OrvaneCorlithPreset>");
                                  return juce::StringArray{ "--preset-file", rig.file ("bad.orvcor").getFullPathName() };
                              },
                              3, "the plug-in did not take ratio_1=17" },
                     Failure{ "preset file nested deeper than any preset",
                              [] (RenderRig& rig)
                              {
                                  // JUCE's parser recurses once per level: 200 000 levels overflow the stack.
                                  juce::String text ("<OrvaneCorlithPreset name=\"x\">");
                                  // The tags are never closed, as the depth alone is the point.
                                  // The file has to be turned down before it reaches the recursive
                                  // parser, because a crash would yield neither exit code 3 nor
                                  // the message.
                                  for (int level = 0; level < 200000; ++level)
                                      text << "<a>";
                                  rig.file ("deep.orvcor").replaceWithText (text);
                                  return juce::StringArray{ "--preset-file", rig.file ("deep.orvcor").getFullPathName() };
                              },
                              3, "not an Orvane Corlith preset" }),
    [] (const testing::TestParamInfo<Failure>& info)
    {
        // GoogleTest accepts only letters, digits and underscores in these names. Spaces, hyphens
        // and apostrophes become underscores one for one and other characters are dropped, digits
        // included: "side-chain at another rate" becomes "side_chain_at_another_rate". Names must
        // stay unique after this, so two rows may not differ only in dropped characters.
        auto name = juce::String (info.param.what)
                        .replaceCharacters (" -'", "___")
                        .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_");
        return name.toStdString();
    });

TEST (RenderOutput, OutIsAFolder)
{
    RenderRig rig;
    rig.writeWav (rig.file ("in.wav"), drums (48000.0, 0.2, 1), 48000.0);
    // Takes the OUT name with a folder, which has to be reported as an output error and left in
    // place, not removed to make room for the file.
    rig.file ("out.wav").createDirectory();
    const auto run = rig.render ({ rig.file ("in.wav").getFullPathName(), rig.file ("out.wav").getFullPathName() });
    EXPECT_EQ (run.exitCode, 5) << run.output;
    EXPECT_NE (run.output.indexOf ("it is a folder"), -1) << run.output;
    EXPECT_TRUE (rig.file ("out.wav").isDirectory());
}

TEST (RenderOutput, ReplacesAnExistingOutWhole)
{
    RenderRig rig;
    const auto input = drums (48000.0, 0.5, 2);
    rig.writeWav (rig.file ("in.wav"), input, 48000.0);
    rig.file ("out.wav").replaceWithText ("an older render");
    const auto run = rig.render ({ rig.file ("in.wav").getFullPathName(), rig.file ("out.wav").getFullPathName(), "--bits", "24" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto rendered = rig.read (rig.file ("out.wav"));
    EXPECT_EQ (rendered.samples.getNumChannels(), 2);
    // The render is longer than its input because of the tail, and reading it back shows that the
    // old text was replaced by a complete audio file.
    EXPECT_GT (rendered.samples.getNumSamples(), input.getNumSamples());
    // The exact listing also rules out a leftover temporary file next to the new render.
    EXPECT_EQ (rig.filesInWork().joinIntoString (" "), "in.wav out.wav");
}
// Varies one condition at a time: a long and a short file on a terminal, then the long file
// through a pipe. The 6 s and 4 s inputs lie on either side of the length from which the bar is
// shown, so a change to that limit may need new lengths here.
TEST (RenderOutput, ProgressBarOnlyOnATerminalForLongFiles)
{
    RenderRig rig;
    rig.writeWav (rig.file ("long.wav"), drums (48000.0, 6.0, 2), 48000.0);
    rig.writeWav (rig.file ("short.wav"), drums (48000.0, 4.0, 2), 48000.0);
    // All three runs share one out.wav, so the second and third also replace an existing render.
    const auto args = [&] (const char* in) {
        return juce::StringArray{ rig.file (in).getFullPathName(), rig.file ("out.wav").getFullPathName() };
    };

    const auto longOnTerminal = rig.renderOnTerminal (args ("long.wav"));
    ASSERT_EQ (longOnTerminal.exitCode, 0) << longOnTerminal.output;
    // Looks for the finished bar, so the progress must reach 100% and not stop at the last partial
    // update.
    EXPECT_NE (longOnTerminal.output.indexOf ("long.wav [########################################] 100%"), -1) << longOnTerminal.output;

    const auto shortOnTerminal = rig.renderOnTerminal (args ("short.wav"));
    ASSERT_EQ (shortOnTerminal.exitCode, 0) << shortOnTerminal.output;
    EXPECT_FALSE (shortOnTerminal.output.contains ("%")) << shortOnTerminal.output;

    const auto longToAPipe = rig.render (args ("long.wav"));
    ASSERT_EQ (longToAPipe.exitCode, 0) << longToAPipe.output;
    // The carriage return is checked as well as the percent sign, because redrawing a line in
    // place would clutter a log even without a bar.
    EXPECT_FALSE (longToAPipe.output.contains ("%") || longToAPipe.output.containsChar ('\r')) << longToAPipe.output;
}
} // namespace
