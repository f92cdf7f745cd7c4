// The host's own view of the parameters after the plug-in changes many of
// them at once: a program chosen the way generic hosts and validators choose
// one, by writing the host-visible "Program" parameter as an automation
// gesture, from the host's message thread and from a thread of its own,
// one at a time and in a burst; a project restored, also right after a
// program chosen from a host thread and before audio; and the preset bar's
// arrows clicked in the editor's real window. What the host shows,
// automates and saves must be what the plug-in holds, with no copying by hand.
#include "tests/support/FactoryRows.h"
#include "tools/hostcheck/Checks.h"
#include "tools/hostcheck/windowing/OpenEditor.h"
#include "tools/hostcheck/windowing/WindowSystem.h"
#include "tools/hosting/PluginSession.h"
#include "tools/hosting/ProjectState.h"

#include <algorithm>
#include <random>
#include <thread>

namespace
{
constexpr double checkRate = 48000.0;
constexpr int checkBlock = 512;

/** A fresh instance, prepared as a host prepares before playing, or null. */
std::unique_ptr<juce::AudioPluginInstance> preparedInstance (PluginSession& session)
{
    auto instance = session.createInstance (checkRate, checkBlock);
    if (instance != nullptr)
        PluginSession::prepare (*instance, checkRate, checkBlock);
    return instance;
}

/** A block the instance processes in place: as many channels as it has. */
juce::AudioBuffer<float> blockFor (const juce::AudioPluginInstance& instance)
{
    return { juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), checkBlock };
}

/** Runs a few blocks of silence and the message loop, as a host idles. */
void idle (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    for (int block = 0; block < 4; ++block)
    {
        buffer.clear();
        instance.processBlock (buffer, midi);
    }
    PluginSession::pumpMessages (40);
}

/** The row's values that the plug-in's saved state does not hold, as
    "id state=… row=…" lines. */
juce::StringArray offTheRow (juce::AudioPluginInstance& instance, const factoryrows::Row& row)
{
    juce::StringArray off;
    const auto state = ProjectState::pluginStateIn (ProjectState::projectOf (instance));
    if (state == nullptr)
        return { "no plug-in state in the project" };

    const auto expect = [&] (const juce::String& id, double value)
    {
        const auto* child = state->getChildByAttribute ("id", id);
        const double held = child != nullptr ? child->getDoubleAttribute ("value", -1.0) : -1.0;
        if (held != value)
            off.add (id + " state=" + juce::String (held) + " row=" + juce::String (value));
    };
    for (int c = 1; c <= 2; ++c)
    {
        for (size_t i = 0; i < std::size (factoryrows::bases); ++i)
            expect (juce::String (factoryrows::bases[i]) + "_" + juce::String (c), row.plainValues[i]);
        expect ("bypass_" + juce::String (c), 0.0);
    }
    expect ("stereo", row.plainValues[10]);
    if (state->getStringAttribute ("presetName") != row.name)
        off.add ("presetName " + state->getStringAttribute ("presetName"));
    return off;
}

/** Parameters whose host value differs from the plug-in's saved value, as
    "name host=… plug-in=…" lines. The plug-in's values are plain indices;
    the host's are normalised over the same steps. */
juce::StringArray staleValues (juce::AudioPluginInstance& instance)
{
    juce::StringArray stale;
    const auto state = ProjectState::pluginStateIn (ProjectState::projectOf (instance));
    if (state == nullptr)
        return { "no plug-in state in the project" };

    // Every parameter the plug-in saves, found on the host's side by the id
    // the plug-in gives it.
    int compared = 0;
    for (auto* child : state->getChildWithTagNameIterator ("PARAM"))
    {
        auto* parameter = PluginSession::findParameterById (instance, child->getStringAttribute ("id"));
        if (parameter == nullptr)
        {
            stale.add (child->getStringAttribute ("id") + " has no host parameter");
            continue;
        }
        ++compared;
        const int steps = parameter->getNumSteps();
        const double expected = child->getDoubleAttribute ("value") / (double) juce::jmax (1, steps - 1);
        if (std::abs (parameter->getValue() - expected) > 1.0e-4)
            stale.add (parameter->getName (40) + " host=" + juce::String (parameter->getValue(), 4) +
                       " plug-in=" + juce::String (expected, 4));
    }
    if (compared != 25)
        stale.add ("compared " + juce::String (compared) + " parameters, not 25");
    return stale;
}

int shownProgram (juce::AudioPluginInstance& instance, juce::AudioProcessorParameter& program)
{
    return juce::roundToInt (program.getValue() * (float) (instance.getNumPrograms() - 1));
}

