/*
 * Lays out, paints and handles clicks on the preset bar. resized computes the zone rectangles that
 * both painting and hit testing use, so what is drawn and what can be clicked stay together. A
 * click acts on release, through the zone noted at the press. refresh copies the current preset's
 * name, category and modified flag out of the manager under its lock, and painting reads only
 * those copies, so a paint never waits for a thread that holds the list.
 */
#include "presets/bar/PresetBar.h"

#include "editor/shared/FontCompat.h"
#include "presets/bar/BarStyle.h"
#include "presets/bar/NameBoxLayout.h"

namespace
{
constexpr float titleX = 40.0f;
constexpr float chipGap = 26.0f; // after the title, and before the bar's right edge
const juce::String titleText ("ORVANE CORLITH");
const juce::String titleWithoutChip (juce::CharPointer_UTF8 ("ORVANE CORLITH  \xc2\xb7  PRESETS"));

juce::Font titleFont() { return BarStyle::font (12.5f, true, 0.3f); }

/** A rounded outline half a unit inside the rectangle, as the box and SAVE have. */
void outline (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                            juce::jmax (0.0f, r.getHeight() - 1.0f), corner, 1.2f);
}
} // namespace

PresetBar::PresetBar (PresetManager& store) : manager (store)
{
    // Setting the size makes JUCE call resized, which fills in the zones.
    setSize (width, height);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    refresh(); // the first paint already has a name
}

PresetBar::~PresetBar()
{
    // An open menu would otherwise stay on screen until the mouse next moves.
    if (menuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
    if (saveDialog != nullptr)
    {
        // Ending the modal state does not run the dialog's callback at once. It arrives after the
        // bar is gone, and the SafePointer check in openDialog then drops it.
        saveDialog->exitModalState (0);
        saveDialog.reset();
    }
}

void PresetBar::setLeftChip (juce::Component* chip, std::function<int (int)> widthFor)
{
    // The slot is a SafePointer, so it turns null when the chip's owner deletes the chip, and
    // resized and getTitle then treat the slot as empty.
    leftChip = chip;
    leftChipWidth = std::move (widthFor);
    if (chip != nullptr)
        addAndMakeVisible (chip);
    // The bar's own size has not changed, so JUCE would not call this by itself and the new chip
    // would be left without bounds.
    resized();
}

void PresetBar::setRightChip (juce::Component* chip, std::function<int (int)> widthFor)
{
    rightChip = chip;
    rightChipWidth = std::move (widthFor);
    if (chip != nullptr)
        addAndMakeVisible (chip);
    // Called directly for the same reason as for the left chip.
    resized();
}

juce::String PresetBar::getTitle() const { return leftChip != nullptr ? titleText : titleWithoutChip; }

void PresetBar::resized()
{
    const int w = getWidth(), h = getHeight();
    const int cx = w / 2, cy = h / 2;
    // The zones are set out from the centre and do not overlap. At 1920 x 54 the centre is 960,
    // 27: the previous arrow spans x 708 to 752, the name box 760 to 1160, the next arrow 1168 to
    // 1212 and SAVE 1234 to 1334.
    prevZone = { cx - 252, cy - (h - 12) / 2, 44, h - 12 };
    nextZone = { cx + 208, cy - (h - 12) / 2, 44, h - 12 };
    nameZone = { cx - 200, cy - (h - 16) / 2, 400, h - 16 };
    saveZone = { cx + 274, cy - (h - 20) / 2, 100, h - 20 };

    const int chipHeight = h - 16;
    // Without a width rule a chip is six times as wide as it is high: 228 for a height of 38.
    const auto chipWidth = [chipHeight] (const std::function<int (int)>& rule) { return rule ? rule (chipHeight) : 6 * chipHeight; };
    if (leftChip != nullptr)
    {
        // Measured from the short title, the one drawn while a left chip is present. A title 200
        // wide puts the chip at 200 + 40 + 26 = 266.
        const int x = juce::roundToInt (orvane::textWidth (titleFont(), titleText) + titleX + chipGap);
        leftChip->setBounds (x, 8, chipWidth (leftChipWidth), chipHeight);
    }
    if (rightChip != nullptr)
    {
        const int chipW = chipWidth (rightChipWidth);
        rightChip->setBounds (w - (int) chipGap - chipW, 8, chipW, chipHeight);
    }
}

int PresetBar::zoneAt (juce::Point<int> p) const noexcept
{
    // Counts through the enum, so the zone values must stay consecutive from previous to next.
    for (int zone = previous; zone <= next; ++zone)
        if (getZone (zone).contains (p))
            return zone;
    return none;
}

juce::Rectangle<int> PresetBar::getZone (int zone) const noexcept
{
    switch (zone)
    {
        case previous:
            return prevZone;
        case nameBox:
            return nameZone;
        case save:
            return saveZone;
        case next:
            return nextZone;
        default:
            // An empty rectangle contains no point, so an unknown zone can never be hit.
            return {};
    }
}

//==============================================================================
void PresetBar::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff222d38), 0.0f, 0.0f, juce::Colour (0xff121920), 0.0f, h, false));
    g.fillRect (0.0f, 0.0f, w, h);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect (0.0f, 0.0f, w, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.65f));
    g.fillRect (0.0f, h - 2.0f, w, 2.0f);

    paintArrow (g, previous);
    paintArrow (g, next);
    paintNameBox (g);
    paintSaveButton (g);

    g.setFont (titleFont());
    g.setColour (BarStyle::dim.withAlpha (0.8f));
    g.drawText (getTitle(), juce::Rectangle<float> (titleX, 0.0f, 420.0f, h), juce::Justification::centredLeft, false);
}

