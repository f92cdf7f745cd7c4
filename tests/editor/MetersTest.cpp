// The needles' spring and calibration, and the 16 ms update that drives the
// needles and the LEDs from the processor (and the chip's and the bar's
// periodic work).
#include "editor/NeedleSpring.h"
#include "tests/editor/EditorRig.h"
#include "tests/presets/bar/BarRig.h"

using editortest::WithEditor;
using orvane::NeedleSpring;
using testutil::setPlain;

namespace
{
TEST (NeedleSpring, SettlesWithASlightOvershoot)
{
    NeedleSpring spring;
    spring.target = 10.0f;
    float peak = 0.0f;
    for (int tick = 0; tick < 200; ++tick) // 3.2 s of 16 ms ticks
    {
        spring.advance (0.016);
        peak = std::max (peak, spring.position);
    }
    EXPECT_NEAR (spring.position, 10.0f, 0.01f);
    EXPECT_GT (peak, 10.05f) << "a damping ratio of 0.78 overshoots a little";
    EXPECT_LT (peak, 10.5f);
    EXPECT_NEAR (NeedleSpring::angleFor (spring.position), 3.45f, 0.02f);

    spring.target = 0.0f;
    for (int tick = 0; tick < 200; ++tick)
        spring.advance (0.016);
    EXPECT_NEAR (spring.position, 0.0f, 0.01f);
}

TEST (NeedleSpring, StopsAndOddReadings)
{
    struct Case
    {
        float reading;
        float settled;
    };
    const Case cases[] = { { 30.0f, 22.0f },
                           { -8.0f, 0.0f },
                           { std::numeric_limits<float>::quiet_NaN(), 0.0f },
                           { std::numeric_limits<float>::infinity(), 22.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reading);
        NeedleSpring spring;
        spring.position = 5.0f;
        spring.target = c.reading;
        float lowest = 5.0f;
        for (int tick = 0; tick < 300; ++tick)
        {
            spring.advance (0.016);
            lowest = std::min (lowest, spring.position);
            ASSERT_LE (spring.position, 22.0f);
        }
        EXPECT_NEAR (spring.position, c.settled, 0.01f);
        EXPECT_GE (lowest, -0.6f);
    }
    EXPECT_FLOAT_EQ (NeedleSpring::angleFor (22.0f), 50.95f);
    EXPECT_FLOAT_EQ (NeedleSpring::angleFor (-0.6f), -45.16f);
}

TEST (NeedleSpring, CalibrationAtTheScaleMarks)
{
    const float marks[][2] = { { 0, -42.7f }, { 2, -34.5f }, { 4, -26.3f }, { 8, -4.8f }, { 12, 11.7f }, { 16, 27.7f }, { 20, 43.2f } };
    for (const auto& m : marks)
        EXPECT_NEAR (NeedleSpring::angleFor (m[0]), m[1], 1e-4f) << m[0] << " dB";
}

TEST (NeedleSpring, SubStepsMakeLateTicksStable)
{
    // One 0.1 s step and fifty 2 ms steps are the same integration.
    NeedleSpring late, onTime;
    late.target = onTime.target = 12.0f;
    late.advance (0.1);
    for (int i = 0; i < 50; ++i)
        onTime.advance (0.002);
    EXPECT_NEAR (late.position, onTime.position, 1e-4f);
    EXPECT_GT (late.position, 3.0f);
}

class MeterUpdate : public WithEditor
{
protected:
    /** Runs the update every 16 ms for `seconds`, with audio processed
        (the serial advancing) or not. */
    void run (double seconds, bool audio)
    {
        for (double t = 0.0; t < seconds; t += 0.016)
        {
            if (audio)
                processor.meterSerial.fetch_add (1);
            nowMs += 16.0;
            editor->updateMeters (nowMs);
        }
    }
    void setReadings (float db)
    {
        processor.grReadings[0].total.store (db);
        processor.grReadings[1].total.store (db * 0.5f);
    }
    double nowMs = juce::Time::getMillisecondCounterHiRes();
};

TEST_F (MeterUpdate, NeedlesFollowTheReadingsWhileAudioRuns)
{
    openEditor();
    setReadings (10.0f);
    run (3.0, true);
    EXPECT_NEAR (editor->getMeter (0).needleAngle(), 3.45f, 0.02f);
    EXPECT_NEAR (editor->getMeter (1).getSpring().position, 5.0f, 0.01f);

    // No audio for a quarter of a second: back to rest.
    run (0.2, false);
    EXPECT_GT (editor->getMeter (0).getSpring().target, 0.0f) << "still within 0.25 s";
    run (2.5, false);
    EXPECT_EQ (editor->getMeter (0).getSpring().target, 0.0f);
    EXPECT_NEAR (editor->getMeter (0).getSpring().position, 0.0f, 0.01f);

    // Power off: rest, whatever the readings.
    run (1.0, true);
    setPlain (processor, "power", 0.0f);
    run (3.0, true);
    EXPECT_NEAR (editor->getMeter (0).getSpring().position, 0.0f, 0.01f);
    EXPECT_NEAR (editor->getMeter (1).getSpring().position, 0.0f, 0.01f);
}

TEST_F (MeterUpdate, DrivesTheChipsPulseAndTheBarsRefreshAtTheirOwnPace)
{
    // Frames every 10 ms for a second: the chip moves on by the time that
    // passed (0.12 rad every 33 ms), the bar shows a change within 100 ms.
    openEditor();
    setPlain (processor, "external", 1.0f);
    nowMs = juce::Time::getMillisecondCounterHiRes();
    for (int frame = 0; frame < 99; ++frame)
        editor->updateMeters (nowMs += 10.0);
    const float expected = (float) std::sin (0.12 * 990.0 / 33.0) * 0.25f + 0.55f;
    EXPECT_NEAR (editor->getSideChip().glow(), expected, 0.01f);

    setPlain (processor, "gain_1", 5.0f);
    int frames = 0;
    while (!editor->getPresetBar().isShowingModified() && frames < 30)
    {
        editor->updateMeters (nowMs += 10.0);
        ++frames;
    }
    EXPECT_LE (frames, 10);
}

TEST_F (MeterUpdate, ClockGapsAndStepsBack)
{
    openEditor();
    setReadings (12.0f);
    processor.meterSerial.fetch_add (1);
    nowMs += 5000.0; // a stalled message thread: counts as 0.1 s
    editor->updateMeters (nowMs);
    NeedleSpring reference;
    reference.target = 12.0f;
    reference.advance (0.1);
    EXPECT_FLOAT_EQ (editor->getMeter (0).getSpring().position, reference.position);

    const float before = editor->getMeter (0).getSpring().position;
    nowMs -= 1000.0; // the clock steps back: no motion
    editor->updateMeters (nowMs);
    EXPECT_EQ (editor->getMeter (0).getSpring().position, before);
}

TEST_F (MeterUpdate, InARealWindowTheNeedlesFollowTheReadings)
{
    // Nothing calls the update here but the window: the display's frames
    // (or the timer until they come) must move the needles on their own.
    auto& e = openAt (1.0f);
    e.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    e.setVisible (true);
    const int before = e.getMeterUpdateCount();
    setReadings (12.0f);
    const auto settled = [&]
    {
        processor.meterSerial.fetch_add (1); // audio keeps running
        const auto& spring = e.getMeter (0).getSpring();
        return std::abs (spring.position - 12.0f) < 0.2f && std::abs (spring.velocity) < 0.5f;
    };
    EXPECT_TRUE (bartest::pumpUntil (settled, 5000)) << "needle at " << e.getMeter (0).getSpring().position << " dB";
    EXPECT_NEAR (e.getMeter (1).getSpring().position, 6.0f, 0.2f);
    EXPECT_GT (e.getMeterUpdateCount() - before, 10);
}

TEST_F (MeterUpdate, OpeningMovesNoNeedleButSetsTargetsAndLeds)
{
    processor.meterSerial.fetch_add (1);
    setReadings (8.0f);
    setPlain (processor, "external", 1.0f);
    openEditor();
    EXPECT_EQ (editor->getMeter (0).getSpring().target, 8.0f);
    EXPECT_EQ (editor->getMeter (0).getSpring().position, 0.0f);
    EXPECT_TRUE (editor->getLeds().isExternalOn());

    setPlain (processor, "external", 0.0f);
    setPlain (processor, "power", 0.0f);
    run (0.016, true);
    EXPECT_FALSE (editor->getLeds().isPowerOn());
    EXPECT_FALSE (editor->getLeds().isExternalOn());
}
} // namespace

