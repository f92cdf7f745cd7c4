/*
 * Gives the preset menu and the bar's dialogs their colours, fonts and shapes. The constructor
 * stores the colours by id, and JUCE later calls the overrides when it measures or paints a menu,
 * an alert window or a button that uses this look. The menu header and alert box look their
 * colours up again by id, while the buttons take the accent straight from BarStyle. popUpScaleFor
 * holds the size rule, and the menu override asks it whether to scale.
 */
#include "presets/bar/BarLook.h"

#include "presets/bar/BarStyle.h"

namespace
{
// The pop-ups' type at full size, as the framework's own look sets it.
constexpr float menuTextHeight = 17.0f;
constexpr float titleHeight = 18.0f;
constexpr float messageHeight = 16.0f;
constexpr float buttonTextHeight = 15.0f;
constexpr float corner = 6.0f;
} // namespace

BarLook::BarLook()
{
    // The shared colours go in first. Those set after them belong to this look alone, so another
    // look passed to setPopUpColours does not receive them.
    setPopUpColours (*this);
    // The field's outline comes from here when the dialog adds it.
    setColour (juce::ComboBox::outlineColourId, BarStyle::line);
    setColour (juce::TextButton::textColourOnId, BarStyle::text);
    setColour (juce::TextEditor::highlightColourId, BarStyle::accent.withAlpha (0.35f));
    setColour (juce::CaretComponent::caretColourId, BarStyle::text);
}

void BarLook::setPopUpColours (juce::LookAndFeel& look)
{
    // The first byte of each value is alpha: 0xf2 is 242 of 255, so the menu lets a little of what
    // is behind it through, while the alert window's 0xff is opaque.
    look.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xf2141b22));
    look.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffe6ebef));
    look.setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xff9fbad6));
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff2b3b4b));
    look.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    look.setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff17202a));
    look.setColour (juce::AlertWindow::textColourId, juce::Colour (0xffe6ebef));
    look.setColour (juce::AlertWindow::outlineColourId, juce::Colour (0xff364554));
    look.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0b1015));
    look.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    look.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff364554));
    look.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff9fbad6));
    look.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff222d38));
    look.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffe6ebef));
}

float BarLook::popUpScaleFor (const juce::Component* c)
{
    // An editor at half size gives 0.5, which is raised to 1; one at 1.5 gives 1.5. With no
    // component to measure, the scale is 1.
    return c != nullptr ? juce::jmax (1.0f, juce::Component::getApproximateScaleFactorForComponent (c)) : 1.0f;
}

juce::Font BarLook::getPopupMenuFont() { return BarStyle::font (menuTextHeight, false, 0.0f); }

void BarLook::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& sectionName)
{
    g.setFont (BarStyle::font (menuTextHeight * 0.8f, true, 0.18f));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16, (int) ((float) area.getHeight() * 0.8f),
                      juce::Justification::bottomLeft, 1);
}

bool BarLook::shouldPopupMenuScaleWithTargetComponent (const juce::PopupMenu::Options& options)
{
    // Scaled with a larger editor; below full size the menu stays at full size.
    return popUpScaleFor (options.getTargetComponent()) > 1.0f;
}

juce::Font BarLook::getAlertWindowTitleFont() { return BarStyle::font (titleHeight, true, 0.04f); }
juce::Font BarLook::getAlertWindowMessageFont() { return BarStyle::font (messageHeight, false, 0.0f); }
juce::Font BarLook::getAlertWindowFont() { return BarStyle::font (messageHeight * 0.85f, false, 0.0f); }

void BarLook::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea, juce::TextLayout& text)
{
    // No icon: the title and message sit over the bar's own dark face.
    const auto bounds = alert.getLocalBounds().toFloat();
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, corner);
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // The path runs half a unit inside the window, because a stroke is centred on its path and its
    // outer half would otherwise be cut off at the window's edge.
    g.drawRoundedRectangle (bounds.reduced (0.5f), corner, 1.2f);

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // Only the x, width and height come from JUCE's text area. The top is fixed at 24, whatever y
    // the area has.
    text.draw (g, juce::Rectangle<int> (textArea.getX(), 24, textArea.getWidth(), textArea.getHeight()).toFloat());
}

juce::Font BarLook::getTextButtonFont (juce::TextButton&, int) { return BarStyle::font (buttonTextHeight, true, 0.12f); }

void BarLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    // The SAVE button's pill: an accent outline, filled a little on hover and more when pressed.
    const auto r = button.getLocalBounds().toFloat().reduced (1.0f, 4.0f);
    // Half the height makes the ends semicircles: a button 30 high loses 4 at top and bottom,
    // leaving 22 and a radius of 11.
    const float radius = r.getHeight() * 0.5f;
    // Keyboard focus counts as hover, so a user who tabs between the buttons can see which one is
    // selected.
    if (down || highlighted || button.hasKeyboardFocus (false))
    {
        g.setColour (BarStyle::accent.withAlpha (down ? 0.25f : 0.12f));
        g.fillRoundedRectangle (r, radius);
    }
    g.setColour (BarStyle::accent.withAlpha (highlighted || button.hasKeyboardFocus (false) ? 0.95f : 0.6f));
    g.drawRoundedRectangle (r.reduced (0.5f), radius, 1.2f);
}
