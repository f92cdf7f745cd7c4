// The needle as the user sees it: the editor in a real window, the screen read
// back from the X server, and the contrast between the needle and the meter
// face beside it measured as WCAG does (relative luminance, (L1 + 0.05) / (L2 + 0.05)).
#include "tests/presets/bar/BarRig.h"
#include "tests/support/RealInput.h"

#include <algorithm>
#include <cmath>
#include <vector>

using editortest::WithEditor;

namespace
{
double luminance (juce::Colour c)
{
    const auto linear = [] (juce::uint8 v)
    {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
}

class NeedleContrast : public WithEditor
{
protected:
    void SetUp() override
    {
        const auto why = realinput::unavailable();
        ASSERT_TRUE (why.isEmpty()) << why;
    }

    /** The median contrast along meter 1's needle, resting at `db`, in a real window at `scale`. */
    double measure (float scale, float db)
    {
        auto& e = openAt (scale);
        e.setTopLeftPosition (40, 40);
        e.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        e.setVisible (true);
        e.toFront (true);
        double now = juce::Time::getMillisecondCounterHiRes();
        for (int tick = 0; tick < 250; ++tick)
        {
            processor.grReadings[0].total.store (db);
            processor.meterSerial.fetch_add (1);
            e.updateMeters (now += 16.0);
        }
        // Until the window manager has settled the window where it stays.
        auto where = realinput::windowOnScreen (e);
        for (int i = 0; i < 20; ++i)
        {
            bartest::pump (100);
            const auto now = realinput::windowOnScreen (e);
            if (now == where && i > 2)
                break;
            where = now;
        }

        const auto shot = realinput::screen (realinput::windowOnScreen (e));
        const float s = (float) e.getWidth() / 1920.0f;
        const juce::Point<float> pivot (Panel::face[0][0] + Panel::needlePivot[0], Panel::face[0][1] + Panel::needlePivot[1]);
        const float theta = juce::degreesToRadians (e.getMeter (0).needleAngle());
        const juce::Point<float> along (std::sin (theta), -std::cos (theta)), beside (-std::cos (theta), -std::sin (theta));
        const auto pixel = [&] (juce::Point<float> panel) { return editortest::toWindow (e, panel).roundToInt(); };

        // Between the window's lower edge and the scale's ticks. The needle is
        // the brightest pixel across its line (searched a few pixels either
        // way, so a window the window manager has just nudged still reads);
        // the face is read 6 units from it, on the side away from the shadow.
        std::vector<double> ratios;
        for (float r = 45.0f; r <= 78.0f; r += 1.0f / s)
        {
            const auto expected = pixel (pivot + along * r);
            double needle = 0.0;
            juce::Point<int> peak = expected;
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx)
                {
                    const double l = luminance (shot.getPixelAt (expected.x + dx, expected.y + dy));
                    if (l > needle)
                    {
                        needle = l;
                        peak = expected + juce::Point<int> (dx, dy);
                    }
                }
            const auto faceAt = (peak.toFloat() + beside * 6.0f * s).roundToInt();
            const double face = luminance (shot.getPixelAt (faceAt.x, faceAt.y));
            ratios.push_back ((needle + 0.05) / (face + 0.05));
        }
        std::nth_element (ratios.begin(), ratios.begin() + (long) ratios.size() / 2, ratios.end());
        closeEditor();
        return ratios[ratios.size() / 2];
    }
};

TEST_F (NeedleContrast, TheNeedleStandsOutFromTheFaceOnTheScreen)
{
    // 4 dB keeps the needle clear of the face's "dB GR" legend.
    const double at067 = measure (0.67f, 4.0f);
    const double at04 = measure (0.4f, 4.0f);
    const double at10 = measure (1.0f, 4.0f);
    std::cout << "needle contrast on the screen: " << at04 << ":1 at 0.4, " << at067 << ":1 at 0.67, " << at10 << ":1 at 1.0\n";
    EXPECT_GE (at067, 4.5);
    EXPECT_GE (at04, 3.0) << "still readable at the smallest size";
    EXPECT_GE (at10, 4.5);
}
} // namespace
