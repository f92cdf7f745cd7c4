// The preset menu as the bar builds it, and what its results do.
#include "tests/presets/bar/BarRig.h"

#include <cstdlib>

using bartest::currentName;
using bartest::indexOf;
using editortest::WithEditor;

namespace
{
/** One line per item: "[x] 12 Name" (ticked), "--" separators, "# HEADER",
    "> Category" for sub-menus (with their items indented), "(disabled)". */
juce::StringArray describe (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            lines.add (indent + "--");
            continue;
        }
        if (item.isSectionHeader)
        {
            lines.add (indent + "# " + item.text);
            continue;
        }
        juce::String line = indent + (item.isTicked ? "[x] " : "") + juce::String (item.itemID) + " ";
        line << (item.subMenu != nullptr ? "> " : "") << item.text << (item.isEnabled ? "" : " (disabled)");
        lines.add (line);
        if (item.subMenu != nullptr)
            lines.addArray (describe (*item.subMenu, indent + "  "));
    }
    return lines;
}

class Menu : public WithEditor
{
protected:
    PresetBar& bar() { return editor->getPresetBar(); }
    PresetManager& presets() { return processor.presets; }
    juce::StringArray menuLines() { return describe (bar().createMenu()); }
    /** Builds the menu as it stands and chooses one of its ids. */
    void choose (int result)
    {
        PresetBar::MenuTargets targets;
        bar().createMenu (targets);
        bar().menuChosen (result, targets);
    }
};
} // namespace

TEST_F (Menu, FactorySectionInitCategoriesAndTheirPresets)
{
    openEditor();
    const auto lines = menuLines();
    ASSERT_GE (lines.size(), 3);
    EXPECT_EQ (lines[0], "# FACTORY");
    EXPECT_EQ (lines[1], "[x] 1 Init") << "Init is current";

    // Seven categories in their first order, each holding its presets with ids entry + 1.
    juce::StringArray categories;
    for (const auto& line : lines)
        if (line.startsWith ("0 > "))
            categories.add (line.fromFirstOccurrenceOf ("> ", false, false));
    EXPECT_EQ (categories.joinIntoString ("|"), "Mix Bus|Drums|Bass|Vocals|Instruments|Mastering|Special");

    int presetItems = 0;
    const auto& entries = presets().getEntries();
    for (int i = 1; i < 31; ++i)
    {
        const auto line = "  " + juce::String (i + 1) + " " + entries[(size_t) i].name;
        EXPECT_TRUE (lines.contains (line)) << line;
        const int at = lines.indexOf (line);
        // The nearest sub-menu line above it is its category.
        int header = at;
        while (header > 0 && !lines[header].startsWith ("0 > "))
            --header;
        EXPECT_EQ (lines[header], "0 > " + entries[(size_t) i].category) << line;
        ++presetItems;
    }
    EXPECT_EQ (presetItems, 30);

    // Nothing but Init ticked; no user presets yet; the commands, no Delete.
    int ticked = 0;
    for (const auto& line : lines)
        ticked += line.contains ("[x]") ? 1 : 0;
    EXPECT_EQ (ticked, 1);
    const auto tail = juce::StringArray (lines.begin() + lines.indexOf ("# USER") - 1, 6);
    EXPECT_EQ (tail.joinIntoString ("\n"),
               juce::String (juce::CharPointer_UTF8 ("--\n# USER\n-1 No user presets yet (disabled)\n--\n"
                                                     "10001 Save Preset As\xe2\x80\xa6\n10003 Show Preset Folder")));
}

TEST_F (Menu, TicksFollowTheCurrentPreset)
{
    presets().saveUser ("Zed");
    presets().saveUser ("Alpha");
    openEditor();

    // A factory preset ticks its item and its category's sub-menu.
    const int factoryRow = 8;
    ASSERT_TRUE (presets().load (factoryRow));
    const auto category = presets().getEntries()[(size_t) factoryRow].category;
    auto lines = menuLines();
    EXPECT_TRUE (lines.contains ("1 Init"));
    EXPECT_TRUE (lines.contains ("[x] 0 > " + category));
    EXPECT_TRUE (lines.contains ("  [x] " + juce::String (factoryRow + 1) + " " + currentName (presets())));
    EXPECT_TRUE (lines.contains ("32 Alpha") && lines.contains ("33 Zed")) << "user presets in list order";
    EXPECT_FALSE (lines.joinIntoString ("\n").contains ("Delete"));

    // A user preset: its item ticked, no category, and the Delete item before the folder.
    ASSERT_TRUE (presets().load (32));
    lines = menuLines();
    EXPECT_TRUE (lines.contains ("[x] 33 Zed"));
    int ticked = 0;
    for (const auto& line : lines)
        ticked += line.contains ("[x]") ? 1 : 0;
    EXPECT_EQ (ticked, 1);
    EXPECT_EQ (lines[lines.size() - 2], "10002 Delete \"Zed\"");
    EXPECT_EQ (lines[lines.size() - 1], "10003 Show Preset Folder");
}

TEST_F (Menu, ResultsLoadDeleteAndShowTheFolder)
{
    // A stand-in file browser, so that showing the folder opens nothing; it
    // leaves a note that it ran.
    const auto bin = home.root().getChildFile ("bin");
    const auto ran = home.root().getChildFile ("opened");
    bin.createDirectory();
    bin.getChildFile ("xdg-open").replaceWithText ("#!/bin/sh\ntouch \"" + ran.getFullPathName() + "\"\n", false, false, "\n");
    bin.getChildFile ("xdg-open").setExecutePermission (true);
    const juce::String oldPath (std::getenv ("PATH"));
    setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);

    presets().saveUser ("Mine");
    ASSERT_TRUE (presets().load (0));
    openEditor();

    choose (0);
    EXPECT_EQ (presets().getCurrent(), 0) << "dismissed: nothing";

    choose (5);
    EXPECT_EQ (presets().getCurrent(), 4);
    EXPECT_EQ (bar().getShownName(), presets().getEntries()[4].name) << "shown at once";

    choose (32);
    EXPECT_EQ (currentName (presets()), "Mine");
    choose (PresetBar::deleteId);
    EXPECT_EQ (presets().getCurrent(), 0);
    EXPECT_TRUE (bartest::userNames (presets()).isEmpty());
    EXPECT_EQ (bar().getShownName(), "Init");

    home.presetFolder().deleteRecursively();
    choose (PresetBar::showFolderId);
    EXPECT_TRUE (home.presetFolder().isDirectory()) << "a fresh install gets its folder";
    for (int i = 0; i < 200 && !ran.existsAsFile(); ++i)
        juce::Thread::sleep (25);
    EXPECT_TRUE (ran.existsAsFile()) << "the file browser was asked";

    choose (PresetBar::noUserPresetsId);
    choose (999);
    EXPECT_EQ (presets().getCurrent(), 0) << "ids that name nothing do nothing";
    setenv ("PATH", oldPath.toRawUTF8(), 1);
}
