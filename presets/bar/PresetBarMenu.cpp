// The preset bar's menu: the factory presets by category, the user presets,
// and the commands for saving, deleting and the preset folder.
#include "presets/bar/PresetBar.h"

namespace
{
const juce::String saveAsText (juce::CharPointer_UTF8 ("Save Preset As\xe2\x80\xa6"));
} // namespace

// Builds the full menu and drops the id map, for callers that need the items but not the way back
// from an id to its preset.
juce::PopupMenu PresetBar::createMenu() const
{
    MenuTargets unused;
    return createMenu (unused);
}

// An item's id is its row index plus one, since JUCE reports 0 for a menu closed without a choice:
// entries[3] gets id 4. targets remembers the entry behind each id, so a choice can be resolved
// even if the list has changed by the time it arrives.
juce::PopupMenu PresetBar::createMenu (MenuTargets& targets) const
{
    const auto lock = manager.hold();
    const auto& entries = manager.getEntries();
    const int current = manager.getCurrent();
    const auto isCurrent = [current] (size_t i) { return (int) i == current; };
    targets.clear();
    for (size_t i = 0; i < entries.size(); ++i)
        targets[(int) i + 1] = entries[i];

    juce::PopupMenu menu;
    menu.addSectionHeader ("FACTORY");
    if (!entries.empty())
        menu.addItem (1, entries[0].name, true, current == 0);

    // The categories in the order they first appear among the factory rows after Init.
    juce::StringArray categories;
    // Starts at 1 because row 0 has already been added directly under the FACTORY header.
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
        // The submenu carries a tick when the current preset is inside it, so the path to it shows
        // while closed. Result id 0 keeps the category row itself from being a choice.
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
    // current is checked against the list before it is used as an index, and a factory row gets no
    // delete command.
    if (current >= 0 && current < (int) entries.size() && !entries[(size_t) current].isFactory)
    {
        menu.addItem (deleteId, "Delete \"" + entries[(size_t) current].name + "\"");
        // Ties the command to the entry named in its text, not to whichever preset is current when
        // the click arrives.
        targets[deleteId] = entries[(size_t) current];
    }
    menu.addItem (showFolderId, "Show Preset Folder");
    return menu;
}

void PresetBar::showMenu()
{
    // The menu is a window of its own, in the pop-ups' look; it is at least
    // as wide as the name box on screen, in the menu's own scale.
    const auto box = localAreaToGlobal (nameZone);
    // Dividing by the pop-up scale turns screen width into menu units: a box 300 wide at scale 1.5
    // asks for at least 200.
    const auto options = juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (box).withMinimumWidth (
        juce::roundToInt ((float) box.getWidth() / BarLook::popUpScaleFor (this)));

    MenuTargets targets;
    auto menu = createMenu (targets);
    menu.setLookAndFeel (&popUpLook);
    menuOpen = true;
    // The call returns at once and the choice comes later, when the bar may be gone; the
    // SafePointer is then null and nothing is touched. targets is moved into the callback because
    // the local map ends with this method.
    menu.showMenuAsync (options,
                        [safe = juce::Component::SafePointer<PresetBar> (this), targets = std::move (targets)] (int result)
                        {
                            if (safe == nullptr)
                                return;
                            safe->menuOpen = false;
                            safe->menuChosen (result, targets);
                        });
}

// Finds where the entry shown in the menu sits now, or returns -1 if it has gone. The index holds
// only while the list stays unchanged, so menuChosen calls this with the manager held.
int PresetBar::indexNow (const PresetManager::Entry& shown)
{
    // The same factory row, or the same user file still holding the same preset.
    const auto& entries = manager.getEntries();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        const bool same = shown.isFactory ? entry.isFactory && entry.factoryIndex == shown.factoryIndex
                                          : !entry.isFactory && entry.file == shown.file && entry.name == shown.name;
        if (same)
            return (int) i;
    }
    return -1;
}

void PresetBar::menuChosen (int result, const MenuTargets& targets)
{
    if (result == 0)
        return;

    const auto target = targets.find (result);
    if (result == saveAsId)
    {
        showSaveDialog();
    }
    else if (result == showFolderId)
    {
        manager.revealFolder();
    }
    else if (target != targets.end())
    {
        // Held across both the lookup and the action, so that the index still means the same row
        // when it is used.
        const auto lock = manager.hold();
        const int index = indexNow (target->second);
        // With index -1 neither branch runs: a preset that vanished while the menu was open is
        // neither deleted nor loaded, and only the refresh below follows.
        if (index >= 0 && result == deleteId)
            manager.deleteEntry (index);
        else if (index >= 0)
            loadOrTell (index);
    }

    refresh();
}
