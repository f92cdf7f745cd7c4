// The preset bar's pop-ups in real windows (run through scripts/with-display):
// the save dialog with its keys and its follow-ups, the preset menu opened
// under the name box, and both closing safely with the editor. With
// ORVANE_BAR_SHOTS set to a folder, photographs of the editor with its bar,
// and with the menu open, go there; ORVANE_BAR_SCALE_SHOTS names a folder for
// the editor at three more scales.
#include "tests/editor/BarRig.h"

#include <cstdlib>

using bartest::currentName;
using bartest::pump;
using bartest::pumpUntil;
using editortest::WithEditor;
using testutil::setPlain;

namespace
{
// Fixture for the pop-up tests. Dialogs and menus close through the message loop, so a test acts,
// then pumps until the expected state appears, and checks presets and disk after that.
class BarWindow : public WithEditor
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so without a display no
        // window is attempted.
        ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty())
            << "these checks open windows: run them through scripts/with-display";
        // Created up front so that tests can place or damage files in it directly.
        home.presetFolder().createDirectory();
    }

    PresetBar& bar() { return editor->getPresetBar(); }
    PresetManager& presets() { return processor.presets; }
    // Null when no dialog is open. Ask again after each key press, because an answer may close the
    // dialog or put another in its place.
    juce::AlertWindow* dialog() { return bar().getOpenDialog(); }
    // The "(none)" text lets waitForDialog wait for a dialog to close in the same way as for one
    // to appear.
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
        // Gives the window system time to show the window and hand it the focus before a test
        // clicks or types.
        pump (300);
    }

    /** Presses a key in the open dialog, as the user would. */
    void press (int keyCode)
    {
        // A fatal check in a helper leaves just the helper; the calling test carries on to its own
        // checks.
        ASSERT_NE (dialog(), nullptr);
        ASSERT_NE (dialog()->getPeer(), nullptr) << "the dialog is a window";
        // Sent through the window's peer, the route native key events take, so focus and modality
        // are exercised too.
        dialog()->getPeer()->handleKeyPress (juce::KeyPress (keyCode));
    }

    /** Types a name into the save dialog and presses a key. */
    void typeAndPress (const juce::String& name, int keyCode)
    {
        // Checked first because other dialogs, such as the replace question, need not have a
        // "name" field.
        ASSERT_EQ (dialogTitle(), "Save Preset");
        dialog()->getTextEditor ("name")->setText (name);
        press (keyCode);
    }

    /** Waits for the dialog to close or give way to another. */
    bool waitForDialog (const juce::String& title)
    {
        return pumpUntil ([&] { return dialogTitle() == title; });
    }

    // The menu's window class is private to JUCE, so it is found by elimination: a visible desktop
    // component that is not the editor, a dialog or a tooltip, and has more than five children. A
    // menu of five items or fewer would be missed.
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

    // Counts what is on the desktop, not what the bar remembers, so a dialog the bar has lost
    // track of still shows up.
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
        // Lets pending repaints reach the screen, since the picture is taken from the display and
        // not from the component.
        pump (400);
        juce::ChildProcess camera;
        // Width, height and offset in the form the capture command expects: an 800 by 600 area at
        // (40, 40) gives "800x600+40+40".
        const auto geometry = juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + "+" + juce::String (area.getX()) +
                              "+" + juce::String (area.getY());
        ASSERT_TRUE (camera.start (juce::StringArray{ "import", "-window", "root", "-crop", geometry, "+repage",
                                                      juce::File (folder).getChildFile (name).getFullPathName() }));
        // Pumping while the command runs keeps our windows painted; a blocking wait would freeze
        // them in the middle of the picture.
        while (camera.isRunning())
            pump (10);
        EXPECT_EQ (camera.getExitCode(), 0u) << name;
    }

    // Covers the whole test home, so a stray file beside the preset folder counts as a change too.
    presettest::FolderContents disk() { return presettest::folderContents (home.root()); }
};

// Reads name and gain straight from the file as "name: value", so a check sees what was written
// and not what the manager holds in memory.
juce::String savedGain (const juce::File& file)
{
    auto xml = juce::parseXML (file);
    if (xml == nullptr)
        return "(unreadable)";
    auto* param = xml->getChildByAttribute ("id", "gain_1");
    return xml->getStringAttribute ("name") + ": " + (param != nullptr ? param->getStringAttribute ("value") : "(none)");
}
} // namespace

