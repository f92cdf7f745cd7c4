// The needles' spring and calibration, and the 16 ms update that drives the
// needles and the LEDs from the processor.
#include "editor/NeedleSpring.h"
#include "tests/editor/EditorRig.h"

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
    // A needle only repaints the strip it swept: every pixel that differs
    // between two needle positions must lie inside that strip, or the old
    // needle would be left behind on the screen.
    openAt (1.0f);
    const float moves[][2] = { { 10.0f, 10.3f }, { 0.0f, 20.0f }, { 20.0f, 22.0f }, { 4.0f, 3.0f }, { -0.6f, 0.2f } };
    constexpr float pixelsPerUnit = 3.0f;
    for (int c = 0; c < 2; ++c)
        for (const auto& move : moves)
        {
            SCOPED_TRACE (juce::String (c) + ": " + juce::String (move[0]) + " to " + juce::String (move[1]) + " dB");
            auto& meter = editor->getMeter (c);
            settleAt (meter, move[0]);
            const float from = meter.needleAngle();
            const auto before = meter.createComponentSnapshot (meter.getLocalBounds(), true, pixelsPerUnit);
            settleAt (meter, move[1]);
            const float to = meter.needleAngle();
            const auto after = meter.createComponentSnapshot (meter.getLocalBounds(), true, pixelsPerUnit);

            const auto swept = meter.sweptArea (from, to);
            int changed = 0, outside = 0;
            for (int y = 0; y < before.getHeight(); ++y)
                for (int x = 0; x < before.getWidth(); ++x)
                    if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                    {
                        ++changed;
                        outside +=
                            swept.containsPoint (juce::Point<int> ((int) ((float) x / pixelsPerUnit), (int) ((float) y / pixelsPerUnit)))
                                ? 0
                                : 1;
                    }
            EXPECT_GT (changed, 0) << "the needle moved";
            EXPECT_EQ (outside, 0) << "changed pixels outside the repainted strip";
            // A small move repaints a thin strip, not the meter.
            if (std::abs (to - from) < 1.0f)
            {
                EXPECT_LT (swept.getBounds().getWidth() * 4, meter.getWidth());
            }
        }
}
} // namespace
