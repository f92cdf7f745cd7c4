#include "editor/GrMeter.h"

#include "editor/Panel.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace
{
const juce::Colour needleColour (0xfff2efe6);
constexpr float needleThickness = 1.15f;
constexpr float shadowThickness = 1.3f;
const juce::Point<float> shadowOffset (1.2f, 1.6f);
// Motion smaller than this is invisible at any window size.
constexpr float visibleDegrees = 0.002f;
// The swept region is covered by boxes this many units deep along the needle
// and at most this many degrees wide, so a slow needle repaints a thin strip.
constexpr int sweptBands = 8;
constexpr float sweptStepDegrees = 3.0f;
// Half the shadow's width, with room to spare: the region is rounded out to
// whole window pixels afterwards, which takes in every pixel the
// anti-aliased edges touch.
constexpr float sweptMargin = 1.0f;
// What one more band of the repainted region costs, in pixels' worth of
// painting: each band is handed to the window system on its own (on X, a
// shared-memory image put and the wait for its completion), which measures as
// dear as painting a few thousand pixels more.
constexpr int pixelsPerBand = 4000;

/** The transform from the current units to the device's pixels, when the
    context is JUCE's software renderer, which keeps it to itself. */
struct SoftwareRendererTransform : juce::LowLevelGraphicsSoftwareRenderer
{
    static std::optional<juce::AffineTransform> of (juce::Graphics& g)
    {
        auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
        if (renderer == nullptr)
            return std::nullopt;
        constexpr auto stack = &SoftwareRendererTransform::stack;
        return (renderer->*stack)->transform.getTransform();
    }
};

/** Whether a transform only scales and moves, so whole device pixels stay whole. */
bool keepsPixelsUpright (const juce::AffineTransform& t) { return t.mat01 == 0.0f && t.mat10 == 0.0f && t.mat00 > 0.0f && t.mat11 > 0.0f; }

/** Draws an image of device pixels with its top-left corner at a device pixel:
    a plain copy, as the renderer copies whenever nothing is left to resample.
    Only the part under the clip is handed over: the renderer clips the whole
    image it is given, row by row. */
void drawDevicePixels (juce::Graphics& g, const juce::AffineTransform& toDevice, const juce::Image& image, juce::Point<int> at)
{
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (toDevice.inverted());
    const auto part = g.getClipBounds().getIntersection (image.getBounds() + at);
    if (part.isEmpty())
        return;
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImageAt (image.getClippedImage (part - at), part.getX(), part.getY());
}
} // namespace

GrMeter::GrMeter (const orvane::ScaledImage& panelImage, const orvane::ScaledImage& glassImage, juce::Rectangle<float> panelFace)
    : panel (panelImage), glass (glassImage)
{
    setOpaque (true);
    const auto bounds = panelFace.getSmallestIntegerContainer();
    setBounds (bounds);
    offset = panelFace.getPosition() - bounds.getPosition().toFloat();
    requestedAngle = needleAngle();
    setInterceptsMouseClicks (false, false);
}

void GrMeter::advance (double seconds)
{
    spring.advance (seconds);
    const float angle = needleAngle();
    if (std::abs (angle - requestedAngle) > visibleDegrees)
    {
        // Repainted in the window's own pixels: in the meter's units, boxes
        // that only touch overlap once scaled and rounded outwards.
        auto& window = *getTopLevelComponent();
        for (const auto& area : sweptPixels (requestedAngle, angle, window))
            window.repaint (area);
        requestedAngle = angle;
    }
}

juce::Rectangle<float> GrMeter::window() const
{
    return { offset.x + Panel::meterWindow[0], offset.y + Panel::meterWindow[1], Panel::meterWindow[2], Panel::meterWindow[3] };
}

juce::RectangleList<int> GrMeter::sweptArea (float fromDegrees, float toDegrees) const
{
    const auto p = pivot();
    const auto clip = window().getSmallestIntegerContainer();
    // The needle shows from where it enters the window's bottom edge to its tip.
    const float innerRadius = p.y - window().getBottom() - sweptMargin;
    const float lo = juce::jmin (fromDegrees, toDegrees), hi = juce::jmax (fromDegrees, toDegrees);
    const int angleSteps = juce::jmax (1, (int) std::ceil ((hi - lo) / sweptStepDegrees));

    juce::RectangleList<int> area;
    for (int a = 0; a < angleSteps; ++a)
    {
        const float a0 = juce::degreesToRadians (lo + (hi - lo) * (float) a / (float) angleSteps);
        const float a1 = juce::degreesToRadians (lo + (hi - lo) * (float) (a + 1) / (float) angleSteps);
        for (int b = 0; b < sweptBands; ++b)
        {
            const float r0 = innerRadius + (Panel::needleLength - innerRadius) * (float) b / (float) sweptBands;
            const float r1 = innerRadius + (Panel::needleLength - innerRadius) * (float) (b + 1) / (float) sweptBands;
            juce::Rectangle<float> box;
            for (float theta : { a0, a1 })
                for (float r : { r0, r1 })
                {
                    const auto at = p + juce::Point<float> (std::sin (theta), -std::cos (theta)) * r;
                    const auto both = juce::Rectangle<float> (at, at + shadowOffset);
                    box = box.isEmpty() ? both : box.getUnion (both);
                }
            const auto covered = box.expanded (sweptMargin).getSmallestIntegerContainer().getIntersection (clip);
            if (!covered.isEmpty())
                area.add (covered);
        }
    }
    return area;
}

