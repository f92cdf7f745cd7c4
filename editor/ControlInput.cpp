/*
 * Gives custom controls shared keyboard and context-menu behaviour. A control forwards its focus
 * changes and key use to a FocusMark, which tracks whether the ring should show and repaints the
 * control. The free functions turn a key press into a flip or a new detent, and a popup click into
 * the host's parameter menu.
 */
#include "editor/ControlInput.h"

namespace orvane::control
{
namespace
{
// A clear blue that reads on the brushed panel and on the dark bar alike.
const juce::Colour markColour (0xff2f86ff);
} // namespace

void FocusMark::gained (juce::Component& control, juce::Component::FocusChangeType cause)
{
    // Focus taken by a click stays unmarked until keyUsed reports a key.
    shown = cause != juce::Component::focusChangedByMouseClick;
    control.repaint();
}

void FocusMark::lost (juce::Component& control)
{
    shown = false;
    control.repaint();
}

void FocusMark::keyUsed (juce::Component& control)
{
    // Repaints only on the first key, not on each repeat.
    if (!shown)
    {
        shown = true;
        control.repaint();
    }
}

// Does not look at shown, so the caller decides whether to draw. The wider dark stroke goes first
// and leaves a 0.6 rim on each side of the blue.
void FocusMark::paint (juce::Graphics& g, const juce::Path& outline, float thickness)
{
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.strokePath (outline, juce::PathStrokeType (thickness + 1.2f));
    g.setColour (markColour);
    g.strokePath (outline, juce::PathStrokeType (thickness));
}

bool isFlipKey (const juce::KeyPress& key) { return key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey; }

// An empty result means the key is not handled. A key at the end of the range still returns a
// value: with 5 steps, up from 4 gives 4.
std::optional<int> detentForKey (const juce::KeyPress& key, int current, int steps, int defaultDetent)
{
    // With no steps, last is 0, which keeps the limits in order.
    const int last = juce::jmax (0, steps - 1);
    const auto clamp = [last] (int d) { return juce::jlimit (0, last, d); };
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::rightKey || key == juce::KeyPress::pageUpKey)
        return clamp (current + 1);
    if (key == juce::KeyPress::downKey || key == juce::KeyPress::leftKey || key == juce::KeyPress::pageDownKey)
        return clamp (current - 1);
    if (key == juce::KeyPress::homeKey)
        return 0;
    if (key == juce::KeyPress::endKey)
        return last;
    if (key == juce::KeyPress::deleteKey || key == juce::KeyPress::backspaceKey)
        return clamp (defaultDetent);
    return std::nullopt;
}

bool showHostMenu (juce::Component& control, const juce::MouseEvent& e, const juce::AudioProcessorParameter& parameter)
{
    if (!e.mods.isPopupMenu())
        return false;
    if (auto* editor = control.findParentComponentOfClass<juce::AudioProcessorEditor>())
        if (auto* host = editor->getHostContext())
            if (auto menu = host->getContextMenuForParameter (&parameter))
                menu->showNativeMenu (editor->getLocalPoint (&control, e.getPosition()));
    // True means it was a popup click, even when no editor, host context or menu was found.
    return true;
}
} // namespace orvane::control
