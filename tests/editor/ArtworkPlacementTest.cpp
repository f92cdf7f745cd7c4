// The committed artwork against the editor's numbers: every knob printed on
// the panel is centred on its knob's point, and each meter window fills its
// face rectangle, to within a pixel of panel.png (half a panel unit).
#include "editor/Panel.h"

#include <BinaryData.h>
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
// The knob skirt's outer edge against the faceplate, in panel.png pixels (35.5 units).
constexpr float knobEdgePixels = 71.0f;
// Rendered knobs sit about a third of a pixel from their points; a pixel's shift must show.
constexpr float knobTolerancePixels = 0.6f;

const juce::Image& panelImage()
{
    static const auto image = juce::ImageFileFormat::loadFrom (BinaryData::panel_png, (size_t) BinaryData::panel_pngSize);
    return image;
}

float brightness (const juce::Image& image, float x, float y)
{
    // Bilinear, so edges are found to a fraction of a pixel.
    const int x0 = (int) std::floor (x), y0 = (int) std::floor (y);
    const float fx = x - (float) x0, fy = y - (float) y0;
    const auto at = [&image] (int px, int py) { return image.getPixelAt (px, py).getBrightness(); };
    return (at (x0, y0) * (1 - fx) + at (x0 + 1, y0) * fx) * (1 - fy) + (at (x0, y0 + 1) * (1 - fx) + at (x0 + 1, y0 + 1) * fx) * fy;
}

/** Least-squares circle (centre, radius) through points: x^2 + y^2 + D x + E y + F = 0. */
std::pair<juce::Point<float>, float> fitCircle (const std::vector<juce::Point<float>>& points)
{
    const auto origin = points.front();
    double sxx = 0, sxy = 0, syy = 0, sx = 0, sy = 0, sxz = 0, syz = 0, sz = 0;
    const double n = (double) points.size();
    for (const auto& p : points)
    {
        const double x = p.x - origin.x, y = p.y - origin.y, z = x * x + y * y;
        sxx += x * x, sxy += x * y, syy += y * y, sx += x, sy += y, sxz += x * z, syz += y * z, sz += z;
    }
    double a[3][4] = { { sxx, sxy, sx, -sxz }, { sxy, syy, sy, -syz }, { sx, sy, n, -sz } };
    for (int col = 0; col < 3; ++col)
        for (int row = col + 1; row < 3; ++row)
        {
            const double f = a[row][col] / a[col][col];
            for (int k = col; k < 4; ++k)
                a[row][k] -= f * a[col][k];
        }
    double solution[3];
    for (int row = 2; row >= 0; --row)
    {
        double v = a[row][3];
        for (int k = row + 1; k < 3; ++k)
            v -= a[row][k] * solution[k];
        solution[row] = v / a[row][row];
    }
    const double cx = -solution[0] / 2, cy = -solution[1] / 2;
    return { origin + juce::Point<float> ((float) cx, (float) cy), (float) std::sqrt (cx * cx + cy * cy - solution[2]) };
}

/** The centre of the round edge nearest `radius` pixels around a guess:
    along 72 rays the strongest change of brightness between `radius` - 12
    and `radius` + 12, then a least-squares circle through those points. */
juce::Point<float> roundEdgeCentre (const juce::Image& image, juce::Point<float> guess, float radius)
{
    std::vector<juce::Point<float>> edge;
    for (int ray = 0; ray < 72; ++ray)
    {
        const float a = juce::MathConstants<float>::twoPi * (float) ray / 72.0f;
        const juce::Point<float> dir (std::sin (a), -std::cos (a));
        float best = 0.0f, bestR = radius;
        for (float r = radius - 12.0f; r <= radius + 12.0f; r += 0.25f)
        {
            const float step = std::abs (brightness (image, guess.x + dir.x * (r + 1), guess.y + dir.y * (r + 1)) -
                                         brightness (image, guess.x + dir.x * (r - 1), guess.y + dir.y * (r - 1)));
            if (step > best)
            {
                best = step;
                bestR = r;
            }
        }
        edge.push_back (guess + dir * bestR);
    }
    // A least-squares circle through the edge points; points more than two
    // pixels off it (a numeral, a shadow's rim) are dropped and it is fitted again.
    auto fit = fitCircle (edge);
    for (int pass = 0; pass < 2; ++pass)
    {
        std::vector<juce::Point<float>> kept;
        for (const auto& p : edge)
            if (std::abs (p.getDistanceFrom (fit.first) - fit.second) < 2.0f)
                kept.push_back (p);
        if (kept.size() < 24)
            break;
        fit = fitCircle (kept);
    }
    return fit.first;
}

