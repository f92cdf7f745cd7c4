// Programs and saved state as a host sees them: the factory program names,
// a program chosen by the host, and a project saved from one instance and
// opened in another.
#include "tools/hostcheck/Checks.h"
#include "tools/hosting/ProjectState.h"

#include <cstdlib>

namespace
{
using ProjectState::pluginStateIn;
using ProjectState::projectOf;
using ProjectState::projectWith;

const char* const programNames[] = { "Init",
                                     "Mix Bus Glue",
                                     "Mix Bus Gentle",
                                     "Mix Bus Punch",
                                     "Mix Bus Tape Glue",
                                     "Transparent Leveller",
                                     "Drum Bus Glue",
                                     "Drum Bus Smash",
                                     "Room Mics Crush",
                                     "Kick Control",
                                     "Snare Crack",
                                     "Parallel Crush",
                                     "Bass DI Even",
                                     "Bass Amp Thick",
                                     "Lead Vocal Smooth",
                                     "Vocal Forward",
                                     "Backing Vocals Tuck",
                                     "Broadcast Voice",
                                     "Podcast Level",
                                     "Acoustic Guitar Even",
                                     "Electric Guitar Sustain",
                                     "Piano Gentle",
                                     "Strings Swell",
                                     "Synth Pad Glue",
                                     "Brass Tame",
                                     "Mastering Limit",
                                     "Loud Master",
                                     "Peak Limiter Only",
                                     "Brickwall Safety",
                                     "Dual Mono Tracks",
                                     "Side-Chain Pump" };

#if JUCE_WINDOWS
// Windows keeps application data where the system says, not where an
// environment variable points; the checks here never list the user presets.
struct TemporaryConfigFolder
{
    TemporaryConfigFolder() {}
};
#else
/** Points the user's configuration folder somewhere empty while the checks
    run, so no instance lists the real user's presets. */
class TemporaryConfigFolder
{
public:
    TemporaryConfigFolder()
    {
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
        {
            previous = old;
            hadPrevious = true;
        }
        folder.createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~TemporaryConfigFolder()
    {
        if (hadPrevious)
            setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
        folder.deleteRecursively();
    }

private:
    juce::File folder = juce::File::createTempFile ("orvane-hostcheck-config");
    juce::String previous;
    bool hadPrevious = false;
};
#endif

juce::String textOf (juce::AudioPluginInstance& instance, const juce::String& name)
{
    if (auto* p = PluginSession::findParameter (instance, name))
        return p->getCurrentValueAsText();
    return "(missing " + name + ")";
}

// On Linux the plug-in runs its own message thread, so changes it makes
// itself (a program, a restore, the gang) reach this host only through
// audio processing; the host's own parameter view can lag. The project data
// the host saves is what counts, so the checks read the plug-in's values
// from there: the VST3 component state is the plug-in's own state block.

/** A parameter's plain value in a plug-in state, or -1 when absent. */
double valueIn (const juce::XmlElement& state, const juce::String& id)
{
    if (auto* child = state.getChildByAttribute ("id", id))
        return child->getDoubleAttribute ("value", -1.0);
    return -1.0;
}

/** Every parameter as "id=value", in document order. */
juce::String valuesIn (const juce::XmlElement& state)
{
    juce::StringArray values;
    for (auto* child : state.getChildWithTagNameIterator ("PARAM"))
        values.add (child->getStringAttribute ("id") + "=" + juce::String (child->getDoubleAttribute ("value"), 1));
    values.sort (false);
    return values.joinIntoString (" ");
}

void checkProgramNames (PluginSession& session, Report& report)
{
    auto instance = session.createInstance();
    if (!report.check (instance != nullptr, "an instance for the program checks", session.getError()))
        return;

    juce::StringArray seen, expected (programNames, (int) std::size (programNames));
    for (int i = 0; i < instance->getNumPrograms(); ++i)
        seen.add (instance->getProgramName (i));
    report.equal (seen.joinIntoString ("|"), expected.joinIntoString ("|"), "the 31 program names in order");
    report.equal (instance->getCurrentProgram(), 0, "a fresh instance reports program 0");
}

void checkProgramSelection (PluginSession& session, Report& report)
{
    auto instance = session.createInstance();
    if (instance == nullptr)
        return;

    // Power off, external on and one channel bypassed first: a program
    // clears the bypass but touches neither of the other two.
    for (auto [name, value] : { std::pair<const char*, float>{ "Power", 0.0f }, { "External Control", 1.0f }, { "Bypass 2", 1.0f } })
        if (auto* p = PluginSession::findParameter (*instance, name))
            p->setValueNotifyingHost (value);
    PluginSession::pumpMessages (100);

    instance->setCurrentProgram (7); // "Drum Bus Smash"
    PluginSession::waitFor ([&] { return instance->getCurrentProgram() == 7; });
    report.equal (instance->getCurrentProgram(), 7, "the host reads back the program it chose");

    const auto state = pluginStateIn (projectOf (*instance));
    if (!report.check (state != nullptr, "the project holds the plug-in's state"))
        return;

    // Row 7 as choice indices: -16 dBu, 6:1, 100 ms, 10 dB, in, fast, +12 dBu, 50 ms, in, fast, not bypassed.
    const std::pair<const char*, double> row[] = { { "compThr", 2 }, { "ratio", 4 },    { "compRec", 0 }, { "gain", 5 },
                                                   { "compIn", 1 },  { "compFast", 1 }, { "limThr", 8 },  { "limRec", 0 },
                                                   { "limIn", 1 },   { "limFast", 1 },  { "bypass", 0 } };
    int wrong = 0;
    for (int c = 1; c <= 2; ++c)
        for (auto [base, expected] : row)
        {
            const auto id = juce::String (base) + "_" + juce::String (c);
            if (valueIn (*state, id) != expected)
            {
                ++wrong;
                report.info ("  " + id + " is " + juce::String (valueIn (*state, id)) + ", expected " + juce::String (expected));
            }
        }
    report.equal (wrong, 0, "program 7 puts Drum Bus Smash on both channels and clears bypass");
    report.equal (valueIn (*state, "stereo"), 1.0, "program 7 links the channels");
    report.equal (valueIn (*state, "power"), 0.0, "a program leaves Power alone");
    report.equal (valueIn (*state, "external"), 1.0, "a program leaves External Control alone");
    report.equal (state->getStringAttribute ("presetName"), juce::String ("Drum Bus Smash"), "the project names the program");
}

void checkStateAcrossInstances (PluginSession& session, Report& report)
{
    auto first = session.createInstance();
    auto second = session.createInstance();
    if (first == nullptr || second == nullptr)
        return;

    // "Dual Mono Tracks" switches the link off; then channel 1's gain and
    // channel 2's limiter recovery change on their own, and the power goes off.
    first->setCurrentProgram (29);
    PluginSession::waitFor ([&] { return first->getCurrentProgram() == 29; });
    for (auto [name, value] : { std::pair<const char*, float>{ "Compress Gain 1", 0.9f }, { "Limit Recovery 2", 1.0f }, { "Power", 0.0f } })
        if (auto* p = PluginSession::findParameter (*first, name))
            p->setValueNotifyingHost (value);
    PluginSession::pumpMessages (100);

    const auto project = projectOf (*first);
    auto saved = pluginStateIn (project);
    if (!report.check (saved != nullptr, "the first instance's project holds its state"))
        return;
    report.equal (valuesIn (*saved).contains ("gain_1=9.0") && valuesIn (*saved).contains ("gain_2=2.0") &&
                      valuesIn (*saved).contains ("limRec_2=5.0") && valuesIn (*saved).contains ("power=0.0") &&
                      valuesIn (*saved).contains ("stereo=0.0"),
                  true, "the project holds the program and the changes: " + valuesIn (*saved));

    // Into a second instance, first as saved, then with the link switched on
    // in the project: a linked project whose channels differ.
    for (const bool linked : { false, true })
    {
        saved->getChildByAttribute ("id", "stereo")->setAttribute ("value", linked ? 1.0 : 0.0);
        const auto block = projectWith (project, *saved);
        second->setStateInformation (block.getData(), (int) block.getSize());
        PluginSession::pumpMessages (100);
        juce::Thread::sleep (300); // the plug-in's gang ticks every 33 ms on its own thread
        PluginSession::pumpMessages (100);

        const auto restored = pluginStateIn (projectOf (*second));
        if (!report.check (restored != nullptr, "the second instance's project holds its state"))
            return;
        const juce::String what = linked ? " (link on)" : " (link off)";
        report.equal (valuesIn (*restored), valuesIn (*saved), "every parameter survives the trip into a second instance" + what);
        report.equal (restored->getStringAttribute ("presetName"), juce::String ("Dual Mono Tracks"), "the preset name comes along" + what);
        report.equal (textOf (*second, "Compress Gain 1") + " / " + textOf (*second, "Compress Gain 2"), juce::String ("18 dB / 4 dB"),
                      "the host sees both channels' own gains" + what);
    }
    report.equal (valueIn (*pluginStateIn (projectOf (*second)), "gain_2"), 2.0,
                  "the link did not copy channel 1 onto channel 2 after the restore");
}

void checkPresetsAndState (PluginSession& session, Report& report)
{
    TemporaryConfigFolder config;
    checkProgramNames (session, report);
    checkProgramSelection (session, report);
    checkStateAcrossInstances (session, report);
}

RegisterChecks presetsAndState ("7 programs and saved state", checkPresetsAndState);
} // namespace
