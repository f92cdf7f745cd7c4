#include "editor/GrMeter.h"

#include "editor/Panel.h"

#include <cmath>

namespace
{
const juce::Colour needleColour (0xfff2efe6);
constexpr float needleThickness = 1.15f;
constexpr float shadowThickness = 1.3f;
const juce::Point<float> shadowOffset (1.2f, 1.6f);
// Motion smaller than this is invisible at any window size.
constexpr float visibleDegrees = 0.002f;
} // namespace

GrMeter::GrMeter (const orvane::ScaledImage& glassImage, juce::Rectangle<float> panelFace) : glass (glassImage)
{
    const auto bounds = panelFace.getSmallestIntegerContainer();
    setBounds (bounds);
    offset = panelFace.getPosition() - bounds.getPosition().toFloat();
    paintedAngle = needleAngle();
    setInterceptsMouseClicks (false, false);
}

void GrMeter::advance (double seconds)
{
    spring.advance (seconds);
    if (std::abs (needleAngle() - paintedAngle) > visibleDegrees)
        repaint();
}

juce::Point<float> GrMeter::pivot() const { return offset + juce::Point<float> (Panel::needlePivot[0], Panel::needlePivot[1]); }

juce::Point<float> GrMeter::tip() const
{
    const float theta = juce::degreesToRadians (needleAngle());
    return pivot() + juce::Point<float> (std::sin (theta), -std::cos (theta)) * Panel::needleLength;
}

void GrMeter::paint (juce::Graphics& g)
{
    paintedAngle = needleAngle();
    {
        // Only the needle's upper part shows, inside the window.
        juce::Graphics::ScopedSaveState clip (g);
        const juce::Rectangle<float> window (offset.x + Panel::meterWindow[0], offset.y + Panel::meterWindow[1], Panel::meterWindow[2],
                                             Panel::meterWindow[3]);
        g.reduceClipRegion (window.getSmallestIntegerContainer());

        const auto p = pivot(), t = tip();
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.drawLine ({ p + shadowOffset, t + shadowOffset }, shadowThickness);
        g.setColour (needleColour);
        g.drawLine ({ p, t }, needleThickness);
    }
    glass.drawInto (g, { offset.x, offset.y, Panel::face[0][2], Panel::face[0][3] });
}