/** Where brightness steps most sharply along a line of pixels: the boundary
    (in pixels) between the two pixels that differ most, searched within
    `range` pixels of `expected`. `horizontal` scans x at row `at`, else y at column `at`. */
int strongestStep (const juce::Image& image, bool horizontal, int at, int expected, int range)
{
    int best = expected;
    float bestStep = -1.0f;
    for (int i = expected - range; i <= expected + range; ++i)
    {
        const auto a = horizontal ? image.getPixelAt (i - 1, at) : image.getPixelAt (at, i - 1);
        const auto b = horizontal ? image.getPixelAt (i, at) : image.getPixelAt (at, i);
        const float step = std::abs (a.getBrightness() - b.getBrightness());
        if (step > bestStep)
        {
            bestStep = step;
            best = i;
        }
    }
    return best;
}

juce::Image shifted (const juce::Image& image, int dx, int dy)
{
    juce::Image out (image.getFormat(), image.getWidth(), image.getHeight(), true);
    juce::Graphics g (out);
    g.drawImageAt (image, dx, dy);
    return out;
}

/** Each knob's printed round centred on its point, to within a pixel. Returns the largest miss in pixels. */
float largestKnobMiss (const juce::Image& panel)
{
    float largest = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 6; ++k)
        {
            const juce::Point<float> point (Panel::knob[c][k][0] * 2.0f, Panel::knob[c][k][1] * 2.0f);
            // The search starts two pixels off, so a found centre is the artwork's, not the guess.
            const auto found = roundEdgeCentre (panel, point.translated (2.0f, -2.0f), knobEdgePixels);
            largest = std::max (largest, found.getDistanceFrom (point));
        }
    return largest;
}

/** The largest distance, in pixels, between a meter window's edge and its face rectangle's. */
int largestWindowMiss (const juce::Image& panel)
{
    int largest = 0;
    for (const auto& f : Panel::face)
    {
        const int left = (int) std::lround (f[0] * 2), top = (int) std::lround (f[1] * 2);
        const int right = (int) std::lround ((f[0] + f[2]) * 2), bottom = (int) std::lround ((f[1] + f[3]) * 2);
        for (float along : { 0.2f, 0.5f, 0.8f })
        {
            const int row = top + (int) ((float) (bottom - top) * along), column = left + (int) ((float) (right - left) * along);
            largest = std::max ({ largest, std::abs (strongestStep (panel, true, row, left, 3) - left),
                                  std::abs (strongestStep (panel, true, row, right, 3) - right),
                                  std::abs (strongestStep (panel, false, column, top, 3) - top),
                                  std::abs (strongestStep (panel, false, column, bottom, 3) - bottom) });
        }
    }
    return largest;
}
} // namespace

TEST (Artwork, KnobsAndMeterWindowsLieUnderTheirWidgets)
{
    const auto& panel = panelImage();
    ASSERT_EQ (panel.getWidth(), 3840);
    ASSERT_EQ (panel.getHeight(), 830);
    EXPECT_LE (largestKnobMiss (panel), knobTolerancePixels) << "a knob printed off its point";
    EXPECT_LE (largestWindowMiss (panel), 1) << "a meter window off its face";
}

TEST (Artwork, ThePlacementChecksSeeAOnePixelShift)
{
    // The same artwork one pixel off fails the knob check; one panel unit
    // (two pixels) off fails the window check, whose edges are whole pixels.
    const auto& panel = panelImage();
    const float miss = largestKnobMiss (panel);
    EXPECT_GT (largestKnobMiss (shifted (panel, 1, 0)), knobTolerancePixels) << "as rendered: " << miss;
    EXPECT_GT (largestKnobMiss (shifted (panel, 0, -1)), knobTolerancePixels);
    EXPECT_GT (largestWindowMiss (shifted (panel, 0, 2)), 1);
    EXPECT_GT (largestWindowMiss (shifted (panel, -2, 0)), 1);
}
