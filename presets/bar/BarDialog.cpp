#include "presets/bar/BarDialog.h"

#include "presets/bar/BarLook.h"

namespace
{
// A window manager may map a new window, and hand it the keyboard, a moment
// after it was asked to: the dialog asks again until it has it, for a while.
constexpr int focusRetryMilliseconds = 40;
constexpr int focusRetries = 50;
} // namespace

BarDialog::BarDialog (const juce::String& title, const juce::String& message, juce::Component& bar, juce::LookAndFeel& look)
    : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, &bar), scale (BarLook::popUpScaleFor (&bar))
{
    // Before any field or button is added, so they take this look too.
    setLookAndFeel (&look);
}

BarDialog::~BarDialog()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

void BarDialog::addNameField (const juce::String& name, const juce::String& initialText, const juce::String& label)
{
    addTextEditor (name, initialText, label, false);
    // The buttons come first in the framework's keyboard order; the field
    // goes before them, so the window's first focus lands in it.
    if (auto* field = getTextEditor (name))
        field->setExplicitFocusOrder (1);
}

void BarDialog::open (juce::ModalComponentManager::Callback* closed)
{
    enterModalState (true, closed, false);
    toFront (true);
    takeKeyboard();
    focusAttempts = 0;
    startTimer (focusRetryMilliseconds);
}

float BarDialog::getDesktopScaleFactor() const { return scale * juce::Desktop::getInstance().getGlobalScaleFactor(); }

juce::TextEditor* BarDialog::nameField() const
{
    for (auto* child : getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child))
            return field;
    return nullptr;
}

void BarDialog::takeKeyboard()
{
    if (auto* field = nameField())
    {
        field->grabKeyboardFocus();
        field->selectAll();
        return;
    }
    // Without a field the first button takes it; Return and Escape reach the window through it.
    grabKeyboardFocus();
}

void BarDialog::timerCallback()
{
    auto* peer = getPeer();
    auto* field = nameField();
    const bool hasKeyboard =
        peer != nullptr && peer->isFocused() && (field != nullptr ? field->hasKeyboardFocus (false) : hasKeyboardFocus (true));
    if (hasKeyboard || ++focusAttempts > focusRetries || !isCurrentlyModal())
    {
        stopTimer();
        return;
    }
    if (peer != nullptr)
        peer->grabFocus();
    takeKeyboard();
}