juce::RectangleList<int> GrMeter::sweptPixels (float fromDegrees, float toDegrees, const juce::Component& window) const
{
    // The way to the window's units, found once rather than for every box.
    const auto origin = window.getLocalPoint (this, juce::Point<float>()),
               xUnit = window.getLocalPoint (this, juce::Point<float> (1.0f, 0.0f)),
               yUnit = window.getLocalPoint (this, juce::Point<float> (0.0f, 1.0f));
    const auto toWindow = juce::AffineTransform::fromTargetPoints (juce::Point<float>(), origin, juce::Point<float> (1.0f, 0.0f), xUnit,
                                                                   juce::Point<float> (0.0f, 1.0f), yUnit);
    std::vector<juce::Rectangle<int>> boxes;
    juce::Rectangle<int> all;
    for (const auto& box : sweptArea (fromDegrees, toDegrees))
    {
        const auto pixels = box.toFloat().transformedBy (toWindow).getSmallestIntegerContainer();
        boxes.push_back (pixels);
        all = all.isEmpty() ? pixels : all.getUnion (pixels);
    }

    // Bands of whole rows, each as wide as the boxes it crosses; as many as
    // pay for themselves (a slanted needle's strip wants several, an upright
    // one a single band).
    juce::RectangleList<int> best;
    long bestCost = std::numeric_limits<long>::max();
    for (int n : { 1, 2, 3, 4, 6, 8 })
    {
        juce::RectangleList<int> bands;
        long cost = 0;
        for (int b = 0; b < n; ++b)
        {
            const int top = all.getY() + all.getHeight() * b / n, bottom = all.getY() + all.getHeight() * (b + 1) / n;
            juce::Rectangle<int> band;
            for (const auto& box : boxes)
                if (box.getY() < bottom && box.getBottom() > top)
                    band = band.isEmpty() ? box : band.getUnion (box);
            band = band.getIntersection ({ all.getX(), top, all.getWidth(), bottom - top });
            if (band.isEmpty())
                continue;
            bands.addWithoutMerging (band);
            cost += (long) band.getWidth() * band.getHeight() + pixelsPerBand;
        }
        if (cost < bestCost)
        {
            bestCost = cost;
            best.swapWith (bands);
        }
    }
    return best;
}

juce::Point<float> GrMeter::pivot() const { return offset + juce::Point<float> (Panel::needlePivot[0], Panel::needlePivot[1]); }

juce::Point<float> GrMeter::tip() const
{
    const float theta = juce::degreesToRadians (needleAngle());
    return pivot() + juce::Point<float> (std::sin (theta), -std::cos (theta)) * Panel::needleLength;
}

void GrMeter::paint (juce::Graphics& g)
{
    const auto toDevice = SoftwareRendererTransform::of (g);
    if (!toDevice.has_value() || !keepsPixelsUpright (*toDevice))
    {
        paintDirect (g);
        return;
    }
    // The window paints into an image of the region it repaints, so the
    // whole pixels of the translation change from frame to frame.
    const juce::Point<float> whole (std::round (toDevice->getTranslationX()), std::round (toDevice->getTranslationY()));
    const auto& l = layersFor (toDevice->translated (-whole.x, -whole.y));
    const auto at = l.pixels.getPosition() + whole.toInt();
    drawDevicePixels (g, *toDevice, l.under, at);
    paintNeedle (g);
    drawDevicePixels (g, *toDevice, l.over, at);
}

void GrMeter::paintDirect (juce::Graphics& g) const
{
    paintPanel (g);
    paintNeedle (g);
    paintGlass (g);
}

const GrMeter::Layers& GrMeter::layersFor (const juce::AffineTransform& withinAPixel)
{
    // Rounding in the renderer's transforms moves the fraction by far less
    // than the 1/256 of a pixel its resampling resolves.
    const auto same = [] (float a, float b) { return std::abs (a - b) < 1.0e-4f; };
    const auto& t = layers.withinAPixel;
    if (layers.under.isValid() && same (t.mat00, withinAPixel.mat00) && same (t.mat11, withinAPixel.mat11) &&
        same (t.mat02, withinAPixel.mat02) && same (t.mat12, withinAPixel.mat12))
        return layers;

    layers.withinAPixel = withinAPixel;
    layers.pixels = getLocalBounds().toFloat().transformedBy (withinAPixel).getSmallestIntegerContainer();
    const auto toLayer = withinAPixel.translated ((float) -layers.pixels.getX(), (float) -layers.pixels.getY());
    const auto make = [&] (juce::Image::PixelFormat format, auto paintLayer)
    {
        // The panel is opaque, so its layer is plain RGB, which the window
        // takes as a straight copy; the resampled values are the same.
        juce::Image image (format, juce::jmax (1, layers.pixels.getWidth()), juce::jmax (1, layers.pixels.getHeight()), true);
        juce::Graphics g (image);
        g.addTransform (toLayer);
        paintLayer (g);
        return image;
    };
    layers.under = make (juce::Image::RGB, [this] (juce::Graphics& g) { paintPanel (g); });
    layers.over = make (juce::Image::ARGB, [this] (juce::Graphics& g) { paintGlass (g); });
    return layers;
}

void GrMeter::paintPanel (juce::Graphics& g) const
{
    // The faceplate's own panel under these bounds, through the same transform, so the pixels match.
    panel.drawInto (g, { (float) -getX(), (float) -getY(), Panel::width, Panel::height });
}

void GrMeter::paintNeedle (juce::Graphics& g) const
{
    // Only the needle's upper part shows, inside the window.
    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (window().getSmallestIntegerContainer());

    const auto p = pivot(), t = tip();
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.drawLine ({ p + shadowOffset, t + shadowOffset }, shadowThickness);
    g.setColour (needleColour);
    g.drawLine ({ p, t }, needleThickness);
}

void GrMeter::paintGlass (juce::Graphics& g) const { glass.drawInto (g, { offset.x, offset.y, Panel::face[0][2], Panel::face[0][3] }); }