/** Writes the host's Program parameter as an automation gesture. */
void writeProgram (juce::AudioPluginInstance& instance, juce::AudioProcessorParameter& program, int index)
{
    program.beginChangeGesture();
    program.setValueNotifyingHost ((float) index / (float) (instance.getNumPrograms() - 1));
    program.endChangeGesture();
}

/** Idles until the host shows the plug-in's values and the plug-in holds
    the row, or ten idle turns have passed. What is still stale, then. */
juce::StringArray settle (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer, int row)
{
    // Idle turns until the host's view agrees, for as long as a slow
    // (emulated) machine may need to deliver the plug-in's updates.
    juce::StringArray stale;
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    do
    {
        idle (instance, buffer);
        stale = staleValues (instance);
        if (stale.isEmpty() && (row < 0 || offTheRow (instance, factoryrows::rows[row]).isEmpty()))
            break;
    } while (juce::Time::getMillisecondCounter() < deadline);
    return stale;
}

void checkProgramParameterReachesTheHost (PluginSession& session, Report& report)
{
    auto instance = preparedInstance (session);
    if (instance == nullptr)
        return;
    auto* program = PluginSession::findParameter (*instance, "Program");
    if (!report.check (program != nullptr, "the host lists a Program parameter"))
        return;

    auto buffer = blockFor (*instance);

    // Every program once, in a shuffled order, then back to Init.
    std::vector<int> order ((size_t) instance->getNumPrograms());
    std::iota (order.begin(), order.end(), 0);
    std::shuffle (order.begin() + 1, order.end(), std::minstd_rand (2024));
    std::rotate (order.begin(), order.begin() + 1, order.end());

    int staleTotal = 0, offRow = 0, programsOff = 0;
    for (int index : order)
    {
        // Generic hosts write it from their message thread, validators often
        // from a thread of their own: every other program goes each way.
        const auto write = [&] { writeProgram (*instance, *program, index); };
        if (index % 2 == 0)
            write();
        else
            std::thread (write).join();

        // The plug-in may answer on its next message-loop turn; give it a
        // few idle turns, then take what the host shows.
        const auto stale = settle (*instance, buffer, index);
        if (const int shown = shownProgram (*instance, *program); shown != index)
        {
            report.info ("  program " + juce::String (index) + ": the host's Program parameter shows " + juce::String (shown));
            ++programsOff;
        }
        const auto off = offTheRow (*instance, factoryrows::rows[index]);
        if (!off.isEmpty())
            report.info ("  program " + juce::String (index) + ": the plug-in holds " + off.joinIntoString (", "));
        offRow += off.size();
        if (!stale.isEmpty())
            report.info ("  program " + juce::String (index) + ": " + juce::String (stale.size()) + " stale, e.g. " + stale[0]);
        staleTotal += stale.size();
    }
    report.equal (offRow, 0, "the plug-in takes every program the host writes to its Program parameter");
    // A program the plug-in applies inside the host's own call (a set from
    // the host's thread) must still reach what the host shows, saves and
    // automates: all 25 values and the program itself.
    report.info ("after the " + juce::String ((int) order.size()) + " programs: " + juce::String (staleTotal) + " stale host values, " +
                 juce::String (programsOff) + " programs not shown");
    report.equal (staleTotal, 0, "after every program, the host's view holds the plug-in's values (stale host values)");
    report.equal (programsOff, 0, "after every program, the host's Program parameter shows it");

    // Programs in a burst, from both threads with no idle turn between them:
    // nothing the host heard of an earlier one may come back and undo part
    // of the last.
    const int burst[] = { 7, 22, 3, 30, 14, 9, 26, 1, 18, 12 };
    for (size_t i = 0; i < std::size (burst); ++i)
    {
        const auto write = [&, i] { writeProgram (*instance, *program, burst[i]); };
        if (i % 2 == 0)
            write();
        else
            std::thread (write).join();
    }
    const int last = burst[std::size (burst) - 1];
    const auto stale = settle (*instance, buffer, last);
    const auto off = offTheRow (*instance, factoryrows::rows[last]);
    report.check (off.isEmpty(), "after ten programs in a burst the plug-in holds the last one whole", off.joinIntoString (", "));
    report.check (stale.isEmpty() && shownProgram (*instance, *program) == last, "and the host shows it, values and program",
                  stale.joinIntoString (", "));

    // A project saved at one program, restored into a fresh instance.
    const auto project = ProjectState::projectOf (*instance);
    auto restored = preparedInstance (session);
    if (restored == nullptr)
        return;
    restored->setStateInformation (project.getData(), (int) project.getSize());
    auto* restoredProgram = PluginSession::findParameter (*restored, "Program");
    const auto restoredStale = settle (*restored, buffer, last);
    report.check (restoredStale.isEmpty() && restoredProgram != nullptr && shownProgram (*restored, *restoredProgram) == last,
                  "a restored project shows its values and program in the host", restoredStale.joinIntoString (", "));
}

