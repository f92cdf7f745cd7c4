#pragma once

#include <JuceHeader.h>

/** One of the preset bar's dialogs: a window of its own in the bar's look,
    centred on the bar, never smaller than at the editor's full size. Its
    name field, when it has one, takes the keyboard as soon as the window is
    on screen, with its text selected, so typing replaces it and Return or
    Escape answer at once. */
class BarDialog : public juce::AlertWindow, private juce::Timer
{
public:
    BarDialog (const juce::String& title, const juce::String& message, juce::Component& bar, juce::LookAndFeel& look);
    ~BarDialog() override;

    /** Adds the name field, first in the keyboard order. */
    void addNameField (const juce::String& name, const juce::String& initialText, const juce::String& label);

    /** Shows the dialog modally; `closed` receives the result. */
    void open (juce::ModalComponentManager::Callback* closed);

    float getDesktopScaleFactor() const override;

private:
    void timerCallback() override;
    void takeKeyboard();
    juce::TextEditor* nameField() const;

    const float scale;
    int focusAttempts = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarDialog)
};
