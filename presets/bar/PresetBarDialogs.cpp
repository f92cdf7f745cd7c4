// The preset bar's dialogs: naming a user preset, asking before a save
// replaces another preset's file, and telling the user when a save or a load
// did not happen. One dialog at a time, held by the bar.
#include "presets/bar/PresetBar.h"

#include "presets/store/PresetFile.h"

// Each dialog is centred on this bar and styled by popUpLook, which the bar owns. The caller adds
// its fields and buttons, then hands the dialog to openDialog.
std::unique_ptr<BarDialog> PresetBar::makeDialog (const juce::String& title, const juce::String& message)
{
    return std::make_unique<BarDialog> (title, message, *this, popUpLook);
}

// `closed` runs while the finished dialog is still in the slot, so a handler can read its fields
// first and must then empty the slot itself.
void PresetBar::openDialog (std::unique_ptr<BarDialog> dialog, std::function<void (int)> closed)
{
    // A dialog this replaces is deleted here; its own callback, which arrives
    // later, finds another dialog in the slot and leaves it alone.
    saveDialog = std::move (dialog);
    // The callback keeps its own copy of the number. If dialog 1 is replaced by dialog 2, the late
    // callback of 1 finds 2 here and returns without touching the new dialog.
    const int serial = ++dialogSerial;
    saveDialog->open (juce::ModalCallbackFunction::create (
        [safe = juce::Component::SafePointer<PresetBar> (this), serial, closed = std::move (closed)] (int result)
        {
            if (safe == nullptr || safe->saveDialog == nullptr || safe->dialogSerial != serial)
                return;
            closed (result);
        }));
}

void PresetBar::showSaveDialog()
{
    auto dialog = makeDialog ("Save Preset", "Name your preset. It is stored with your user presets.");

    const auto lock = manager.hold();
    const auto& entries = manager.getEntries();
    const int current = manager.getCurrent();
    // Only a user preset's name is offered, so that Return updates it. For a factory preset, or
    // with no current entry, the field starts empty.
    const bool userCurrent = current >= 0 && current < (int) entries.size() && !entries[(size_t) current].isFactory;
    dialog->addNameField ("name", userCurrent ? entries[(size_t) current].name : juce::String(), "Name");
    dialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The plain `this` relies on openDialog, which checks that the bar still exists before it
    // calls the handler.
    openDialog (std::move (dialog), [this] (int result) { saveDialogClosed (result); });
}

void PresetBar::saveDialogClosed (int result)
{
    // The text has to be read before the reset below, which deletes the dialog and its field.
    // Trimming turns a name of spaces into an empty one, and nothing is then saved.
    auto* editor = saveDialog->getTextEditor ("name");
    const auto name = editor != nullptr ? editor->getText().trim() : juce::String();
    saveDialog.reset();

    if (result == 1 && name.isNotEmpty())
    {
        // Another preset's file by this name would be replaced without a
        // word: ask first. The current preset's own file is simply updated.
        const auto target = PresetFile::fileInFolder (manager.getFolder(), PresetFile::fileNameFor (name));
        const auto lock = manager.hold();
        const auto& entries = manager.getEntries();
        const int current = manager.getCurrent();
        // Compares files rather than names, because the file is what a save would overwrite.
        const bool ownFile = current >= 0 && current < (int) entries.size() && !entries[(size_t) current].isFactory &&
                             entries[(size_t) current].file == target;

        if (target.existsAsFile() && !ownFile)
        {
            // The file's own name stands in when no user entry in the list refers to that file;
            // otherwise the loop puts the preset's name here.
            juce::String existing = target.getFileNameWithoutExtension();
            for (const auto& entry : entries)
                if (!entry.isFactory && entry.file == target)
                    existing = entry.name;

            auto ask =
                makeDialog ("Replace Preset?", "The user preset \"" + existing + "\" is stored in the same file (" + target.getFileName() +
                                                   "). Saving \"" + name + "\" replaces it with the current settings.");
            ask->addButton ("Replace", 1, juce::KeyPress (juce::KeyPress::returnKey));
            ask->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
            // The name is captured by copy, because this function has returned by the time the
            // user answers.
            openDialog (std::move (ask),
                        [this, name] (int answer)
                        {
                            // Must come before saveNamed. A failed save opens a message in the
                            // same slot, and a later reset would delete that message at once.
                            saveDialog.reset();
                            if (answer == 1)
                                saveNamed (name);
                            refresh();
                        });
        }
        else
        {
            saveNamed (name);
        }
    }

    // Shows a newly saved name now instead of at the next tick; the lock taken above has been
    // released by this point.
    refresh();
}

void PresetBar::saveNamed (const juce::String& name)
{
    // Only a failure is reported. After a success the caller's refresh shows the result.
    if (!manager.saveUser (name))
        tell ("Preset Not Saved", "\"" + name + "\" could not be written to the preset folder (" + manager.getFolder().getFullPathName() +
                                      "). Nothing already saved was changed.");
}

void PresetBar::loadOrTell (int index)
{
    const auto lock = manager.hold();
    const auto& entries = manager.getEntries();
    // The range is checked first, so load never gets a bad index. An index outside the list is
    // ignored without a message, and only a load that returns false goes on to the alert.
    if (index < 0 || index >= (int) entries.size() || manager.load (index))
        return;

    // The lock is still held, so the index refers to the same list that load was given.
    const auto& entry = entries[(size_t) index];
    tell ("Preset Not Loaded", "\"" + entry.name + "\" could not be read from its file (" + entry.file.getFullPathName() +
                                   "). The current settings are unchanged.");
}

void PresetBar::tell (const juce::String& title, const juce::String& message)
{
    auto alert = makeDialog (title, message);
    // Return and Escape both answer with 0; the handler ignores the result and just empties the
    // slot, which deletes the alert.
    alert->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    openDialog (std::move (alert), [this] (int) { saveDialog.reset(); });
}
