#pragma once

#include <JuceHeader.h>

/** The look of the preset bar's pop-ups, the menu and the dialogs: the bar's
    dark colours, its typeface and its pill-shaped buttons. The pop-ups are
    windows of their own and never smaller than at full size: on an editor
    shown below full size they keep the full-size text, on a larger one they
    grow with it. */
class BarLook : public juce::LookAndFeel_V4
{
public:
    BarLook();

    /** The pop-up colours, shared with the editor's own look. */
    static void setPopUpColours (juce::LookAndFeel& look);

    /** The scale a pop-up opened from `c` is shown at: the component's own,
        but never below 1. */
    static float popUpScaleFor (const juce::Component* c);

    juce::Font getPopupMenuFont() override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName) override;
    bool shouldPopupMenuScaleWithTargetComponent (const juce::PopupMenu::Options& options) override;

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted, bool down) override;
};
