#pragma once

#include <JuceHeader.h>

#include <optional>

/** What every control of the panel and the bar does alike with the keyboard
    and the right mouse button: the focus mark, the keys, and the host's menu
    for the control's parameter. */
namespace orvane::control
{
/** Whether a control shows its focus mark: it has the keyboard focus and got
    it from the keyboard (or a key was used since), not from a mouse click. */
class FocusMark
{
public:
    void gained (juce::Component& control, juce::Component::FocusChangeType cause);
    void lost (juce::Component& control);
    /** A key the control acts on was pressed: the focus is the keyboard's now. */
    void keyUsed (juce::Component& control);
    bool isShown (const juce::Component& control) const { return shown && control.hasKeyboardFocus (false); }

    /** Strokes the mark along `outline` (in the control's own units). */
    static void paint (juce::Graphics& g, const juce::Path& outline, float thickness = 1.6f);

private:
    bool shown = false;
};

/** Return or Space: flips a toggle, the lamp or a chip. */
bool isFlipKey (const juce::KeyPress& key);

/** The detent a key moves a knob to, or nothing for a key knobs leave alone:
    an arrow, Page Up or Page Down one detent up or down, Home and End the
    ends, Delete and Backspace the default. */
std::optional<int> detentForKey (const juce::KeyPress& key, int current, int steps, int defaultDetent);

/** For a click with the menu button (right button, or Ctrl-click where that
    is the rule): shows the host's menu for `parameter` at the click, when
    the host offers one, and returns true so the control does nothing else.
    Returns false for any other click. */
bool showHostMenu (juce::Component& control, const juce::MouseEvent& e, const juce::AudioProcessorParameter& parameter);
} // namespace orvane::control
