#include "editor/LinkChip.h"

#include "editor/ChipParts.h"

namespace orvane
{
namespace
{
const juce::Colour linkBlue (0xff6fc3ff);
const juce::Colour idleRings (0xff4a5663);
} // namespace

LinkChip::LinkChip (juce::RangedAudioParameter& stereo, juce::String tipWhenOn, juce::String tipWhenOff)
    : parameter (stereo), attachment (stereo,
                                      [this] (float value)
                                      {
                                          on = value > 0.5f;
                                          setTooltip (on ? tipOn : tipOff);
                                          repaint();
                                      }),
      tipOn (std::move (tipWhenOn)), tipOff (std::move (tipWhenOff))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    attachment.sendInitialUpdate();
}

LinkChip::~LinkChip() = default;

int LinkChip::widthFor (int height) { return juce::roundToInt ((double) height * 6.9); }

void LinkChip::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void LinkChip::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void LinkChip::mouseDown (const juce::MouseEvent& e) { control::showHostMenu (*this, e, parameter); }

void LinkChip::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    if (const auto wanted = chip::stateAfterRelease (e.position, (float) getWidth(), (float) getHeight(), on))
        switchTo (*wanted);
}

bool LinkChip::keyPressed (const juce::KeyPress& key)
{
    if (!control::isFlipKey (key))
        return false;
    focusMark.keyUsed (*this);
    switchTo (!on);
    return true;
}

void LinkChip::switchTo (bool newState)
{
    on = newState;
    attachment.setValueAsCompleteGesture (on ? 1.0f : 0.0f);
    setTooltip (on ? tipOn : tipOff);
    repaint();
}

void LinkChip::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float u = h / 38.0f, r = h * 0.5f;
    chip::paintFrame (g, w, h, hover);

    // Two rings side by side, with a halo while linked.
    const juce::Point<float> c (r + 2.0f * u, r);
    const float ring = 5.2f * u, offset = 3.6f * u;
    if (on)
    {
        g.setGradientFill (
            juce::ColourGradient (linkBlue.withAlpha (0.35f), c, linkBlue.withAlpha (0.0f), c.translated (16.0f * u, 0.0f), true));
        g.fillEllipse (c.x - 16.0f * u, c.y - 16.0f * u, 32.0f * u, 32.0f * u);
    }
    g.setColour (on ? linkBlue : idleRings);
    for (const float dx : { -offset, offset })
        g.drawEllipse (c.x + dx - ring, c.y - ring, 2.0f * ring, 2.0f * ring, 1.9f * u);

    chip::paintLabel (g, w, h, c.x + offset + ring + 9.0f * u, "STEREO LINK");
    chip::paintSegments (g, w, h, on, "ON");
    if (focusMark.isShown (*this))
        chip::paintFocus (g, w, h);
}
} // namespace orvane
