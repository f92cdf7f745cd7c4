#pragma once

#include "editor/ControlInput.h"

#include <JuceHeader.h>

#include <optional>

namespace orvane
{
/** A control that switches one on/off parameter: the bat toggles, the power
    lamp and the bar's chips. A left click (released where the control says)
    or Return / Space switches it, one host gesture each; a right click shows
    the host's menu for the parameter; the focus mark shows while the
    keyboard has it. The drawing and where a release counts are each
    control's own. */
class OnOffControl : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit OnOffControl (juce::RangedAudioParameter& parameter);
    ~OnOffControl() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override { focusMark.gained (*this, cause); }
    void focusLost (FocusChangeType) override { focusMark.lost (*this); }

    /** The parameter's state as the control shows it. */
    bool isOn() const noexcept { return on; }
    /** The left button is held on the control. */
    bool isPressed() const noexcept { return pressed; }

protected:
    /** Shows the parameter's present state; call at the end of the derived
        constructor, once everything `stateChanged` reads is set. */
    void readParameter() { attachment.sendInitialUpdate(); }

    /** The state a release of the left button asks for, or nothing: by
        default the other state, when released inside the component. */
    virtual std::optional<bool> stateAfterRelease (const juce::MouseEvent& e) const;

    /** After the state changed, by the user (a click or a key) or by the
        parameter (automation, a preset, the other control of the same
        parameter). */
    virtual void stateChanged (bool byUser) { juce::ignoreUnused (byUser); }

    bool isFocusMarkShown() const { return focusMark.isShown (*this); }

private:
    void switchTo (bool newState);

    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;
    bool on = false;
    bool pressed = false;
    control::FocusMark focusMark;
};
} // namespace orvane