/** A project restored right after a program chosen from a host thread (as
    validators do between their state checks), then audio: the first blocks
    after the restore must not hand the host the program's values, which it
    would give back to the plug-in's controller over the restored ones. */
void checkRestoreAfterProgramHoldsThroughProcessing (PluginSession& session, Report& report)
{
    auto instance = preparedInstance (session);
    if (instance == nullptr)
        return;
    auto* program = PluginSession::findParameter (*instance, "Program");
    if (!report.check (program != nullptr, "the host lists a Program parameter"))
        return;
    auto buffer = blockFor (*instance);

    // The project is saved at one program; the other differs in most values.
    constexpr int saved = 21, chosen = 8;
    writeProgram (*instance, *program, saved);
    settle (*instance, buffer, saved);
    const auto project = ProjectState::projectOf (*instance);

    // The chosen program reaches the plug-in either on the host's next idle
    // turn or inside the restore itself (the host delivers what it holds
    // before it restores). Each case starts from the project, settled.
    for (const bool idleBeforeRestore : { true, false })
    {
        instance->setStateInformation (project.getData(), (int) project.getSize());
        settle (*instance, buffer, saved);
        std::thread ([&] { writeProgram (*instance, *program, chosen); }).join();
        if (idleBeforeRestore)
            PluginSession::pumpMessages (100);
        instance->setStateInformation (project.getData(), (int) project.getSize());
        for (int turn = 0; turn < 3; ++turn)
            idle (*instance, buffer);

        const juce::String when = idleBeforeRestore ? "loaded before the restore" : "loaded inside the restore";
        const auto off = offTheRow (*instance, factoryrows::rows[saved]);
        const auto stale = staleValues (*instance);
        report.check (off.isEmpty(), "a program " + when + ", then audio: the plug-in holds the restored project",
                      off.joinIntoString (", "));
        const bool shown = stale.isEmpty() && shownProgram (*instance, *program) == saved;
        report.check (shown, "and the host shows it, values and program",
                      shown ? juce::String()
                            : "shows program " + juce::String (shownProgram (*instance, *program)) + "; " + stale.joinIntoString (", "));
    }
}

/** The screen point showing point (x, y) of the preset bar, whose 1920
    units span the editor's width. */
juce::Point<int> barPointOnScreen (juce::AudioProcessorEditor& editor, float x, float y)
{
    const float s = (float) editor.getWidth() / 1920.0f;
    return editor.getScreenPosition() + juce::Point<int> (juce::roundToInt (s * x), juce::roundToInt (s * y));
}

void checkBarLoadsReachTheHost (PluginSession& session, Report& report)
{
    if (!report.check (missingWindowSystem().isEmpty(), "a display to open the editor on", missingWindowSystem()))
        return;
    auto instance = preparedInstance (session);
    if (instance == nullptr)
        return;
    auto* program = PluginSession::findParameter (*instance, "Program");
    OpenEditor editor (*instance);
    if (!report.check (program != nullptr && editor.isOpen(), "the editor is open and the host lists a Program parameter"))
        return;
    auto buffer = blockFor (*instance);

    // The arrows' centres in bar units; with no user presets the list is the
    // 31 factory rows, and "previous" from Init wraps to the last.
    struct Click
    {
        const char* what;
        float x;
        int program;
    };
    const Click clicks[] = {
        { "next", 1190.0f, 1 }, { "next", 1190.0f, 2 }, { "previous", 730.0f, 1 }, { "previous", 730.0f, 0 }, { "previous", 730.0f, 30 }
    };
    for (const auto& click : clicks)
    {
        const bool sent = clickScreenAt (barPointOnScreen (*editor.operator->(), click.x, 27.0f));
        PluginSession::waitFor ([&] { return shownProgram (*instance, *program) == click.program; }, 10000);
        const auto stale = settle (*instance, buffer, click.program);
        const bool shown = sent && stale.isEmpty() && shownProgram (*instance, *program) == click.program;
        report.check (shown,
                      juce::String ("the bar's ") + click.what + " arrow: the host shows program " + juce::String (click.program) +
                          " and its values",
                      shown ? juce::String()
                            : "shows program " + juce::String (shownProgram (*instance, *program)) + "; " + stale.joinIntoString (", "));
    }
}

RegisterChecks programParameter ("8 program parameter and the host's view", checkProgramParameterReachesTheHost);
RegisterChecks restoreAfterProgram ("8 program parameter, then a restore and audio", checkRestoreAfterProgramHoldsThroughProcessing);
RegisterChecks barLoads ("8 program parameter after the preset bar's arrows", checkBarLoadsReachTheHost);
} // namespace
