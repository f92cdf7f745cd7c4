// The preset bar's menu: the factory presets by category, the user presets,
// and the commands for saving, deleting and the preset folder.
#include "presets/PresetBar.h"

namespace
{
// The escaped bytes are the UTF-8 form of an ellipsis; the wrapper makes juce::String decode them
// as such.
const juce::String saveAsText (juce::CharPointer_UTF8 ("Save Preset As\xe2\x80\xa6"));
} // namespace

juce::PopupMenu PresetBar::createMenu() const
{
    // Stays in scope until the menu is built, because entries is a reference to the manager's own
    // list.
    const auto lock = manager.hold();
    const auto& entries = manager.getEntries();
    const int current = manager.getCurrent();
    const auto isCurrent = [current] (size_t i) { return (int) i == current; };

    juce::PopupMenu menu;
    menu.addSectionHeader ("FACTORY");
    // A row's item id is its index plus 1, since a result of 0 means the menu was dismissed;
    // menuChosen() takes the 1 off again.
    if (!entries.empty())
        menu.addItem (1, entries[0].name, true, current == 0);

    // The categories in the order they first appear among the factory rows after Init.
    juce::StringArray categories;
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].isFactory)
            categories.addIfNotAlreadyThere (entries[i].category);

    for (const auto& category : categories)
    {
        juce::PopupMenu sub;
        bool holdsCurrent = false;
        for (size_t i = 1; i < entries.size(); ++i)
        {
            if (entries[i].isFactory && entries[i].category == category)
            {
                sub.addItem ((int) i + 1, entries[i].name, true, isCurrent (i));
                holdsCurrent = holdsCurrent || isCurrent (i);
            }
        }
        // The tick on the category shows where the current preset is without opening it; the final
        // 0 keeps the category row itself from being chosen.
        menu.addSubMenu (category, sub, sub.getNumItems() > 0, juce::Image(), holdsCurrent, 0);
    }

    menu.addSeparator();
    menu.addSectionHeader ("USER");
    bool anyUser = false;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (!entries[i].isFactory)
        {
            menu.addItem ((int) i + 1, entries[i].name, true, isCurrent (i));
            anyUser = true;
        }
    }
    if (!anyUser)
        menu.addItem (noUserPresetsId, "No user presets yet", false, false);

    menu.addSeparator();
    menu.addItem (saveAsId, saveAsText);
    // The current index is checked against the list before it is used, and a factory preset gets
    // no delete row.
    if (current >= 0 && current < (int) entries.size() && !entries[(size_t) current].isFactory)
        menu.addItem (deleteId, "Delete \"" + entries[(size_t) current].name + "\"");
    menu.addItem (showFolderId, "Show Preset Folder");
    return menu;
}

void PresetBar::showMenu()
{
    // The menu is a window of its own and draws with the framework's look.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withTargetScreenArea (localAreaToGlobal (nameZone))
                             .withMinimumWidth (juce::roundToInt ((float) nameZone.getWidth() * transformScale()));

    // Set before the asynchronous call and cleared in its callback, which also runs with 0 when
    // the menu is dismissed.
    menuOpen = true;
    createMenu().showMenuAsync (options,
                                [safe = juce::Component::SafePointer<PresetBar> (this)] (int result)
                                {
                                    // The bar can be destroyed while the menu is open; the safe
                                    // pointer is then null.
                                    if (safe == nullptr)
                                        return;
                                    safe->menuOpen = false;
                                    safe->menuChosen (result);
                                });
}

void PresetBar::menuChosen (int result)
{
    if (result == 0)
        return;

    // The command ids are tested before the general positive case, which would take them for
    // preset rows. They must therefore differ from every row's index plus 1.
    if (result == saveAsId)
        showSaveDialog();
    else if (result == deleteId)
        manager.deleteCurrent();
    else if (result == showFolderId)
        manager.revealFolder();
    else if (result > 0)
        loadOrTell (result - 1);

    // Runs the timer's work at once after a choice instead of leaving it to the next tick.
    timerCallback();
}
