/*
 * Turns a settings request into changes to the plug-in's saved state and reports what the plug-in
 * then holds. applySettings looks a preset name up among the factory programs first and the user
 * folder second, and a factory preset is selected through the program list. Values from a preset
 * document, then the single assignments, are written into one state XML, which is restored through
 * the host project and compared with a fresh read. Requests that cannot be met end in a
 * RenderFailure.
 */
#include "tools/render/PluginSettings.h"

#include "presets/reading/XmlReading.h"
#include "tools/hosting/PluginSession.h"
#include "tools/hosting/ProjectState.h"
#include "tools/render/RenderFailure.h"

#include <algorithm>
#include <memory>

namespace
{
constexpr const char* presetRootTag = "OrvaneCorlithPreset";

/** A few blocks of silence and the message loop, as a host idles: what the
    plug-in changes asynchronously (a program's values) lands meanwhile. */
void idle (juce::AudioPluginInstance& instance)
{
    // One buffer serves as both input and output of processBlock, so it needs the larger of the
    // two channel counts.
    const int channels = std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, std::max (1, instance.getBlockSize()));
    juce::MidiBuffer midi;
    for (int block = 0; block < 4; ++block)
    {
        // Cleared for each block, since processBlock leaves its output in the same buffer and that
        // would be fed back in.
        buffer.clear();
        instance.processBlock (buffer, midi);
    }
    PluginSession::pumpMessages (20);
}

// Reads the state afresh on each call and throws instead of returning null, so callers dereference
// the result directly.
std::unique_ptr<juce::XmlElement> stateOf (juce::AudioPluginInstance& instance)
{
    auto state = ProjectState::pluginStateIn (ProjectState::projectOf (instance));
    if (state == nullptr)
        throw RenderFailure (ExitCode::plugin, "the plug-in's saved state cannot be read: is this Orvane Corlith?");
    return state;
}

juce::StringArray parameterIds (const juce::XmlElement& state)
{
    juce::StringArray ids;
    for (auto* child : state.getChildWithTagNameIterator ("PARAM"))
        ids.add (child->getStringAttribute ("id"));
    return ids;
}