// Saving again under the current user preset's own name overwrites it without a replace question.
TEST_F (BarWindow, SaveDialogKeepsTheUserPresetsNameAndReturnSaves)
{
    setPlain (processor, "gain_1", 3.0f);
    ASSERT_TRUE (presets().saveUser ("Mine"));
    // Moves the sound away from the stored 3.0, so the file shows whether the second save took
    // place.
    setPlain (processor, "gain_1", 6.0f);
    showEditor (0.67f);
    // Called by hand so the bar notices the change now, without waiting for its timer.
    bar().timerCallback();
    ASSERT_TRUE (bar().isShowingModified());

    bartest::click (bar(), bar().getZone (PresetBar::save).toFloat().getCentre());
    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (dialogTitle(), "Save Preset");
    EXPECT_EQ (dialog()->getTextEditor ("name")->getText(), "Mine");
    EXPECT_TRUE (dialog()->isCurrentlyModal());

    press (juce::KeyPress::returnKey);
    ASSERT_TRUE (waitForDialog ("(none)"));
    // 6.0 in place of 3.0 shows the file was rewritten; the list below still holds a single
    // "Mine".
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

// Three ways of backing out: a name of spaces, an empty name, and Escape with a good name typed.
TEST_F (BarWindow, BlankNameOrEscapeSavesNothing)
{
    showEditor (0.67f);
    const std::pair<const char*, int> cases[] = { { "   ", juce::KeyPress::returnKey },
                                                  { "", juce::KeyPress::returnKey },
                                                  { "Named", juce::KeyPress::escapeKey } };
    // Taken once before the loop, so anything a case left behind would fail that case and the ones
    // after it.
    const auto before = disk();
    for (const auto& [text, key] : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + text + "\"");
        bar().showSaveDialog();
        typeAndPress (text, key);
        ASSERT_TRUE (waitForDialog ("(none)")) << "closed without a word";
        EXPECT_TRUE (disk() == before);
        // Entry 0 was current at the start; a save would have moved the selection to the new
        // preset.
        EXPECT_EQ (presets().getCurrent(), 0);
    }
}

// Makes the disk refuse the save in two ways and checks that files, selection, preset name and
// modified mark all stay as they were.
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
              // This removes the preset folder with all its contents, including the first case's
              // obstacle, so the case has to come last.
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
        // Brings the list in line with the rearranged disk before the selection is recorded;
        // otherwise a later rescan could look like an effect of the failed save.
        presets().refresh();
        setPlain (processor, "gain_1", 8.0f);
        bar().timerCallback();
        // Recorded after the obstacle is in place, so the obstacle itself does not count as a
        // change.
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

        // The notice must be dismissed before the next case, which expects to open a save dialog
        // of its own.
        press (juce::KeyPress::returnKey);
        ASSERT_TRUE (waitForDialog ("(none)"));
    }
}

// Two different names can lead to one file name, so the question must name the preset that would
// be lost. The test answers no first, then yes.
TEST_F (BarWindow, SavingOverAnotherPresetsFileAsksFirst)
{
    setPlain (processor, "gain_1", 2.0f);
    ASSERT_TRUE (presets().saveUser ("My/Preset?")); // stored as MyPreset.orvcor
    // Loading comes before the gain change, because a load would overwrite the 9.0. It also means
    // the saved preset is no longer the current one.
    ASSERT_TRUE (presets().load (0));
    setPlain (processor, "gain_1", 9.0f);
    const auto file = home.presetFolder().getChildFile ("MyPreset.orvcor");
    showEditor (0.67f);

    bar().showSaveDialog();
    typeAndPress ("MyPreset", juce::KeyPress::returnKey);
    ASSERT_TRUE (waitForDialog ("Replace Preset?"));
    EXPECT_TRUE (dialog()->getDescription().contains ("\"My/Preset?\"")) << dialog()->getDescription();
    press (juce::KeyPress::escapeKey);
    ASSERT_TRUE (waitForDialog ("(none)"));
    // Both the name and the 2.0 must survive a refusal; the yes answer below replaces both.
    EXPECT_EQ (savedGain (file), "My/Preset?: 2.0") << "kept";
    EXPECT_EQ (presets().getCurrent(), 0);

    bar().showSaveDialog();
    typeAndPress ("MyPreset", juce::KeyPress::returnKey);
    ASSERT_TRUE (waitForDialog ("Replace Preset?"));
    press (juce::KeyPress::returnKey);
    ASSERT_TRUE (waitForDialog ("(none)"));
    EXPECT_EQ (savedGain (file), "MyPreset: 9.0");
    EXPECT_EQ (currentName (presets()), "MyPreset");
    // One entry remains, because the old name went with the file it was stored in.
    EXPECT_EQ (bartest::userNames (presets()), juce::StringArray ("MyPreset"));
}

