// The preset bar's pop-ups in real windows (run through scripts/with-display):
// the save dialog with its keys and its follow-ups, the preset menu opened
// under the name box, and both closing safely with the editor. With
// ORVANE_BAR_SHOTS set to a folder, photographs of the editor with its bar,
// and with the menu open, go there; ORVANE_BAR_SCALE_SHOTS names a folder for
// the editor at three more scales.
#include "tests/presets/bar/BarRig.h"
#include "tests/support/RealInput.h"

#include <cstdlib>
#include <iostream>
#include <map>

using bartest::currentName;
using bartest::pump;
using bartest::pumpUntil;
using editortest::WithEditor;
using testutil::setPlain;

namespace
{
class BarWindow : public WithEditor
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty())
            << "these checks open windows: run them through scripts/with-display";
        home.presetFolder().createDirectory();
    }

    PresetBar& bar() { return editor->getPresetBar(); }
    PresetManager& presets() { return processor.presets; }
    juce::AlertWindow* dialog() { return bar().getOpenDialog(); }
    juce::String dialogTitle() { return dialog() != nullptr ? dialog()->getName() : juce::String ("(none)"); }

    /** The editor in a window of its own at a scale, as a host shows it. */
    void showEditor (float scale)
    {
        auto& e = openAt (scale);
        e.setTopLeftPosition (40, 40);
        e.setOpaque (true);
        e.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        e.setVisible (true);
        e.toFront (true); // a menu stays open only while one of our windows has the focus
        pump (300);
    }

    /** Presses a key in the open dialog, as the user would. */
    void press (int keyCode)
    {
        ASSERT_NE (dialog(), nullptr);
        ASSERT_NE (dialog()->getPeer(), nullptr) << "the dialog is a window";
        dialog()->getPeer()->handleKeyPress (juce::KeyPress (keyCode));
    }

    /** Types a name into the save dialog and presses a key. */
    void typeAndPress (const juce::String& name, int keyCode)
    {
        ASSERT_EQ (dialogTitle(), "Save Preset");
        dialog()->getTextEditor ("name")->setText (name);
        press (keyCode);
    }

    /** Waits for the dialog to close or give way to another. */
    bool waitForDialog (const juce::String& title)
    {
        return pumpUntil ([&] { return dialogTitle() == title; });
    }

    juce::Component* findMenuWindow()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* c = desktop.getComponent (i);
            if (c != editor.get() && c->isVisible() && dynamic_cast<juce::TopLevelWindow*> (c) == nullptr &&
                dynamic_cast<juce::TooltipWindow*> (c) == nullptr && c->getNumChildComponents() > 5)
                return c;
        }
        return nullptr;
    }

    int alertWindowsOnScreen()
    {
        int n = 0;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            n += dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)) != nullptr ? 1 : 0;
        return n;
    }

    /** Photographs a screen area into the folder an environment variable names, when it is set. */
    void photograph (const char* folderVariable, const juce::String& name, juce::Rectangle<int> area)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable (folderVariable, {});
        if (folder.isEmpty())
            return;
        pump (400);
        const auto file = juce::File (folder).getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (realinput::screen (area), out)) << name;
    }

    presettest::FolderContents disk() { return presettest::folderContents (home.root()); }

    /** The screen as the user sees it, cut to an area. */
    juce::Image screenshot (juce::Rectangle<int> area)
    {
        pump (250);
        return realinput::screen (area);
    }

    /** Real input from here on: the test extension, with the message loop run after each event. */
    void useRealInput()
    {
        const auto why = realinput::unavailable();
        ASSERT_TRUE (why.isEmpty()) << why;
        realinput::setPump ([] (int ms) { pump (ms); });
    }

    juce::Point<int> onScreen (int zone) { return bar().localAreaToGlobal (bar().getZone (zone)).getCentre(); }

    /** Clicks the item of the open menu that `lines` (the menu as it was
        built, top level only) shows as starting with `start`. */
    void clickMenuItem (const juce::StringArray& lines, const juce::String& start)
    {
        int index = -1, topLevel = 0;
        for (const auto& line : lines)
        {
            if (line.startsWith ("  "))
                continue;
            if (line.startsWith (start))
                index = topLevel;
            ++topLevel;
        }
        ASSERT_GE (index, 0) << start;
        auto* menu = findMenuWindow();
        ASSERT_NE (menu, nullptr);
        ASSERT_LT (index, menu->getNumChildComponents());
        // The menu follows the pointer on a timer of its own: rest on the item, then click.
        realinput::moveTo (menu->getChildComponent (index)->getScreenBounds().getCentre());
        pump (250);
        realinput::pressButton (1);
        pump (60);
        realinput::releaseButton (1);
    }
};

