/*
 * Draws an image at any size by shrinking it in halves and then resampling once to the exact pixel
 * size. drawInto works out the physical size, gets a matching copy from copyFor and draws only the
 * part under the clip. The halvings and the last copy are cached from const methods without a
 * lock, so one instance must not be drawn from two threads at once.
 */
#include "editor/ScaledImage.h"

#include <cmath>

namespace orvane
{
ScaledImage::ScaledImage (juce::Image sourceImage) : source (std::move (sourceImage)) {}

juce::Image ScaledImage::halve (const juce::Image& image)
{
    const int w = image.getWidth(), h = image.getHeight();
    // Rounds up, so an odd edge is kept: width 5 gives 3, and the last output column reads source
    // column 4 twice.
    const int hw = juce::jmax (1, (w + 1) / 2), hh = juce::jmax (1, (h + 1) / 2);
    const auto format = image.hasAlphaChannel() ? juce::Image::ARGB : juce::Image::RGB;
    juce::Image out (format, hw, hh, false);

    const juce::Image::BitmapData in (image, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < hh; ++y)
    {
        const int y0 = juce::jmin (2 * y, h - 1), y1 = juce::jmin (2 * y + 1, h - 1);
        for (int x = 0; x < hw; ++x)
        {
            const int x0 = juce::jmin (2 * x, w - 1), x1 = juce::jmin (2 * x + 1, w - 1);
            // Premultiplied pixels average correctly across transparent edges.
            const juce::PixelARGB p[4] = { in.getPixelColour (x0, y0).getPixelARGB(), in.getPixelColour (x1, y0).getPixelARGB(),
                                           in.getPixelColour (x0, y1).getPixelARGB(), in.getPixelColour (x1, y1).getPixelARGB() };
            // Adding 2 rounds to nearest: 255, 255, 255, 254 gives 255, where truncation would
            // give 254 and darken the image a little at each halving.
            const auto mean = [&p] (auto channel)
            { return (juce::uint8) ((channel (p[0]) + channel (p[1]) + channel (p[2]) + channel (p[3]) + 2) / 4); };
            juce::PixelARGB sum (mean ([] (const juce::PixelARGB& q) { return (int) q.getAlpha(); }),
                                 mean ([] (const juce::PixelARGB& q) { return (int) q.getRed(); }),
                                 mean ([] (const juce::PixelARGB& q) { return (int) q.getGreen(); }),
                                 mean ([] (const juce::PixelARGB& q) { return (int) q.getBlue(); }));
            // juce::Colour holds unpremultiplied channels, so the mean is converted back before it
            // is stored.
            sum.unpremultiply();
            dst.setPixelColour (x, y, juce::Colour (sum.getRed(), sum.getGreen(), sum.getBlue(), sum.getAlpha()));
        }
    }
    return out;
}

// The reference is to the single cached copy, which a call with another size replaces.
const juce::Image& ScaledImage::copyFor (int pixelWidth, int pixelHeight) const
{
    pixelWidth = juce::jmax (1, pixelWidth);
    pixelHeight = juce::jmax (1, pixelHeight);
    if (copy.isValid() && copy.getWidth() == pixelWidth && copy.getHeight() == pixelHeight)
        return copy;

    // The halvings are kept, so a drag-resize only pays for the last step.
    if (halvings.empty())
        halvings.push_back (source);
    size_t level = 0;
    // Stops before either side would fall below the target: from 3840 to 1000 wide it halves once,
    // to 1920, and leaves the rest to the resampler. A target larger than half the source uses the
    // source itself.
    while (halvings[level].getWidth() >= 2 * pixelWidth && halvings[level].getHeight() >= 2 * pixelHeight)
    {
        if (level + 1 == halvings.size())
            halvings.push_back (halve (halvings[level]));
        ++level;
    }
    const auto& image = halvings[level];
    copy = (image.getWidth() == pixelWidth && image.getHeight() == pixelHeight)
               ? image
               : image.rescaled (pixelWidth, pixelHeight, juce::Graphics::highResamplingQuality);
    return copy;
}

void ScaledImage::drawInto (juce::Graphics& g, juce::Rectangle<float> area) const
{
    if (!source.isValid() || area.isEmpty())
        return;

    // Includes the component's transform and the display's scale, so the copy matches real pixels:
    // 100 units at 1.5 need 150.
    const float pixelsPerUnit = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto& image = copyFor ((int) std::lround (area.getWidth() * pixelsPerUnit), (int) std::lround (area.getHeight() * pixelsPerUnit));

    // Only the part under the clip is handed to the renderer: it builds its
    // coverage for the whole image it is given, so painting a needle's thin
    // strip of the panel would otherwise cost as much as the whole panel.
    const float pixelsPerX = (float) image.getWidth() / area.getWidth(), pixelsPerY = (float) image.getHeight() / area.getHeight();
    const auto visible = g.getClipBounds().toFloat().getIntersection (area);
    if (visible.isEmpty())
        return;
    // Two pixels more on each side, so the bilinear filter sees the same neighbours as over the whole image.
    const auto part = juce::Rectangle<float> ((visible.getX() - area.getX()) * pixelsPerX, (visible.getY() - area.getY()) * pixelsPerY,
                                              visible.getWidth() * pixelsPerX, visible.getHeight() * pixelsPerY)
                          .expanded (2.0f)
                          .getSmallestIntegerContainer()
                          .getIntersection (image.getBounds());
    if (part.isEmpty())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (1.0f);
    // Offsets in copy pixels first, then scales to units, then moves to the area: a part starting
    // at pixel 40, at 2 pixels per unit in an area at x = 10, lands at 30.
    g.drawImageTransformed (image.getClippedImage (part), juce::AffineTransform::translation ((float) part.getX(), (float) part.getY())
                                                              .scaled (1.0f / pixelsPerX, 1.0f / pixelsPerY)
                                                              .translated (area.getX(), area.getY()));
}
} // namespace orvane