void PresetBar::paintArrow (juce::Graphics& g, int zone)
{
    auto c = getZone (zone).toFloat().getCentre();
    // A pressed arrow drops by one unit, and its hover disc moves with it because both use this
    // centre.
    if (pressedZone == zone)
        c.y += 1.0f;

    if (hoverZone == zone)
    {
        g.setColour (BarStyle::accent.withAlpha (0.1f));
        g.fillEllipse (c.x - 18.0f, c.y - 18.0f, 36.0f, 36.0f);
    }

    // The outer ends lie at c.x + dx and the tip at c.x - dx. With a centre of 730 the previous
    // arrow's ends are at 734.4 and its tip at 725.6; the negative value mirrors this for next.
    const float dx = zone == previous ? 4.4f : -4.4f; // the previous arrow points left
    juce::Path arrow;
    arrow.startNewSubPath (c.x + dx, c.y - 8.0f);
    arrow.lineTo (c.x - dx, c.y);
    arrow.lineTo (c.x + dx, c.y + 8.0f);
    g.setColour (hoverZone == zone ? BarStyle::text : BarStyle::dim);
    g.strokePath (arrow, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void PresetBar::paintNameBox (juce::Graphics& g)
{
    const auto box = nameZone.toFloat();
    const float r = box.getHeight() * 0.5f;
    const bool hovered = hoverZone == nameBox;

    g.setColour (juce::Colour (0xff0b1015));
    g.fillRoundedRectangle (box, r);
    // A shadow under the top edge: the gradient is fully transparent from 8 units down, so this
    // second fill of the whole box darkens only its upper rim.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), 0.0f, box.getY(), juce::Colours::transparentBlack,
                                             0.0f, box.getY() + 8.0f, false));
    g.fillRoundedRectangle (box, r);
    g.setColour (hovered ? BarStyle::accent.withAlpha (0.75f) : BarStyle::line);
    outline (g, box, r);

    // Capitals are made before the layout is computed, since the label's width must be measured
    // from the text as drawn.
    const auto label = shownCategory.toUpperCase();
    const auto layout = NameBoxLayout::forBox (box, label, shownName);

    g.setFont (NameBoxLayout::labelFont());
    g.setColour (BarStyle::accent);
    g.drawText (label, layout.label, juce::Justification::centredLeft, false);

    g.setColour (BarStyle::line);
    g.fillRect (layout.separator);

    const float m = box.getCentreY(), t = layout.triangleX;
    juce::Path triangle;
    triangle.addTriangle (t - 5.0f, m - 2.5f, t + 5.0f, m - 2.5f, t, m + 3.5f);
    g.setColour (hovered ? BarStyle::text : BarStyle::dim);
    g.fillPath (triangle);

    g.setFont (NameBoxLayout::nameFont());
    g.setColour (BarStyle::text);
    // The last argument allows an ellipsis, which is where a long name is cut; the label and title
    // are drawn without one.
    g.drawText (shownName, layout.nameArea, juce::Justification::centredLeft, true);

    if (shownModified)
    {
        g.setColour (BarStyle::accent);
        g.fillEllipse (layout.dotX - 3.0f, m - 3.0f, 6.0f, 6.0f);
    }
}

