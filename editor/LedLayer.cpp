/*
 * Paints the lit LEDs from the two flags setState keeps; their centres come straight from the
 * Panel tables, so this component has to work in panel units.
 */
#include "editor/LedLayer.h"

#include "editor/Panel.h"

namespace
{
constexpr float ledSize = 25.0f; // 50-pixel images at half scale
}

LedLayer::LedLayer (juce::Image redImage, juce::Image greenImage) : red (std::move (redImage)), green (std::move (greenImage))
{
    setInterceptsMouseClicks (false, false);
}

void LedLayer::setState (bool power, bool external)
{
    if (power == powerOn && external == externalOn)
        return;
    powerOn = power;
    externalOn = external;
    repaint();
}

void LedLayer::paint (juce::Graphics& g)
{
    if (!powerOn)
        return;

    const auto& image = externalOn ? green : red;
    const auto& rows = externalOn ? Panel::ledBottom : Panel::ledTop;
    // Both arrays hold centres: the first red LED, centred at 1204.5, 92.5, gets its corner at
    // 1192, 80.
    for (float y : rows)
        for (float x : Panel::ledX)
            image.drawInto (g, { x - ledSize * 0.5f, y - ledSize * 0.5f, ledSize, ledSize });
}