/** Edit distance, case ignored: how far a typed name is from a real one. */
int distance (const juce::String& a, const juce::String& b)
{
    const auto s = a.toLowerCase(), t = b.toLowerCase();
    // One row of the edit-distance table is enough: row[j] is the cost of turning the part of s
    // read so far into the first j characters of t. It starts as 0, 1, 2 and so on, the insertions
    // needed from an empty s.
    std::vector<int> row ((size_t) t.length() + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = (int) j;
    for (int i = 1; i <= s.length(); ++i)
    {
        // Keeps the previous row's value at j - 1, which the inner loop has already overwritten by
        // the time it is needed.
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= t.length(); ++j)
        {
            const int above = row[(size_t) j];
            // The cheapest of dropping a character, inserting one, or replacing one, which is free
            // when they match. "ratio" against "ratios" comes to 1.
            row[(size_t) j] = std::min ({ above + 1, row[(size_t) j - 1] + 1, diagonal + (s[i - 1] == t[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    return row.back();
}

juce::String closestNames (const juce::String& typed, const juce::StringArray& names)
{
    juce::StringArray sorted (names);
    // The stable sort leaves names that are equally close in the order they were listed.
    std::stable_sort (sorted.begin(), sorted.end(),
                      [&] (const juce::String& a, const juce::String& b)
                      {
                          // A name that contains what was typed comes first.
                          const bool ca = a.containsIgnoreCase (typed), cb = b.containsIgnoreCase (typed);
                          return ca != cb ? ca : distance (typed, a) < distance (typed, b);
                      });
    // Keeps the best three; a shorter list stays whole.
    sorted.removeRange (3, sorted.size());
    return "\"" + sorted.joinIntoString ("\", \"") + "\"";
}

struct UserPreset
{
    juce::String name;
    juce::File file;
};

std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file)
{
    // Throws and never returns, so the code after a call to it can rely on the check having
    // passed.
    const auto fail = [&] (const juce::String& why)
    { throw RenderFailure (ExitCode::input, "cannot read the preset file " + file.getFullPathName() + ": " + why); };
    if (!file.existsAsFile())
        fail ("no such file");
    auto xml = XmlReading::parseFile (file);
    if (xml == nullptr || !xml->hasTagName (presetRootTag))
        fail ("not an Orvane Corlith preset");
    return xml;
}

// Lists the presets directly inside the user folder. Files that do not parse or have another root
// tag are passed over silently, so one bad file does not stop a lookup by name. A preset without a
// name attribute goes by its file name.
std::vector<UserPreset> userPresets()
{
    std::vector<UserPreset> found;
    for (const auto& file : userPresetFolder().findChildFiles (juce::File::findFiles, false, "*.orvcor"))
        if (auto xml = XmlReading::parseFile (file); xml != nullptr && xml->hasTagName (presetRootTag))
            found.push_back ({ xml->getStringAttribute ("name", file.getFileNameWithoutExtension()), file });
    // Natural order puts "Bass 2" before "Bass 10".
    std::sort (found.begin(), found.end(), [] (const UserPreset& a, const UserPreset& b) { return a.name.compareNatural (b.name) < 0; });
    return found;
}

void selectProgram (juce::AudioPluginInstance& instance, int index, const juce::String& name)
{
    instance.setCurrentProgram (index);
    // The program change may land later, so the saved state is polled, with blocks and messages
    // run before each look, until it names the preset.
    const bool landed = PluginSession::waitFor (
        [&]
        {
            idle (instance);
            // A state that names no preset is the first one's ("Init"), and a
            // fresh instance already on program 0 hears nothing new.
            return stateOf (instance)->getStringAttribute ("presetName", "Init") == name;
        });
    if (!landed)
        throw RenderFailure (ExitCode::plugin, "the plug-in did not take the factory preset \"" + name + "\"");
}

/** Copies a preset document's values into the plug-in's state. */
void copyPresetValues (const juce::XmlElement& preset, juce::XmlElement& state, bool isUser)
{
    // Works on ids found on both sides: a value the state has no parameter for is skipped, and a
    // parameter the preset leaves out keeps its present value.
    for (auto* param : preset.getChildWithTagNameIterator ("PARAM"))
        if (auto* target = state.getChildByAttribute ("id", param->getStringAttribute ("id")))
            target->setAttribute ("value", param->getStringAttribute ("value"));
    state.setAttribute ("presetName", preset.getStringAttribute ("name"));
    state.setAttribute ("presetIsUser", isUser ? "1" : "0");
}

// Lets typed text differ in spaces and case, so "10 MS" matches "10 ms".
juce::String squeezed (const juce::String& text) { return text.removeCharacters (" \t").toLowerCase(); }

juce::StringArray valueTexts (juce::AudioProcessorParameter& parameter)
{
    juce::StringArray texts;
    // At least 1, so a parameter with a single step does not divide by zero. Five steps give last
    // = 4 and the positions 0, 0.25, 0.5, 0.75 and 1.
    const int last = std::max (1, parameter.getNumSteps() - 1);
    for (int k = 0; k <= last; ++k)
        texts.add (parameter.getText ((float) k / (float) last, 100));
    return texts;
}

/** "ratio_1=4:1" into the state, as the index of the choice the text names. */
void applySet (juce::AudioPluginInstance& instance, juce::XmlElement& state, const juce::String& assignment)
{
    // Split at the first "=", so a value may itself contain one.
    const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto value = assignment.fromFirstOccurrenceOf ("=", false, false).trim();
    if (!assignment.contains ("=") || id.isEmpty() || value.isEmpty())
        throw RenderFailure (ExitCode::usage, "--set " + assignment + ": expected ID=VALUE, e.g. ratio_1=4:1");

    auto* target = state.getChildByAttribute ("id", id);
    // The id must be known to both the state, which is written, and the live parameter, which
    // supplies the value texts.
    auto* parameter = target != nullptr ? PluginSession::findParameterById (instance, id) : nullptr;
    if (parameter == nullptr)
        throw RenderFailure (ExitCode::usage, "--set " + assignment + ": no parameter \"" + id + "\"; the ids are " +
                                                  parameterIds (state).joinIntoString (", "));

    const auto texts = valueTexts (*parameter);
    int index = -1;
    // Texts are tried before indices. With the choices "2", "4" and "10", typing 4 selects index
    // 1, not an index of 4.
    for (int k = 0; k < texts.size() && index < 0; ++k)
        if (squeezed (texts[k]) == squeezed (value))
            index = k;
    // Digits only, so "-1" and "1.5" are refused and not rounded to a nearby choice.
    if (index < 0 && value.containsOnly ("0123456789") && value.getIntValue() < texts.size())
        index = value.getIntValue();
    if (index < 0)
        throw RenderFailure (ExitCode::usage, "--set " + assignment + ": " + parameter->getName (100) + " takes \"" +
                                                  texts.joinIntoString ("\", \"") + "\" or an index from 0 to " +
                                                  juce::String (texts.size() - 1));
    // The state stores the index of the choice, not a position between 0 and 1.
    target->setAttribute ("value", index);
}

std::vector<AppliedSettings::Control> describe (juce::AudioPluginInstance& instance, const juce::XmlElement& state)
{
    // In the order the host lists the parameters; the values come from the
    // state, which the host's own view may not have caught up with yet.
    std::vector<AppliedSettings::Control> controls;
    for (auto* parameter : instance.getParameters())
        for (auto* child : state.getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = child->getStringAttribute ("id");
            // The loops are matched by pointer: the id from the state is looked up and must lead
            // to this very parameter. One with no entry in the state is left out.
            if (parameter != PluginSession::findParameterById (instance, id))
                continue;
            const float last = (float) std::max (1, parameter->getNumSteps() - 1);
            // Turns the stored index back into the 0 to 1 position getText expects: index 3 of
            // five steps is 3 / 4 = 0.75. The limit holds stray values in range.
            const float normalised = juce::jlimit (0.0f, 1.0f, (float) child->getDoubleAttribute ("value") / last);
            controls.push_back ({ id, parameter->getName (100), parameter->getText (normalised, 100) });
        }
    return controls;
}
} // namespace

juce::File userPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Halvenor/Orvane Corlith/Presets");
}

juce::String AppliedSettings::textOf (const juce::String& id) const
{
    for (const auto& c : controls)
        if (c.id == id)
            return c.text;
    return {};
}

AppliedSettings applySettings (juce::AudioPluginInstance& instance, const SettingsRequest& request)
{
    AppliedSettings applied;
    std::unique_ptr<juce::XmlElement> presetDocument;
    bool presetIsUser = false;

    if (request.presetName.isNotEmpty())
    {
        juce::StringArray names;
        for (int i = 0; i < instance.getNumPrograms(); ++i)
        {
            // Collects the names as it searches, so a failed lookup can suggest factory and user
            // presets alike.
            names.add (instance.getProgramName (i));
            if (instance.getProgramName (i).equalsIgnoreCase (request.presetName.trim()))
            {
                selectProgram (instance, i, instance.getProgramName (i));
                applied.presetName = instance.getProgramName (i);
            }
        }
        // User presets are read only when no program matched, so a factory preset wins over a user
        // preset of the same name.
        if (applied.presetName.isEmpty())
        {
            for (const auto& user : userPresets())
            {
                names.add (user.name);
                if (presetDocument == nullptr && user.name.equalsIgnoreCase (request.presetName.trim()))
                {
                    presetDocument = readPresetFile (user.file);
                    presetIsUser = true;
                }
            }
            if (presetDocument == nullptr)
                throw RenderFailure (ExitCode::usage, "no preset called \"" + request.presetName + "\"; the closest are " +
                                                          closestNames (request.presetName.trim(), names));
        }
    }
    // Comes after the name lookup, so when both are given the file's document replaces a user
    // preset's, or is laid over the factory program already selected.
    if (request.presetFile != juce::File())
        presetDocument = readPresetFile (request.presetFile);

    // Read after the program has landed, so a factory preset's values are the ground the changes
    // are made on.
    auto state = stateOf (instance);
    if (presetDocument != nullptr)
    {
        copyPresetValues (*presetDocument, *state, presetIsUser);
        applied.presetName = presetDocument->getStringAttribute ("name");
    }
    // Assignments follow the preset and override its values; of two for the same id, the later one
    // stands.
    for (const auto& assignment : request.sets)
        applySet (instance, *state, assignment);

    // A factory preset on its own needs no restore, as selectProgram has already seen it land.
    if (presetDocument != nullptr || !request.sets.isEmpty())
    {
        const auto project = ProjectState::projectOf (instance);
        // The project is read anew and only the plug-in's state in it is exchanged, since the
        // instance takes its state back in the form it was saved.
        const auto changed = ProjectState::projectWith (project, *state);
        instance.setStateInformation (changed.getData(), (int) changed.getSize());
        idle (instance);

        // The plug-in checks what it restores; whatever it would not take
        // is reported instead of silently rendered with another value.
        const auto held = stateOf (instance);
        // Compares all the parameters in the state, not just those asked for. They are compared as
        // numbers, so "1" and "1.0" agree.
        for (auto* wanted : state->getChildWithTagNameIterator ("PARAM"))
        {
            const auto* got = held->getChildByAttribute ("id", wanted->getStringAttribute ("id"));
            if (got == nullptr || got->getDoubleAttribute ("value") != wanted->getDoubleAttribute ("value"))
                throw RenderFailure (presetDocument != nullptr ? ExitCode::input : ExitCode::plugin,
                                     "the plug-in did not take " + wanted->getStringAttribute ("id") + "=" +
                                         wanted->getStringAttribute ("value") + " (a damaged preset?)");
        }
    }

    // Described from another fresh read, so the summary shows what the plug-in holds and not what
    // was sent.
    applied.controls = describe (instance, *stateOf (instance));
    return applied;
}