/** The menu's top-level lines: "12 Name", "10002 Delete ...", sub-menus indented. */
juce::StringArray topLevelLines (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        lines.add (item.isSeparator ? "--" : juce::String (item.itemID) + " " + item.text);
    }
    return lines;
}

/** Rows of an image that hold text: a pixel brighter than `level` (0..255, the mean of the channels). */
std::vector<bool> inkRows (const juce::Image& image, juce::Rectangle<int> area, int level)
{
    std::vector<bool> rows;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        bool ink = false;
        for (int x = area.getX(); x < area.getRight() && !ink; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            ink = (c.getRed() + c.getGreen() + c.getBlue()) / 3 > level;
        }
        rows.push_back (ink);
    }
    return rows;
}

/** The height of the first run of text rows, in pixels (0 when none). */
int firstLineHeight (const std::vector<bool>& rows)
{
    size_t y = 0;
    while (y < rows.size() && !rows[y])
        ++y;
    int height = 0;
    while (y < rows.size() && rows[y])
        ++y, ++height;
    return height;
}

juce::String savedGain (const juce::File& file)
{
    auto xml = juce::parseXML (file);
    if (xml == nullptr)
        return "(unreadable)";
    auto* param = xml->getChildByAttribute ("id", "gain_1");
    return xml->getStringAttribute ("name") + ": " + (param != nullptr ? param->getStringAttribute ("value") : "(none)");
}
} // namespace

TEST_F (BarWindow, SaveDialogKeepsTheUserPresetsNameAndReturnSaves)
{
    setPlain (processor, "gain_1", 3.0f);
    ASSERT_TRUE (presets().saveUser ("Mine"));
    setPlain (processor, "gain_1", 6.0f);
    showEditor (0.67f);
    bar().refresh();
    ASSERT_TRUE (bar().isShowingModified());

    bartest::click (bar(), bar().getZone (PresetBar::save).toFloat().getCentre());
    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (dialogTitle(), "Save Preset");
    EXPECT_EQ (dialog()->getTextEditor ("name")->getText(), "Mine");
    EXPECT_TRUE (dialog()->isCurrentlyModal());

    press (juce::KeyPress::returnKey);
    ASSERT_TRUE (waitForDialog ("(none)"));
    EXPECT_EQ (savedGain (home.presetFolder().getChildFile ("Mine.orvcor")), "Mine: 6.0");
    EXPECT_EQ (bartest::userNames (presets()), juce::StringArray ("Mine"));
    EXPECT_EQ (currentName (presets()), "Mine");
    EXPECT_FALSE (bar().isShowingModified());

    // With a factory preset current the name starts empty.
    ASSERT_TRUE (presets().load (3));
    bar().showSaveDialog();
    EXPECT_EQ (dialog()->getTextEditor ("name")->getText(), "");
    press (juce::KeyPress::escapeKey);
    ASSERT_TRUE (waitForDialog ("(none)"));
}

TEST_F (BarWindow, BlankNameOrEscapeSavesNothing)
{
    showEditor (0.67f);
    const std::pair<const char*, int> cases[] = { { "   ", juce::KeyPress::returnKey },
                                                  { "", juce::KeyPress::returnKey },
                                                  { "Named", juce::KeyPress::escapeKey } };
    const auto before = disk();
    for (const auto& [text, key] : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + text + "\"");
        bar().showSaveDialog();
        typeAndPress (text, key);
        ASSERT_TRUE (waitForDialog ("(none)")) << "closed without a word";
        EXPECT_TRUE (disk() == before);
        EXPECT_EQ (presets().getCurrent(), 0);
    }
}

