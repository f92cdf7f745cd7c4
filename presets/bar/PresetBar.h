#pragma once

#include "presets/bar/BarDialog.h"
#include "presets/bar/BarLook.h"
#include "presets/store/PresetManager.h"

#include <JuceHeader.h>

#include <functional>
#include <map>
#include <memory>

/** The strip across the top of the editor, 1920 x 54 units: the title, the
    previous and next arrows, the name box with the preset's category and name
    (and a dot once the sound has changed), the SAVE button, and two slots for
    the editor's chips. The box opens the preset menu, SAVE the save dialog. */
class PresetBar : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int width = 1920;
    static constexpr int height = 54;
    /** How often the window that shows the bar calls `refresh`. */
    static constexpr int refreshMilliseconds = 100;

    /** Zones, in hit-test order; -1 is none. */
    enum Zone
    {
        none = -1,
        previous = 0,
        nameBox = 1,
        save = 2,
        next = 3
    };

    /** Menu item ids besides the presets (entry index + 1). */
    enum MenuId
    {
        saveAsId = 10001,
        deleteId = 10002,
        showFolderId = 10003,
        noUserPresetsId = -1
    };

    explicit PresetBar (PresetManager& store);
    ~PresetBar() override;

    /** The chip after the title and the chip at the right edge. The bar shows
        but does not own them; `widthFor` gives a chip's width for a height. */
    void setLeftChip (juce::Component* chip, std::function<int (int)> widthFor);
    void setRightChip (juce::Component* chip, std::function<int (int)> widthFor);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** Takes the current preset's name, category and modified flag from the
        store; repaints when any of them changed. The window showing the bar
        calls it every `refreshMilliseconds` from its frames, so a closed
        window costs nothing. */
    void refresh();

    /** What each item of a menu acts on: the entry it showed, by item id
        (the delete item's is the preset it names), as the list stood when
        the menu was built. */
    using MenuTargets = std::map<int, PresetManager::Entry>;

    /** The preset menu, opened under the name box. */
    void showMenu();
    /** The menu as `showMenu` opens it, and what its items act on. */
    juce::PopupMenu createMenu (MenuTargets& targets) const;
    juce::PopupMenu createMenu() const;
    /** What a menu result does (0: the menu was dismissed): it acts on the
        entry the item showed, wherever the list now holds it, and does
        nothing when that entry is gone. */
    void menuChosen (int result, const MenuTargets& targets);

    /** The dialog that names and stores a user preset. */
    void showSaveDialog();
    /** The open dialog (the save dialog or one of its follow-ups), if any. */
    juce::AlertWindow* getOpenDialog() const noexcept { return saveDialog.get(); }

    int zoneAt (juce::Point<int> p) const noexcept;
    juce::Rectangle<int> getZone (int zone) const noexcept;
    int getHoverZone() const noexcept { return hoverZone; }
    int getPressedZone() const noexcept { return pressedZone; }
    const juce::String& getShownName() const noexcept { return shownName; }
    const juce::String& getShownCategory() const noexcept { return shownCategory; }
    bool isShowingModified() const noexcept { return shownModified; }
    /** The title as drawn: shorter when a chip follows it. */
    juce::String getTitle() const;

private:
    void step (int direction);
    void loadOrTell (int index);
    void saveDialogClosed (int result);
    void saveNamed (const juce::String& name);
    void tell (const juce::String& title, const juce::String& message);
    void openDialog (std::unique_ptr<BarDialog> dialog, std::function<void (int)> closed);
    std::unique_ptr<BarDialog> makeDialog (const juce::String& title, const juce::String& message);
    int indexNow (const PresetManager::Entry& shown);

    void paintArrow (juce::Graphics& g, int zone);
    void paintNameBox (juce::Graphics& g);
    void paintSaveButton (juce::Graphics& g);

    PresetManager& manager;
    juce::Rectangle<int> prevZone, nextZone, nameZone, saveZone;
    juce::Component::SafePointer<juce::Component> leftChip, rightChip;
    std::function<int (int)> leftChipWidth, rightChipWidth;
    juce::String shownName, shownCategory;
    bool shownModified = false;
    int hoverZone = none;
    int pressedZone = none;
    BarLook popUpLook; // outlives the dialog below
    std::unique_ptr<BarDialog> saveDialog;
    int dialogSerial = 0; // tells a dialog's late callback from the current dialog's
    bool menuOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
