/*
 * Drives and draws a chip with an animated dot beside an on/off switch. Each tick() pulls the
 * key's presence and level from the two callbacks into keyPresent, flash and phase; paint() only
 * reads that state, through glow() and dotColour(), so drawing never moves the animation.
 */
#include "editor/SidechainChip.h"

#include "editor/ChipParts.h"

#include <cmath>

namespace orvane
{
namespace
{
const juce::Colour idleDot (0xff2a333c);
const juce::Colour amber (0xffe0a030);
const juce::Colour green (0xff53e06a);
} // namespace

const juce::String
    SidechainChip::offTip ("Side-chain: OFF. The compressor listens to its own input. Click EXT to key it from your DAW's side-chain.");
const juce::String SidechainChip::onTip (
    "Side-chain: EXTERNAL. The compressor listens to the side-chain input your DAW sends to this plugin (amber dot = no side-chain "
    "signal arriving, green = key signal arriving; it flashes brighter on each hit).");

SidechainChip::SidechainChip (juce::RangedAudioParameter& external, std::function<float()> levelDb, std::function<bool()> keyArriving)
    : OnOffControl (external), levelSource (std::move (levelDb)), activeSource (std::move (keyArriving))
{
    // paintFrame() takes isMouseOver(), so the chip must be redrawn as the pointer comes and goes.
    setRepaintsOnMouseActivity (true);
    readParameter();
    setTooltip (isOn() ? onTip : offTip);
}

int SidechainChip::widthFor (int height) { return juce::roundToInt ((double) height * 6.4); }

std::optional<bool> SidechainChip::stateAfterRelease (const juce::MouseEvent& e) const
{
    return chip::stateAfterRelease (e.position, (float) getWidth(), (float) getHeight(), isOn());
}

void SidechainChip::stateChanged (bool byUser)
{
    if (byUser)
        setTooltip (isOn() ? onTip : offTip);
}

void SidechainChip::tick (double seconds)
{
    const bool present = activeSource ? activeSource() : false;
    // Maps -60 dB to 0 and -12 dB to 1, clamped beyond; -36 dB gives 0.5.
    const float t = levelSource ? juce::jlimit (0.0f, 1.0f, (levelSource() + 60.0f) / 48.0f) : 0.0f;
    // An instant rise, and 15 % less and 0.12 rad of pulse every 33 ms,
    // however far apart the frames that drive it fall.
    const double steps = seconds / (tickMilliseconds * 0.001);
    // A 66 ms frame counts as two steps and multiplies the flash by 0.85 x 0.85 = 0.7225, as two
    // 33 ms frames would.
    flash = t > flash ? t : flash * (float) std::pow (0.85, steps);
    phase = std::fmod (phase + 0.12 * steps, juce::MathConstants<double>::twoPi);

    if (present != keyPresent)
    {
        keyPresent = present;
        setTooltip (isOn() ? onTip : offTip);
    }
    // While off, glow() is 0 whatever flash and phase hold, so a frame has nothing new to show.
    if (isOn())
        repaint();
}

float SidechainChip::glow() const noexcept
{
    if (!isOn())
        return 0.0f;
    if (keyPresent)
        return juce::jlimit (0.35f, 1.0f, flash);
    return (float) std::sin (phase) * 0.25f + 0.55f; // between 0.3 and 0.8, about 1.7 s a period
}

juce::Colour SidechainChip::dotColour() const noexcept
{
    const float g = glow();
    if (g <= 0.0f)
        return idleDot;
    // At a glow of 0.35 the dot is 65 % grey; at 1 it has its full colour.
    return (keyPresent ? green : amber).interpolatedWith (idleDot, 1.0f - g);
}

void SidechainChip::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Sizes scale with the height: at 38, u is 1, the dot's centre lies 19 from the left and its
    // radius is 4.2.
    const float u = h / 38.0f, r = h * 0.5f, d = 4.2f * u;
    chip::paintFrame (g, w, h, isMouseOver());

    const float shine = glow();
    if (shine > 0.0f)
    {
        const auto k = keyPresent ? green : amber;
        // The gradient reaches zero alpha at 3.2 d, the ellipse's own radius, so the halo has no
        // hard rim.
        g.setGradientFill (juce::ColourGradient (k.withAlpha (shine * 0.55f), r, r, k.withAlpha (0.0f), r + 3.2f * d, r, true));
        g.fillEllipse (r - 3.2f * d, r - 3.2f * d, 6.4f * d, 6.4f * d);
    }
    g.setColour (dotColour());
    g.fillEllipse (r - d, r - d, 2.0f * d, 2.0f * d);

    g.setColour (juce::Colours::white.withAlpha (shine > 0.0f ? 0.45f : 0.1f));
    g.fillEllipse (r - 0.3f * d - 0.45f * d, r - 0.35f * d - 0.35f * d, 0.9f * d, 0.7f * d);

    chip::paintLabel (g, w, h, r + d + 9.0f * u, "SIDECHAIN");
    chip::paintSegments (g, w, h, isOn(), "EXT");
    if (isFocusMarkShown())
        chip::paintFocus (g, w, h);
}
} // namespace orvane