TEST_F (BarWindow, FailedSaveTellsTheUserAndChangesNothing)
{
    struct Case
    {
        const char* what;
        juce::String name;
        std::function<void (const juce::File& folder)> arrange;
    };
    const Case cases[] = {
        { "a folder holding a file where the preset file goes", "Blocked",
          [] (const juce::File& folder) { folder.getChildFile ("Blocked.orvcor/inside.txt").create(); } },
        { "a file where the preset folder goes", "Nowhere",
          [] (const juce::File& folder)
          {
              folder.deleteRecursively();
              folder.replaceWithText ("not a folder");
          } },
    };

    setPlain (processor, "gain_1", 4.0f);
    ASSERT_TRUE (presets().saveUser ("Kept"));
    showEditor (0.67f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.arrange (home.presetFolder());
        presets().refresh();
        setPlain (processor, "gain_1", 8.0f);
        bar().refresh();
        const auto before = disk();
        const auto current = presets().getCurrent();
        const auto presetName = processor.apvts.state.getProperty ("presetName").toString();

        bar().showSaveDialog();
        typeAndPress (c.name, juce::KeyPress::returnKey);
        ASSERT_TRUE (waitForDialog ("Preset Not Saved")) << "the user is told";
        EXPECT_TRUE (dialog()->getDescription().contains ("Nothing already saved was changed")) << dialog()->getDescription();
        EXPECT_TRUE (disk() == before) << "no file written, replaced or left behind";
        EXPECT_EQ (presets().getCurrent(), current);
        EXPECT_EQ (processor.apvts.state.getProperty ("presetName").toString(), presetName);
        EXPECT_TRUE (bar().isShowingModified()) << "the sound is still unsaved";

        press (juce::KeyPress::returnKey);
        ASSERT_TRUE (waitForDialog ("(none)"));
    }
}

TEST_F (BarWindow, SavingOverAnotherPresetsFileAsksFirst)
{
    setPlain (processor, "gain_1", 2.0f);
    ASSERT_TRUE (presets().saveUser ("My/Preset?")); // stored as MyPreset.orvcor
    ASSERT_TRUE (presets().load (0));
    setPlain (processor, "gain_1", 9.0f);
    const auto file = home.presetFolder().getChildFile ("MyPreset.orvcor");
    showEditor (0.67f);

    bar().showSaveDialog();
    typeAndPress ("MyPreset", juce::KeyPress::returnKey);
    ASSERT_TRUE (waitForDialog ("Replace Preset?"));
    EXPECT_TRUE (dialog()->getDescription().contains ("\"My/Preset?\"")) << dialog()->getDescription();
    photograph ("ORVANE_BAR_SCALE_SHOTS", "dialog-replace.png", dialog()->getScreenBounds().expanded (4));
    press (juce::KeyPress::escapeKey);
    ASSERT_TRUE (waitForDialog ("(none)"));
    EXPECT_EQ (savedGain (file), "My/Preset?: 2.0") << "kept";
    EXPECT_EQ (presets().getCurrent(), 0);

    bar().showSaveDialog();
    typeAndPress ("MyPreset", juce::KeyPress::returnKey);
    ASSERT_TRUE (waitForDialog ("Replace Preset?"));
    press (juce::KeyPress::returnKey);
    ASSERT_TRUE (waitForDialog ("(none)"));
    EXPECT_EQ (savedGain (file), "MyPreset: 9.0");
    EXPECT_EQ (currentName (presets()), "MyPreset");
    EXPECT_EQ (bartest::userNames (presets()), juce::StringArray ("MyPreset"));
}

TEST_F (BarWindow, APresetThatNoLongerReadsIsReported)
{
    setPlain (processor, "gain_1", 5.0f);
    ASSERT_TRUE (presets().saveUser ("Fragile"));
    ASSERT_TRUE (presets().load (2));
    home.presetFolder().getChildFile ("Fragile.orvcor").replaceWithText ("<OrvaneCorlithPreset name=\"Fragile\"><PARAM");
    showEditor (0.67f);

    PresetBar::MenuTargets targets;
    bar().createMenu (targets);
    bar().menuChosen (bartest::indexOf (presets(), "Fragile", false) + 1, targets);
    ASSERT_TRUE (waitForDialog ("Preset Not Loaded"));
    EXPECT_TRUE (dialog()->getDescription().contains ("\"Fragile\"")) << dialog()->getDescription();
    EXPECT_EQ (presets().getCurrent(), 2) << "the current preset stays";
    EXPECT_EQ (bar().getShownName(), presets().getEntries()[2].name);
    press (juce::KeyPress::escapeKey);
    ASSERT_TRUE (waitForDialog ("(none)"));
}