void PresetBar::paintSaveButton (juce::Graphics& g)
{
    const auto box = saveZone.toFloat();
    const float r = box.getHeight() * 0.5f;
    const bool hovered = hoverZone == save;

    if (pressedZone == save || hovered)
    {
        // The press is tested first, so a button both hovered and pressed gets the stronger fill.
        g.setColour (BarStyle::accent.withAlpha (pressedZone == save ? 0.25f : 0.12f));
        g.fillRoundedRectangle (box, r);
    }
    g.setColour (BarStyle::accent.withAlpha (hovered ? 0.95f : 0.6f));
    outline (g, box, r);

    g.setFont (BarStyle::font (13.5f, true, 0.22f));
    g.setColour (hovered ? BarStyle::text : BarStyle::accent);
    g.drawText ("SAVE", box, juce::Justification::centred, false);
}

//==============================================================================
void PresetBar::mouseMove (const juce::MouseEvent& e)
{
    const int zone = zoneAt (e.getPosition());
    // Moving about within one zone changes nothing on screen, so only a change of zone repaints.
    if (zone != hoverZone)
    {
        hoverZone = zone;
        repaint();
    }
}

void PresetBar::mouseExit (const juce::MouseEvent&)
{
    hoverZone = none;
    repaint();
}

void PresetBar::mouseDown (const juce::MouseEvent& e)
{
    pressedZone = zoneAt (e.getPosition());
    repaint();
}

void PresetBar::mouseUp (const juce::MouseEvent& e)
{
    const int zone = zoneAt (e.getPosition());
    const int pressed = pressedZone;
    // Cleared before the action runs, so the bar no longer counts as pressed while a menu or
    // dialog opens.
    pressedZone = none;

    // Releasing over a different zone cancels the click. A press and release both outside the
    // zones also match, as none, and fall through to the default case.
    if (zone == pressed)
    {
        switch (zone)
        {
            case previous:
                step (-1);
                break;
            case nameBox:
                showMenu();
                break;
            case save:
                showSaveDialog();
                break;
            case next:
                step (1);
                break;
            default:
                break;
        }
    }

    refresh();
    // Needed even after refresh, which repaints only when the preset's details changed; the
    // pressed look has to go in any case.
    repaint();
}

void PresetBar::step (int direction)
{
    // Walks the whole list, wrapping at both ends. A user file that no longer
    // reads is passed over, so it cannot stop the arrows; the factory rows
    // always load.
    const auto lock = manager.hold();
    // The lock stays held for the whole walk, so this count and the indices below refer to the
    // same list.
    const int n = (int) manager.getEntries().size();
    // Starting at 1 and stopping before n tries each other entry at most once and never reloads
    // the current one. A list of one entry or none does nothing.
    for (int k = 1; k < n; ++k)
        if (manager.load (((manager.getCurrent() + direction * k) % n + n) % n))
            return;
}

void PresetBar::refresh()
{
    // A host restoring state from its own thread holds the list for a moment:
    // the name is then read on the next tick.
    const auto lock = manager.tryHold();
    if (!lock.owns_lock())
        return;

    const auto& entries = manager.getEntries();
    const int current = manager.getCurrent();
    // With no valid current entry the name and category are shown empty.
    const bool valid = current >= 0 && current < (int) entries.size();
    const auto name = valid ? entries[(size_t) current].name : juce::String();
    const auto category = valid ? entries[(size_t) current].category : juce::String();
    const bool modified = manager.isModified();

    // refresh runs many times a second, so an unchanged preset must not cause a repaint.
    if (name == shownName && category == shownCategory && modified == shownModified)
        return;

    shownName = name;
    shownCategory = category;
    shownModified = modified;
    repaint();
}