TEST_F (BarWindow, APresetThatNoLongerReadsIsReported)
{
    setPlain (processor, "gain_1", 5.0f);
    ASSERT_TRUE (presets().saveUser ("Fragile"));
    ASSERT_TRUE (presets().load (2));
    // Cut off inside a tag after the preset was listed, so the failure comes at loading time, when
    // the user picks the entry.
    home.presetFolder().getChildFile ("Fragile.orvcor").replaceWithText ("<OrvaneCorlithPreset name=\"Fragile\"><PARAM");
    showEditor (0.67f);

    PresetBar::MenuTargets targets;
    bar().createMenu (targets);
    // Menu item numbers are list indices plus one, because JUCE's menus return 0 when nothing is
    // chosen.
    bar().menuChosen (bartest::indexOf (presets(), "Fragile", false) + 1, targets);
    ASSERT_TRUE (waitForDialog ("Preset Not Loaded"));
    EXPECT_TRUE (dialog()->getDescription().contains ("\"Fragile\"")) << dialog()->getDescription();
    EXPECT_EQ (presets().getCurrent(), 2) << "the current preset stays";
    EXPECT_EQ (bar().getShownName(), presets().getEntries()[2].name);
    press (juce::KeyPress::escapeKey);
    ASSERT_TRUE (waitForDialog ("(none)"));
}

// Opening a second dialog replaces the first, whose closing callback arrives later through the
// message loop. That late call must not clear or close the newer dialog.
TEST_F (BarWindow, ASecondDialogOutlivesTheFirstOnesCallback)
{
    showEditor (0.67f);
    bar().showSaveDialog();
    auto* first = dialog();
    bar().showSaveDialog();
    auto* second = dialog();
    ASSERT_NE (second, nullptr);
    // Counted before any pumping: the first window has to leave the screen at once, even though
    // its callback is still to come.
    EXPECT_EQ (alertWindowsOnScreen(), 1) << "the first is gone";
    (void) first;

    pump (300); // the first dialog's callback arrives now
    EXPECT_EQ (dialog(), second);
    EXPECT_TRUE (second->isCurrentlyModal());
    typeAndPress ("Second", juce::KeyPress::returnKey);
    ASSERT_TRUE (waitForDialog ("(none)"));
    EXPECT_EQ (currentName (presets()), "Second");
}

// The bar owns neither pop-up's screen time: each runs on the message loop, so closing the editor
// has to take them down without acting on them.
TEST_F (BarWindow, ClosingTheEditorClosesItsDialogAndMenu)
{
    showEditor (0.67f);
    bar().showSaveDialog();
    // A valid name is typed so that a close mistaken for a confirmation would leave a preset
    // behind.
    dialog()->getTextEditor ("name")->setText ("Orphan");
    EXPECT_EQ (alertWindowsOnScreen(), 1);
    closeEditor();
    // Lets callbacks that were still queued run after the editor has gone, the moment a stale
    // pointer would be used.
    pump (300);
    EXPECT_EQ (alertWindowsOnScreen(), 0);
    EXPECT_TRUE (bartest::userNames (presets()).isEmpty()) << "nothing saved";

    showEditor (0.67f);
    bar().showMenu();
    ASSERT_TRUE (pumpUntil ([&] { return findMenuWindow() != nullptr; }));
    closeEditor();
    EXPECT_TRUE (pumpUntil ([&] { return findMenuWindow() == nullptr; })) << "the menu goes with its bar";
    // Closing the menu along with the editor must not count as a choice.
    EXPECT_EQ (presets().getCurrent(), 0);
}

TEST_F (BarWindow, MenuOpensUnderTheNameBox)
{
    // A preset with a changed control, external keying with a key arriving, stereo link on.
    ASSERT_TRUE (presets().load (4));
    setPlain (processor, "ratio_1", 3.0f);
    setPlain (processor, "external", 1.0f);
    setPlain (processor, "stereo", 1.0f);
    // These are the engine's own meter values. No audio is processed here, so the stored ones stay
    // until the bar or editor reads them.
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
    // Converted to screen coordinates, because the menu is a separate window and its bounds are on
    // the screen too.
    const auto box = bar().localAreaToGlobal (bar().getZone (PresetBar::nameBox));

    bartest::click (bar(), bar().getZone (PresetBar::nameBox).toFloat().getCentre());
    ASSERT_TRUE (pumpUntil ([&] { return findMenuWindow() != nullptr; })) << "a menu window opens";
    const auto area = findMenuWindow()->getScreenBounds();
    // Eight pixels leave room for the menu's border and for rounding.
    EXPECT_NEAR (area.getY(), box.getBottom(), 8) << "just under the name box";
    EXPECT_NEAR (area.getX(), box.getX(), 8);
    EXPECT_GE (area.getWidth(), box.getWidth());
    // The menu can reach beyond the editor, so the picture covers both with a small margin.
    photograph ("ORVANE_BAR_SHOTS", "editor-menu.png", editor->getScreenBounds().getUnion (area).expanded (8));
    EXPECT_NE (findMenuWindow(), nullptr) << "still open";

    // Returns true when there was a menu to dismiss, which confirms that it was still active.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE (pumpUntil ([&] { return findMenuWindow() == nullptr; }));
    EXPECT_EQ (presets().getCurrent(), 4) << "dismissed: nothing chosen";
    processor.sidechainActive.store (false);
}