TEST_F (BarWindow, ASecondDialogOutlivesTheFirstOnesCallback)
{
    showEditor (0.67f);
    bar().showSaveDialog();
    auto* first = dialog();
    bar().showSaveDialog();
    auto* second = dialog();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (alertWindowsOnScreen(), 1) << "the first is gone";
    (void) first;

    pump (300); // the first dialog's callback arrives now
    EXPECT_EQ (dialog(), second);
    EXPECT_TRUE (second->isCurrentlyModal());
    typeAndPress ("Second", juce::KeyPress::returnKey);
    ASSERT_TRUE (waitForDialog ("(none)"));
    EXPECT_EQ (currentName (presets()), "Second");
}

TEST_F (BarWindow, ClosingTheEditorClosesItsDialogAndMenu)
{
    showEditor (0.67f);
    bar().showSaveDialog();
    dialog()->getTextEditor ("name")->setText ("Orphan");
    EXPECT_EQ (alertWindowsOnScreen(), 1);
    closeEditor();
    pump (300);
    EXPECT_EQ (alertWindowsOnScreen(), 0);
    EXPECT_TRUE (bartest::userNames (presets()).isEmpty()) << "nothing saved";

    showEditor (0.67f);
    bar().showMenu();
    ASSERT_TRUE (pumpUntil ([&] { return findMenuWindow() != nullptr; }));
    closeEditor();
    EXPECT_TRUE (pumpUntil ([&] { return findMenuWindow() == nullptr; })) << "the menu goes with its bar";
    EXPECT_EQ (presets().getCurrent(), 0);
}

TEST_F (BarWindow, MenuOpensUnderTheNameBox)
{
    // A preset with a changed control, external keying with a key arriving, stereo link on.
    ASSERT_TRUE (presets().load (4));
    setPlain (processor, "ratio_1", 3.0f);
    setPlain (processor, "external", 1.0f);
    setPlain (processor, "stereo", 1.0f);
    processor.sidechainLevelDb.store (-20.0f);
    processor.sidechainActive.store (true);

    if (juce::SystemStats::getEnvironmentVariable ("ORVANE_BAR_SCALE_SHOTS", {}).isNotEmpty())
    {
        for (float scale : { 0.4f, 0.67f, 1.15f })
        {
            showEditor (scale);
            photograph ("ORVANE_BAR_SCALE_SHOTS", "editor-bar-" + juce::String (scale) + ".png", editor->getScreenBounds());
        }
    }

    showEditor (1.0f);
    photograph ("ORVANE_BAR_SHOTS", "editor-bar.png", editor->getScreenBounds());
    const auto box = bar().localAreaToGlobal (bar().getZone (PresetBar::nameBox));

    bartest::click (bar(), bar().getZone (PresetBar::nameBox).toFloat().getCentre());
    ASSERT_TRUE (pumpUntil ([&] { return findMenuWindow() != nullptr; })) << "a menu window opens";
    const auto area = findMenuWindow()->getScreenBounds();
    EXPECT_NEAR (area.getY(), box.getBottom(), 8) << "just under the name box";
    EXPECT_NEAR (area.getX(), box.getX(), 8);
    EXPECT_GE (area.getWidth(), box.getWidth());
    photograph ("ORVANE_BAR_SHOTS", "editor-menu.png", editor->getScreenBounds().getUnion (area).expanded (8));
    EXPECT_NE (findMenuWindow(), nullptr) << "still open";

    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE (pumpUntil ([&] { return findMenuWindow() == nullptr; }));
    EXPECT_EQ (presets().getCurrent(), 4) << "dismissed: nothing chosen";
    processor.sidechainActive.store (false);
}

