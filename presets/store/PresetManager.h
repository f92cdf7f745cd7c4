#pragma once

#include "presets/store/SettingsGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

/** The preset store: the 31 factory rows followed by the user preset files,
    the current entry, loading, saving, deleting and the modified test. */
class PresetManager : private juce::AsyncUpdater
{
public:
    struct Entry
    {
        juce::String name;
        juce::String category;
        bool isFactory = true;
        int factoryIndex = -1;
        juce::File file;
    };

    static constexpr const char* fileExtension = ".orvcor";
    static constexpr const char* rootTag = "OrvaneCorlithPreset";

    /** The guard is shared with the state restore and the channel gang: every
        change to the list or the current entry, and every load, runs under it. */
    PresetManager (juce::AudioProcessorValueTreeState& parameterTree, orvane::SettingsGuard& guard);
    ~PresetManager() override;

    /** Readers of the list from another thread than its writer (the editor's
        timers, the host's program queries) hold this while they read. */
    [[nodiscard]] orvane::SettingsGuard::Lock hold() { return settingsGuard.hold(); }
    [[nodiscard]] orvane::SettingsGuard::Lock tryHold() { return settingsGuard.tryHold(); }

    void refresh();
    bool load (int index);
    void applyFactory (int row);
    void setPlain (const juce::String& paramId, float plainValue);
    void takeSnapshot();
    bool isModified() const;
    /** Writes the parameters as a user preset and makes it current. False
        when nothing was written (an empty name, a folder or file that cannot
        be written): then nothing, on disk or here, has changed. */
    bool saveUser (const juce::String& name);
    void deleteCurrent();
    /** Deletes a user preset's file and takes it off the list; a factory
        row, or a folder that has taken the file's place, is left alone. The
        current preset stays current, or becomes Init when it was deleted. */
    void deleteEntry (int index);
    void revealFolder();

    const std::vector<Entry>& getEntries() const noexcept { return entries; }
    int getCurrent() const noexcept { return current; }
    /** Makes current the first entry with this name and kind (a user preset
        or a factory row), or entry 0 ("Init") when there is none. */
    void selectByNameAndKind (const juce::String& name, bool isUser);
    const juce::File& getFolder() const noexcept { return folder; }

    /** The tree's "presetName" and "presetIsUser" as a load on another
        thread than the message thread set them, into a copy of the state
        about to be saved. The tree itself takes them on the message thread
        (its own timer writes it there without our guard). Guard held. */
    void writePendingProperties (juce::XmlElement& savedState) const;
    /** Forgets them: a restored tree brings its own. Guard held. */
    void discardPendingProperties() noexcept { pendingProperties.reset(); }

    /** The user preset folder under the user's application-data folder. */
    static juce::File defaultFolder();

    /** A preset's name as the list shows it and a save stores it: cut at
        1000 characters, longer than any name a person types, so no menu or
        bar lays out megabytes of text from a damaged or hostile file. */
    static juce::String displayNameOf (const juce::String& name);

    std::function<void()> onBeforeLoad;
    std::function<void()> onAfterLoad;
    /** Called once a load has succeeded and made its entry current, still
        under the guard: the moment to tell the host the new program. */
    std::function<void()> onLoaded;

private:
    void setPresetProperties (const juce::String& name, bool isUser);
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState& apvts;
    orvane::SettingsGuard& settingsGuard;
    std::vector<Entry> entries;
    int current = 0;
    juce::File folder;
    std::vector<std::pair<juce::String, float>> snapshot;
    std::optional<std::pair<juce::String, bool>> pendingProperties; // guard held

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
