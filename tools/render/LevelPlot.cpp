/*
 * Draws a level trace as a picture of two stacked panels, input and output level above and gain
 * reduction below, and saves it as a PNG. Measurement windows are first reduced to one value per
 * pixel column, then turned into paths whose heights come from the panel's Axes. NaN marks a
 * window without a value and travels through these steps as a gap in the curve. Each panel is
 * painted before its curves, since its background would cover them, and both panels use the same
 * time step so that their grid lines meet the labels under the lower one.
 */
#include "tools/render/LevelPlot.h"

#include "tools/render/RenderFailure.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace
{
constexpr int imageWidth = 1600, imageHeight = 880;
// Levels outside this range are drawn on the panel's edge, because Axes::yOf clamps them.
constexpr float levelTopDb = 0.0f, levelBottomDb = -60.0f;

namespace colours
{
const juce::Colour background (0xfffbfbfa), panel (0xffffffff), grid (0xffe6e8eb), axis (0xff8a9099), text (0xff22262b), faint (0xff5d646d),
    input (0xffa9b4c2), output (0xff1f5fbf), reduction (0xffd9480f), reductionSecond (0xff8f2d6b);
}

/** A tick spacing of 1, 2 or 5 times a power of ten giving about `count` ticks. */
double niceStep (double range, int count)
{
    // The range must be above zero for the logarithm. For 8 seconds and 10 ticks raw is 0.8 and
    // the power 0.1; 0.1, 0.2 and 0.5 are too small, so the step becomes 1 second.
    const double raw = range / std::max (1, count);
    const double power = std::pow (10.0, std::floor (std::log10 (raw)));
    for (double m : { 1.0, 2.0, 5.0, 10.0 })
        if (m * power >= raw)
            return m * power;
    return 10.0 * power;
}

juce::String secondsLabel (double t, double step)
{
    // The decimals follow the step, so that neighbouring ticks do not round to the same text: a
    // step of 0.05 gets two, 0.5 gets one, and 1 or more gets none.
    return step < 1.0 ? juce::String (t, step < 0.1 ? 2 : 1) : juce::String (juce::roundToInt (t));
}

/** One value per pixel column from the windows it covers: the largest, as a
    peak meter would show it; NaN when every window in it is. */
std::vector<float> columns (const std::vector<float>& windows, int width)
{
    std::vector<float> result ((size_t) width, std::numeric_limits<float>::quiet_NaN());
    // With 2820 windows and 1410 columns this is 2, and column 3 takes windows 6 and 7. With 705
    // windows it is 0.5, and each window fills two columns.
    const double perColumn = (double) windows.size() / width;
    for (int x = 0; x < width; ++x)
    {
        const int from = (int) std::floor (x * perColumn);
        // At least one window per column, or a short recording would leave holes between its
        // values.
        const int to = std::max (from + 1, (int) std::floor ((x + 1) * perColumn));
        // The NaN test on the result lets the first real value in, since any comparison with NaN
        // is false. With no windows at all every column stays NaN.
        for (int w = from; w < std::min (to, (int) windows.size()); ++w)
            if (!std::isnan (windows[(size_t) w]) && (std::isnan (result[(size_t) x]) || windows[(size_t) w] > result[(size_t) x]))
                result[(size_t) x] = windows[(size_t) w];
    }
    return result;
}

/** The channels' mean power per window, in dB: the level a listener hears. */
std::vector<float> combinedLevel (const std::vector<std::vector<float>>& perChannel)
{
    std::vector<float> combined (perChannel[0].size());
    for (size_t w = 0; w < combined.size(); ++w)
    {
        // The average is taken over power, not decibels: one channel at -20 dB beside a silent one
        // gives a mean power of 0.005, or -23 dB. The square root then turns power back into the
        // amplitude that levelDb is given. There must be at least one channel, and the others need
        // as many windows as the first.
        double power = 0.0;
        for (const auto& channel : perChannel)
            power += std::pow (10.0, channel[w] / 10.0);
        combined[w] = levelDb (std::sqrt (power / (double) perChannel.size()));
    }
    return combined;
}

/** A path through the columns; gaps (NaN) break it. With `closeTo`, each
    run is closed down to that y so it can be filled. */
juce::Path trace (const std::vector<float>& values, juce::Rectangle<float> area, const std::function<float (float)>& yOf,
                  std::optional<float> closeTo)
{
    juce::Path path;
    bool inRun = false;
    float runStart = 0.0f, lastX = 0.0f;
    // Closing drops from the last point to the base line and runs back under the first, so each
    // run between gaps becomes a fillable shape of its own. Without closeTo the run is left open
    // for stroking.
    const auto endRun = [&]
    {
        if (inRun && closeTo)
        {
            path.lineTo (lastX, *closeTo);
            path.lineTo (runStart, *closeTo);
            path.closeSubPath();
        }
        inRun = false;
    };
    for (size_t i = 0; i < values.size(); ++i)
    {
        // One value is one pixel wide, and the half puts the point in the middle of its column.
        const float x = area.getX() + (float) i + 0.5f;
        if (std::isnan (values[i]))
        {
            endRun();
            continue;
        }
        const float y = yOf (values[i]);
        if (!inRun)
        {
            // A filled run starts on the base line, which makes its left side vertical.
            path.startNewSubPath (x, closeTo ? *closeTo : y);
            path.lineTo (x, y);
            runStart = x;
            inRun = true;
        }
        else
            path.lineTo (x, y);
        // Remembered for endRun, because at a gap x has already moved on to the column without a
        // value.
        lastX = x;
    }
    // The last run has no gap after it to end it.
    endRun();
    return path;
}

struct Axes
{
    juce::Rectangle<float> area;
    float top, bottom; // dB at the top and bottom edges

    // In a panel from 0 to -60 dB with its top at 110 and a height of 430, -30 dB lands at 325,
    // and anything under -60 dB at 540.
    float yOf (float db) const { return juce::jmap (juce::jlimit (bottom, top, db), top, bottom, area.getY(), area.getBottom()); }
};

void drawPanel (juce::Graphics& g, const Axes& axes, double seconds, double dbStep, const juce::String& yTitle,
                const juce::String& dbSuffix)
{
    const auto a = axes.area;
    g.setColour (colours::panel);
    g.fillRect (a);

    // Horizontal grid and dB labels.
    g.setFont (juce::Font (17.0f));
    // The small tolerance keeps the bottom line even if repeated subtraction lands just past the
    // edge.
    for (double db = axes.top; db >= axes.bottom - 1.0e-6; db -= dbStep)
    {
        const float y = axes.yOf ((float) db);
        g.setColour (colours::grid);
        g.drawHorizontalLine (juce::roundToInt (y), a.getX(), a.getRight());
        g.setColour (colours::faint);
        g.drawText (juce::String (juce::roundToInt (db)) + dbSuffix, juce::Rectangle<float> (a.getX() - 78.0f, y - 10.0f, 70.0f, 20.0f),
                    juce::Justification::centredRight);
    }

    // Vertical grid.
    const double step = niceStep (seconds, 10);
    // Seconds must be above zero here, both for the division and for a step that moves the loop
    // forward; drawLevelPlot makes sure of it.
    for (double t = 0.0; t <= seconds + 1.0e-9; t += step)
    {
        const float x = a.getX() + (float) (t / seconds) * a.getWidth();
        g.setColour (colours::grid);
        g.drawVerticalLine (juce::roundToInt (x), a.getY(), a.getBottom());
    }

    // The axis title, turned to read upwards.
    g.saveState();
    // The turn is about the centre of the title's rectangle, so its 400 pixel width runs along the
    // panel's height. The saved state is restored afterwards, or all later drawing would be turned
    // too.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, a.getX() - 108.0f, a.getCentreY()));
    g.setColour (colours::text);
    g.setFont (juce::Font (18.0f, juce::Font::bold));
    g.drawText (yTitle, juce::Rectangle<float> (a.getX() - 108.0f - 200.0f, a.getCentreY() - 12.0f, 400.0f, 24.0f),
                juce::Justification::centred);
    g.restoreState();
}

void drawTimeAxis (juce::Graphics& g, juce::Rectangle<float> a, double seconds)
{
    // The same call as in drawPanel, so labels and grid lines fall on the same times.
    const double step = niceStep (seconds, 10);
    g.setFont (juce::Font (17.0f));
    for (double t = 0.0; t <= seconds + 1.0e-9; t += step)
    {
        const float x = a.getX() + (float) (t / seconds) * a.getWidth();
        g.setColour (colours::axis);
        g.drawVerticalLine (juce::roundToInt (x), a.getBottom(), a.getBottom() + 6.0f);
        g.setColour (colours::faint);
        g.drawText (secondsLabel (t, step), juce::Rectangle<float> (x - 40.0f, a.getBottom() + 8.0f, 80.0f, 20.0f),
                    juce::Justification::centred);
    }
    g.setColour (colours::text);
    g.setFont (juce::Font (18.0f, juce::Font::bold));
    g.drawText ("time (s)", juce::Rectangle<float> (a.getX(), a.getBottom() + 32.0f, a.getWidth(), 24.0f), juce::Justification::centred);
}

void legendEntry (juce::Graphics& g, float& x, float y, juce::Colour colour, bool filled, const juce::String& label)
{
    if (filled)
    {
        g.setColour (colour.withAlpha (0.55f));
        g.fillRect (x, y - 7.0f, 26.0f, 14.0f);
    }
    else
    {
        g.setColour (colour);
        g.fillRect (x, y - 1.5f, 26.0f, 3.0f);
    }
    g.setColour (colours::text);
    g.setFont (juce::Font (17.0f));
    // The font has to be set before this, as the width is measured with the current one.
    const float width = g.getCurrentFont().getStringWidthFloat (label);
    g.drawText (label, juce::Rectangle<float> (x + 34.0f, y - 11.0f, width + 4.0f, 22.0f), juce::Justification::centredLeft);
    // The caller's x moves past swatch, text and a gap of 30, so the next entry follows without
    // knowing this label's length.
    x += 34.0f + width + 30.0f;
}

/** Whether the channels' reductions differ enough to be told apart on the
    plot: with the stereo link they are one line. */
bool channelsDiffer (const LevelTrace& trace)
{
    if (trace.numChannels() < 2)
        return false;
    // The mean absolute difference over windows where both channels have a value decides. A 4 dB
    // gap in a tenth of the windows averages 0.4 dB and still counts as one line. The counter also
    // guards the division when no window qualifies.
    double difference = 0.0;
    int both = 0;
    for (size_t w = 0; w < trace.reductionDb[0].size(); ++w)
    {
        const float a = trace.reductionDb[0][w], b = trace.reductionDb[1][w];
        if (!std::isnan (a) && !std::isnan (b))
        {
            difference += std::abs (a - b);
            ++both;
        }
    }
    return both > 0 && difference / both > 0.5;
}
} // namespace