namespace
{
/** Moves a meter's needle to rest at a reading (the spring run for 4 s). */
void settleAt (GrMeter& meter, float db)
{
    meter.setTarget (db);
    for (int tick = 0; tick < 250; ++tick)
        meter.advance (0.016);
}

TEST_F (MeterUpdate, AMovingNeedleRepaintsEveryPixelItChanges)
{
    // A needle only repaints the strip it swept, in bands of whole window
    // pixels: every pixel of the window that differs between two needle
    // positions must lie inside those bands, or the old needle would be left
    // behind on the screen.
    const float moves[][2] = { { 10.0f, 10.3f }, { 0.0f, 20.0f }, { 20.0f, 22.0f }, { 4.0f, 3.0f }, { -0.6f, 0.2f }, { 1.0f, 1.05f } };
    for (float scale : { 0.4f, 0.67f, 1.0f, 1.15f })
    {
        auto& e = openAt (scale);
        for (int c = 0; c < 2; ++c)
            for (const auto& move : moves)
            {
                SCOPED_TRACE (juce::String (scale) + ", meter " + juce::String (c) + ": " + juce::String (move[0]) + " to " +
                              juce::String (move[1]) + " dB");
                auto& meter = e.getMeter (c);
                const auto area = e.getLocalArea (&meter, meter.getLocalBounds());
                settleAt (meter, move[0]);
                const float from = meter.needleAngle();
                const auto before = e.createComponentSnapshot (area, true, 1.0f);
                settleAt (meter, move[1]);
                const float to = meter.needleAngle();
                const auto after = e.createComponentSnapshot (area, true, 1.0f);

                const auto bands = meter.sweptPixels (from, to, e);
                int changed = 0, outside = 0;
                for (int y = 0; y < before.getHeight(); ++y)
                    for (int x = 0; x < before.getWidth(); ++x)
                        if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                        {
                            ++changed;
                            outside += bands.containsPoint (area.getPosition() + juce::Point<int> (x, y)) ? 0 : 1;
                        }
                EXPECT_GT (changed, 0) << "the needle moved";
                EXPECT_EQ (outside, 0) << "changed pixels outside the repainted bands";

                // Bands that overlap would be cut into many pieces by the window.
                for (int i = 0; i < bands.getNumRectangles(); ++i)
                    for (int j = i + 1; j < bands.getNumRectangles(); ++j)
                        EXPECT_FALSE (bands.getRectangle (i).intersects (bands.getRectangle (j)));
                EXPECT_LE (bands.getNumRectangles(), 8);
                // A small move repaints a thin strip, not the meter.
                if (std::abs (to - from) < 1.0f)
                {
                    long pixels = 0;
                    for (const auto& band : bands)
                        pixels += (long) band.getWidth() * band.getHeight();
                    EXPECT_LT (pixels * 5, (long) area.getWidth() * area.getHeight());
                }
            }
    }
}
} // namespace

