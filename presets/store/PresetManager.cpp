#include "presets/store/PresetManager.h"

#include "presets/reading/XmlReading.h"
#include "presets/store/FactoryPresets.h"
#include "presets/store/FolderOpener.h"
#include "presets/store/PresetFile.h"
#include "presets/store/PresetIndex.h"
#include "processor/dsp/ControlTables.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float writeTolerance = 1.0e-6f;    // below this a write is skipped
constexpr float modifiedTolerance = 1.0e-4f; // above this a parameter counts as changed

const juce::Identifier presetNameProperty ("presetName");
const juce::Identifier presetIsUserProperty ("presetIsUser");
constexpr int longestDisplayName = 1000;
} // namespace

juce::String PresetManager::displayNameOf (const juce::String& name) { return name.substring (0, longestDisplayName); }

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parameterTree, orvane::SettingsGuard& guard)
    : apvts (parameterTree), settingsGuard (guard), folder (defaultFolder())
{
    refresh();
    takeSnapshot();
}

PresetManager::~PresetManager() { cancelPendingUpdate(); }

void PresetManager::setPresetProperties (const juce::String& name, bool isUser)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        pendingProperties.reset();
        apvts.state.setProperty (presetNameProperty, name, nullptr);
        apvts.state.setProperty (presetIsUserProperty, isUser, nullptr);
        return;
    }
    // The parameter tree's timer writes the tree on the message thread
    // without our guard, so another thread leaves the tree to it.
    pendingProperties = std::make_pair (name, isUser);
    triggerAsyncUpdate();
}

void PresetManager::handleAsyncUpdate()
{
    const auto lock = settingsGuard.hold();
    if (const auto pending = pendingProperties)
        setPresetProperties (pending->first, pending->second);
}

void PresetManager::writePendingProperties (juce::XmlElement& savedState) const
{
    if (!pendingProperties)
        return;
    savedState.setAttribute (presetNameProperty, pendingProperties->first);
    savedState.setAttribute (presetIsUserProperty, juce::var (pendingProperties->second).toString());
}

juce::File PresetManager::defaultFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Halvenor/Orvane Corlith/Presets");
}

void PresetManager::refresh()
{
    const auto lock = settingsGuard.hold();
    juce::String rememberedName = "Init";
    bool rememberedIsUser = false;
    if (!entries.empty())
    {
        const auto& entry = entries[(size_t) current];
        rememberedName = entry.name;
        rememberedIsUser = !entry.isFactory;
    }

    entries.clear();
    for (int row = 0; row < numFactoryPresets; ++row)
        entries.push_back ({ factory[(size_t) row].name, factory[(size_t) row].category, true, row, {} });

    static const juce::String userCategory ("User");
    const auto userPresets = PresetIndex::shared().presetsIn (folder);
    entries.reserve (entries.size() + userPresets->size());
    for (const auto& preset : *userPresets)
        entries.push_back ({ preset.name, userCategory, false, -1, preset.file });

    selectByNameAndKind (rememberedName, rememberedIsUser);
}

void PresetManager::selectByNameAndKind (const juce::String& name, bool isUser)
{
    const auto lock = settingsGuard.hold();
    current = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].name == name && entries[i].isFactory != isUser)
        {
            current = (int) i;
            return;
        }
    }
}

bool PresetManager::load (int index)
{
    const auto lock = settingsGuard.hold();
    if (index < 0 || index >= (int) entries.size())
        return false;

    if (onBeforeLoad)
        onBeforeLoad();

    const auto entry = entries[(size_t) index];
    if (entry.isFactory)
    {
        applyFactory (entry.factoryIndex);
    }
    else
    {
        auto xml = XmlReading::parseFile (entry.file);
        if (xml == nullptr || !xml->hasTagName (rootTag))
        {
            if (onAfterLoad)
                onAfterLoad();
            return false;
        }

        for (auto* param = xml->getChildByName ("PARAM"); param != nullptr; param = param->getNextElementWithTagName ("PARAM"))
        {
            const auto id = param->getStringAttribute ("id");
            if (PresetFile::isExcluded (id))
                continue;
            // A missing value reads as 0; one that is not a number leaves the parameter as it is.
            if (!param->hasAttribute ("value"))
                setPlain (id, 0.0f);
            else if (const auto value = XmlReading::readNumberAttribute (*param, "value"))
                setPlain (id, (float) *value);
        }
    }

    if (onAfterLoad)
        onAfterLoad();

    current = index;
    setPresetProperties (entry.name, !entry.isFactory);
    takeSnapshot();
    if (onLoaded)
        onLoaded();
    return true;
}

