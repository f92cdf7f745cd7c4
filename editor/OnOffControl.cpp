/*
 * Keeps a shown on/off state in step with one parameter, in both directions. Clicks and flip keys
 * end in switchTo, which writes the parameter; changes made elsewhere arrive through the
 * attachment's callback. Both paths call stateChanged, whose flag tells them apart, and then
 * repaint.
 */
#include "editor/OnOffControl.h"

namespace orvane
{
OnOffControl::OnOffControl (juce::RangedAudioParameter& controlled)
    : parameter (controlled), attachment (controlled,
                                          [this] (float value)
                                          {
                                              on = value > 0.5f;
                                              stateChanged (false);
                                              repaint();
                                          })
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
}

OnOffControl::~OnOffControl() = default;

void OnOffControl::mouseDown (const juce::MouseEvent& e)
{
    if (control::showHostMenu (*this, e, parameter))
        return;
    pressed = true;
    repaint();
}

void OnOffControl::mouseUp (const juce::MouseEvent& e)
{
    // The menu button's press may have opened the host's menu, so its release must not switch
    // anything.
    if (e.mods.isPopupMenu())
        return;
    pressed = false;
    if (const auto wanted = stateAfterRelease (e))
        switchTo (*wanted);
    repaint();
}

std::optional<bool> OnOffControl::stateAfterRelease (const juce::MouseEvent& e) const
{
    if (getLocalBounds().contains (e.getPosition()))
        return !on;
    return std::nullopt;
}

bool OnOffControl::keyPressed (const juce::KeyPress& key)
{
    if (!control::isFlipKey (key))
        return false;
    focusMark.keyUsed (*this);
    switchTo (!on);
    return true;
}

void OnOffControl::switchTo (bool newState)
{
    on = newState;
    // On the message thread this write can run the attachment's callback before it returns, so
    // stateChanged may come with false first, then with true.
    attachment.setValueAsCompleteGesture (on ? 1.0f : 0.0f);
    stateChanged (true);
    repaint();
}
} // namespace orvane