TEST_F (BarWindow, SaveDialogTakesTypingAtOnce)
{
    // Clicked, typed and answered with the X server's own events: the name
    // field must hold the keyboard, its text selected, as the dialog opens.
    useRealInput();
    setPlain (processor, "gain_1", 3.0f);
    ASSERT_TRUE (presets().saveUser ("Mine"));
    setPlain (processor, "gain_1", 7.0f);
    showEditor (0.67f);

    struct Case
    {
        const char* what;
        const char* typed; // nullptr: nothing typed
        const char* key;
        juce::StringArray savedAfter;
    };
    const Case cases[] = {
        { "the user preset's own name, kept", nullptr, "Return", { "Mine" } },
        { "a new name replaces the selected one", "Quick mix 2", "Return", { "Mine", "Quick mix 2" } },
        { "Escape cancels", "Nope", "Escape", { "Mine", "Quick mix 2" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto shownName = currentName (presets());
        realinput::click (onScreen (PresetBar::save));
        ASSERT_TRUE (waitForDialog ("Save Preset"));
        auto* field = dialog()->getTextEditor ("name");
        ASSERT_NE (field, nullptr);
        EXPECT_TRUE (pumpUntil ([&] { return field->hasKeyboardFocus (false) && dialog()->getPeer()->isFocused(); }))
            << "the name field has the keyboard";
        EXPECT_EQ (field->getText(), shownName);
        EXPECT_EQ (field->getHighlightedRegion(), juce::Range<int> (0, shownName.length())) << "its text selected";

        if (c.typed != nullptr)
            realinput::type (c.typed);
        realinput::key (c.key);
        ASSERT_TRUE (waitForDialog ("(none)")) << "the key answered the dialog";
        EXPECT_EQ (bartest::userNames (presets()), c.savedAfter);
    }
    EXPECT_EQ (savedGain (home.presetFolder().getChildFile ("Mine.orvcor")), "Mine: 7.0");

    // With a factory preset current the field starts empty and still takes the keys.
    ASSERT_TRUE (presets().load (3));
    realinput::click (onScreen (PresetBar::save));
    ASSERT_TRUE (waitForDialog ("Save Preset"));
    EXPECT_TRUE (pumpUntil ([&] { return dialog()->getTextEditor ("name")->hasKeyboardFocus (false); }));
    realinput::type ("Typed");
    realinput::key ("Return");
    ASSERT_TRUE (waitForDialog ("(none)"));
    EXPECT_EQ (currentName (presets()), "Typed");
}

TEST_F (BarWindow, MenuActsOnWhatItShowed)
{
    useRealInput();
    for (const char* name : { "A", "B", "C" })
        ASSERT_TRUE (presets().saveUser (name));
    juce::MemoryBlock withB; // a project saved while B was current
    ASSERT_TRUE (presets().load (bartest::indexOf (presets(), "B", false)));
    processor.getStateInformation (withB);
    ASSERT_TRUE (presets().load (bartest::indexOf (presets(), "A", false)));
    showEditor (0.67f);

    const auto openMenu = [&]
    {
        const auto lines = topLevelLines (bar().createMenu());
        realinput::click (onScreen (PresetBar::nameBox));
        EXPECT_TRUE (pumpUntil ([&] { return findMenuWindow() != nullptr; }));
        return lines;
    };

    // Delete "A" is shown; the host restores B before the click: A goes, B stays.
    auto shown = openMenu();
    ASSERT_TRUE (shown.contains ("10002 Delete \"A\""));
    processor.setStateInformation (withB.getData(), (int) withB.getSize());
    ASSERT_EQ (currentName (presets()), "B");
    clickMenuItem (shown, "10002 ");
    ASSERT_TRUE (pumpUntil ([&] { return bartest::userNames (presets()).size() == 2; }))
        << bartest::userNames (presets()).joinIntoString (",") << " menu open " << (findMenuWindow() != nullptr) << " shown "
        << shown.joinIntoString ("|");
    EXPECT_EQ (bartest::userNames (presets()), juce::StringArray ("B", "C"));
    EXPECT_EQ (currentName (presets()), "B");

    // A preset added ahead of C while the menu is open moves the list: C's item still loads C.
    shown = openMenu();
    home.presetFolder()
        .getChildFile ("0 Early.orvcor")
        .replaceWithText (home.presetFolder().getChildFile ("B.orvcor").loadFileAsString().replace ("name=\"B\"", "name=\"0 Early\""));
    presets().refresh();
    clickMenuItem (shown, juce::String (bartest::indexOf (presets(), "C", false)) + " C");
    ASSERT_TRUE (pumpUntil ([&] { return findMenuWindow() == nullptr; }));
    EXPECT_EQ (currentName (presets()), "C");

    // A preset whose file went while the menu was open: its item does nothing.
    shown = openMenu();
    const auto bItem = juce::String (bartest::indexOf (presets(), "B", false) + 1) + " B";
    home.presetFolder().getChildFile ("B.orvcor").deleteFile();
    presets().refresh();
    clickMenuItem (shown, bItem);
    ASSERT_TRUE (pumpUntil ([&] { return findMenuWindow() == nullptr; }));
    pump (200);
    EXPECT_EQ (currentName (presets()), "C");
    EXPECT_EQ (dialog(), nullptr) << "nothing to report either";
}

TEST_F (BarWindow, PopUpsNeverShrinkBelowFullSize)
{
    // Text heights measured on the screen: the menu's "Init" (a capital
    // and three small letters) and the dialog's title line.
    const float scales[] = { 1.0f, 0.4f, 0.67f, 1.15f };
    std::map<float, std::pair<int, int>> heights;
    for (float scale : scales)
    {
        SCOPED_TRACE (scale);
        showEditor (scale);

        // The menu is measured while it stays open: on a slow, loaded machine
        // the window manager can take it down while the screen is read, and
        // then it is opened and measured again.
        int menuText = 0;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            bar().showMenu();
            ASSERT_TRUE (pumpUntil ([&] { return findMenuWindow() != nullptr; }));
            juce::Component::SafePointer<juce::Component> menu (findMenuWindow());
            // The item's text, right of the tick's column.
            const auto item = menu->getChildComponent (1)->getScreenBounds();
            const auto menuArea = menu->getScreenBounds();
            const auto menuShot = screenshot (item.withTrimmedLeft (item.getHeight() * 3 / 2).withWidth (item.getWidth() / 3));
            const bool stayedOpen = menu != nullptr;
            if (stayedOpen)
            {
                menuText = firstLineHeight (inkRows (menuShot, menuShot.getBounds(), 150));
                photograph ("ORVANE_BAR_SCALE_SHOTS", "menu-" + juce::String (scale) + ".png", menuArea.expanded (4));
            }
            juce::PopupMenu::dismissAllActiveMenus();
            ASSERT_TRUE (pumpUntil ([&] { return findMenuWindow() == nullptr; }));
            if (stayedOpen)
                break;
        }

        bar().showSaveDialog();
        ASSERT_TRUE (waitForDialog ("Save Preset"));
        const auto area = dialog()->getScreenBounds();
        const auto dialogShot = screenshot (area);
        const int titleText = firstLineHeight (inkRows (dialogShot, dialogShot.getBounds().reduced (12, 6), 150));
        // The bar's own dark face, not the framework's stock grey.
        const auto face = dialogShot.getPixelAt (6, dialogShot.getHeight() / 2);
        EXPECT_LE (bartest::distance (face, juce::Colour (0xff17202a)), 12) << face.toDisplayString (false);
        photograph ("ORVANE_BAR_SCALE_SHOTS", "dialog-" + juce::String (scale) + ".png", area.expanded (4));
        press (juce::KeyPress::escapeKey);
        ASSERT_TRUE (waitForDialog ("(none)"));

        heights[scale] = { menuText, titleText };
        std::cout << "scale " << scale << ": menu text " << menuText << " px, dialog title " << titleText << " px, dialog "
                  << area.getWidth() << " x " << area.getHeight() << "\n";
        closeEditor();
    }
    const auto full = heights[1.0f];
    EXPECT_GE (full.first, 10);
    EXPECT_GE (full.second, 10);
    for (float scale : scales)
    {
        EXPECT_GE (heights[scale].first, full.first) << scale;
        EXPECT_GE (heights[scale].second, full.second) << scale;
    }
    EXPECT_GT (heights[1.15f].first, full.first) << "larger with a larger editor";
}