juce::Image drawLevelPlot (const LevelTrace& levels, const juce::String& title, const juce::String& subtitle)
{
    juce::Image image (juce::Image::RGB, imageWidth, imageHeight, true);
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.fillAll (colours::background);

    const float left = 150.0f, right = (float) imageWidth - 40.0f;
    const juce::Rectangle<float> levelArea (left, 110.0f, right - left, 430.0f);
    const juce::Rectangle<float> reductionArea (left, levelArea.getBottom() + 36.0f, right - left, 220.0f);
    // An empty trace is given the length of one window, which keeps the time axis from dividing by
    // zero.
    const double seconds = std::max (levels.seconds(), LevelTrace::windowSeconds);
    const int width = (int) levelArea.getWidth();

    // Title and legend.
    g.setColour (colours::text);
    g.setFont (juce::Font (26.0f, juce::Font::bold));
    g.drawText (title, juce::Rectangle<float> (left, 18.0f, right - left, 32.0f), juce::Justification::centredLeft);
    g.setColour (colours::faint);
    g.setFont (juce::Font (18.0f));
    g.drawText (subtitle, juce::Rectangle<float> (left, 50.0f, right - left, 24.0f), juce::Justification::centredLeft);

    // Settled once up front, since both the legend's wording and the second curve depend on it.
    const bool twoReductions = channelsDiffer (levels);
    float legendX = left;
    legendEntry (g, legendX, 90.0f, colours::input, true, "input level");
    legendEntry (g, legendX, 90.0f, colours::output, false, "output level");
    legendEntry (g, legendX, 90.0f, colours::reduction, true, twoReductions ? "gain reduction, channel 1" : "gain reduction");
    if (twoReductions)
        legendEntry (g, legendX, 90.0f, colours::reductionSecond, false, "gain reduction, channel 2");

    // Levels.
    const Axes levelAxes{ levelArea, levelTopDb, levelBottomDb };
    drawPanel (g, levelAxes, seconds, 10.0, "level (dBFS, RMS over 10 ms)", "");
    const auto inputColumns = columns (combinedLevel (levels.inputDb), width);
    const auto outputColumns = columns (combinedLevel (levels.outputDb), width);
    const auto levelY = [&] (float db) { return levelAxes.yOf (db); };
    g.setColour (colours::input.withAlpha (0.55f));
    g.fillPath (trace (inputColumns, levelArea, levelY, levelArea.getBottom()));
    g.setColour (colours::input.darker (0.3f));
    // A second, open path is stroked, because an outline of the filled one would also draw its
    // sides and base.
    g.strokePath (trace (inputColumns, levelArea, levelY, std::nullopt), juce::PathStrokeType (1.0f));
    g.setColour (colours::output);
    g.strokePath (trace (outputColumns, levelArea, levelY, std::nullopt), juce::PathStrokeType (2.0f, juce::PathStrokeType::curved));

    // Gain reduction, hanging down from 0 dB as a meter's needle falls.
    float largest = 0.0f;
    // All channels count towards the scale, even when only the first is drawn.
    for (const auto& channel : levels.reductionDb)
        for (float gr : channel)
            if (!std::isnan (gr))
                largest = std::max (largest, gr);
    // The condition assigns as it tests, so depth keeps the first scale with a tenth to spare: 7
    // dB needs 7.7 and gets 12, 11 dB needs 12.1 and gets 18. If none is deep enough it stays at
    // 48 and deeper values are clamped to the bottom.
    float depth = 3.0f;
    for (float d : { 3.0f, 6.0f, 12.0f, 18.0f, 24.0f, 36.0f, 48.0f })
        if ((depth = d) >= largest * 1.1f)
            break;
    const Axes reductionAxes{ reductionArea, 0.0f, -depth };
    // Each step divides its depth evenly, so a grid line always falls on the bottom edge.
    drawPanel (g, reductionAxes, seconds, depth <= 6.0f ? 1.0 : depth <= 12.0f ? 3.0 : 6.0, "gain reduction (dB)", "");
    // Reductions are positive numbers but the axis runs from 0 down to -depth, hence the sign
    // change.
    const auto reductionY = [&] (float gr) { return reductionAxes.yOf (-gr); };
    const auto first = columns (levels.reductionDb[0], width);
    g.setColour (colours::reduction.withAlpha (0.35f));
    // Closed to the top edge, not the bottom, so that the fill hangs from 0 dB.
    g.fillPath (trace (first, reductionArea, reductionY, reductionArea.getY()));
    g.setColour (colours::reduction);
    g.strokePath (trace (first, reductionArea, reductionY, std::nullopt), juce::PathStrokeType (1.8f));
    if (twoReductions)
    {
        g.setColour (colours::reductionSecond);
        g.strokePath (trace (columns (levels.reductionDb[1], width), reductionArea, reductionY, std::nullopt), juce::PathStrokeType (1.5f));
    }

    // The frames come after the curves, which may run along the edges and would otherwise cover
    // them.
    for (const auto& area : { levelArea, reductionArea })
    {
        g.setColour (colours::axis);
        g.drawRect (area, 1.0f);
    }
    drawTimeAxis (g, reductionArea, seconds);
    return image;
}

void writeLevelPlot (const juce::File& file, const LevelTrace& trace, const juce::String& title, const juce::String& subtitle)
{
    const auto image = drawLevelPlot (trace, title, subtitle);
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    // Declared outside the block so that the stream is closed before the move but its outcome is
    // still known.
    bool written = false;
    {
        juce::FileOutputStream stream (temporary.getFile());
        juce::PNGImageFormat png;
        written = stream.openedOk() && png.writeImageToStream (image, stream) && stream.getStatus().wasOk();
    }
    // The move is tried only after a complete write; otherwise the existing plot stays as it was
    // and the temporary file is deleted on the way out.
    if (!written || !temporary.overwriteTargetFileWithTemporary())
        throw RenderFailure (ExitCode::output, "cannot write the plot " + file.getFullPathName());
}