void PresetManager::applyFactory (int row)
{
    namespace controls = orvane::controls;
    const auto& preset = factory[(size_t) row];
    const auto flag = [] (bool on) { return on ? 1.0f : 0.0f; };

    for (const char* suffix : { "_1", "_2" })
    {
        const auto write = [this, suffix] (const char* base, float plain) { setPlain (juce::String (base) + suffix, plain); };
        write ("compThr", controls::compressThresholdDbu.choiceOf (preset.compThr));
        write ("ratio", (float) preset.ratio);
        write ("compRec", (float) preset.compRec);
        write ("gain", controls::makeupGainDb.choiceOf (preset.gain));
        write ("compIn", flag (preset.compIn));
        write ("compFast", flag (preset.compFast));
        write ("limThr", controls::limitThresholdDbu.choiceOf (preset.limThr));
        write ("limRec", (float) preset.limRec);
        write ("limIn", flag (preset.limIn));
        write ("limFast", flag (preset.limFast));
        write ("bypass", 0.0f); // a factory preset always takes the channel out of bypass
    }
    setPlain ("stereo", flag (preset.stereo));
}

void PresetManager::setPlain (const juce::String& paramId, float plainValue)
{
    // A value that is not a number ("nan" in a file) would pass the range
    // clamp unchanged and leave a switch neither on nor off: skip it, as an
    // unknown id is skipped.
    auto* parameter = apvts.getParameter (paramId);
    if (parameter == nullptr || std::isnan (plainValue))
        return;

    const float normalised = parameter->convertTo0to1 (plainValue);
    if (std::abs (normalised - parameter->getValue()) < writeTolerance)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

void PresetManager::takeSnapshot()
{
    const auto lock = settingsGuard.hold();
    snapshot.clear();
    for (auto* parameter : apvts.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (!PresetFile::isExcluded (ranged->getParameterID()))
                snapshot.emplace_back (ranged->getParameterID(), ranged->getValue());
}

bool PresetManager::isModified() const
{
    const auto lock = settingsGuard.hold();
    for (const auto& [id, value] : snapshot)
        if (auto* parameter = apvts.getParameter (id))
            if (std::abs (parameter->getValue() - value) > modifiedTolerance)
                return true;
    return false;
}

bool PresetManager::saveUser (const juce::String& name)
{
    // Cut as the list cuts it, so the file, the list and the saved state
    // name the same preset.
    const auto trimmed = displayNameOf (name.trim());
    if (trimmed.isEmpty())
        return false;

    // The file must hold one whole setting, not half of a restore.
    const auto lock = settingsGuard.hold();

    if (!folder.isDirectory() && folder.createDirectory().failed())
        return false;

    const auto document = PresetFile::createDocument (trimmed, apvts.processor);
    const auto target = PresetFile::fileInFolder (folder, PresetFile::fileNameFor (trimmed));

    // A failed write leaves any existing preset whole, and fails at once.
    if (!PresetFile::writeDocument (*document, target))
        return false;
    PresetIndex::shared().forget (target);

    refresh();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (!entries[i].isFactory && entries[i].file == target)
        {
            current = (int) i;
            break;
        }
    }

    setPresetProperties (trimmed, true);
    takeSnapshot();
    return true;
}

void PresetManager::deleteCurrent()
{
    const auto lock = settingsGuard.hold();
    deleteEntry (current);
}

void PresetManager::deleteEntry (int index)
{
    const auto lock = settingsGuard.hold();
    if (index < 0 || index >= (int) entries.size())
        return;

    // Only a user preset's own file: never a factory row, never a folder that
    // has taken the file's place since the list was built.
    const auto& entry = entries[(size_t) index];
    if (entry.isFactory || entry.file.isDirectory() || !entry.file.deleteFile())
        return;
    PresetIndex::shared().forget (entry.file);

    // The list is read again; the current preset is found by its name and kind.
    const bool wasCurrent = index == current;
    refresh();
    if (!wasCurrent)
        return;
    current = 0;
    setPresetProperties ("Init", false);
}

void PresetManager::revealFolder()
{
    // A file in the folder's place: its parent is shown instead.
    folder.createDirectory();
    orvane::showFolderInFileManager (folder.isDirectory() ? folder : folder.getParentDirectory());
}