namespace
{
TEST_F (MeterUpdate, KeptLayersDrawTheSamePixelsAsTheImages)
{
    // The meter keeps the panel and the glass resampled for its place on the
    // screen; what it paints from them must be what painting straight from
    // the images gives, at every scale and needle angle.
    for (float scale : { 0.67f, 1.0f, 1.15f, 0.4f })
    {
        auto& e = openAt (scale);
        for (int c = 0; c < 2; ++c)
        {
            auto& meter = e.getMeter (c);
            const auto toWindow =
                juce::AffineTransform::translation (meter.getPosition().toFloat()).followedBy (e.getFaceplate().getTransform());
            const auto area = e.getLocalArea (&meter, meter.getLocalBounds());
            // Painted a whole number of pixels apart, as the window paints
            // into an image of just the region it repaints.
            const auto render = [&] (bool direct, juce::Point<int> shift)
            {
                juce::Image image (juce::Image::ARGB, area.getWidth() + shift.x, area.getHeight() + shift.y, true);
                juce::Graphics g (image);
                g.addTransform (toWindow.translated ((float) (shift.x - area.getX()), (float) (shift.y - area.getY())));
                g.reduceClipRegion (meter.getLocalBounds());
                if (direct)
                    meter.paintDirect (g);
                else
                    meter.paint (g);
                return image.getClippedImage (image.getBounds().withTrimmedLeft (shift.x).withTrimmedTop (shift.y));
            };
            for (float db : { 0.0f, 6.5f, 13.0f, 22.0f })
            {
                SCOPED_TRACE (juce::String (scale) + ", meter " + juce::String (c) + ", " + juce::String (db) + " dB");
                settleAt (meter, db);
                for (const auto shift : { juce::Point<int>(), juce::Point<int> (37, 11), juce::Point<int> (3, 250) })
                {
                    const auto kept = render (false, shift), direct = render (true, shift);
                    int differing = 0, largest = 0;
                    for (int y = 0; y < kept.getHeight(); ++y)
                        for (int x = 0; x < kept.getWidth(); ++x)
                        {
                            const auto a = kept.getPixelAt (x, y), b = direct.getPixelAt (x, y);
                            const int d = juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                                      std::abs (a.getBlue() - b.getBlue()));
                            differing += d > 0 ? 1 : 0;
                            largest = juce::jmax (largest, d);
                        }
                    // Resampling rounds the renderer's transform a little differently
                    // at each whole-pixel offset, so painting straight from the
                    // images differs by as much between two repaints of the window.
                    SCOPED_TRACE (juce::String ("painted ") + juce::String (shift.x) + ", " + juce::String (shift.y) + " pixels further");
                    EXPECT_LE (largest, 1);
                    EXPECT_LT (differing * 1000, kept.getWidth() * kept.getHeight());
                }
            }
        }
    }
}
} // namespace
