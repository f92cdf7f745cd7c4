// The editor as it is drawn: component snapshots at two scales, compared with
// the same window with a part hidden or in another state, so that each check
// sees only what that part draws, whatever the artwork beneath.
#include "editor/NeedleSpring.h"
#include "tests/editor/EditorRig.h"

using editortest::bearing;
using editortest::changeBetween;
using editortest::snapshot;
using editortest::toWindow;
using editortest::WithEditor;
using testutil::setPlain;

namespace
{
// Each test runs once per scale: the test parameter is the scale the editor is opened at, while
// positions are kept in panel units and turned into window pixels.
class Pixels : public WithEditor, public ::testing::WithParamInterface<float>
{
protected:
    /** The window-pixel square around a panel point. */
    juce::Rectangle<int> around (juce::Point<float> panel, float halfUnits)
    {
        // The panel is 1920 units wide, so s is window pixels per unit: a 1286 pixel window gives
        // 0.67, and 30 half units become a square about 40 pixels wide. The container rounds
        // outward, so pixels cut by the edge are included.
        const float s = (float) editor->getWidth() / 1920.0f;
        const auto c = toWindow (*editor, panel);
        return juce::Rectangle<float> (c.x - halfUnits * s, c.y - halfUnits * s, 2 * halfUnits * s, 2 * halfUnits * s)
            .getSmallestIntegerContainer();
    }
};

// The pixels that change when a knob is hidden are its pointer; their centre gives the bearing and
// the distance from the knob's middle.
TEST_P (Pixels, KnobPointersPointAtTheirDetents)
{
    struct Case
    {
        // Both count from 0 while the parameter names count from 1, so channel 0 goes with
        // limThr_1. The kind is the index shared by getKnob and Panel::knob, and must match the
        // parameter in id.
        int channel, kind;
        const char* id;
        float detent;
        float degrees;
    };
    const Case cases[] = {
        { 0, 0, "limThr_1", 0, -153.5f }, { 0, 0, "limThr_1", 11, 145.4f }, { 1, 5, "ratio_2", 0, -55.3f },
        { 1, 5, "ratio_2", 2, 4.0f },     { 1, 5, "ratio_2", 4, 59.5f },    { 0, 2, "compThr_1", 7, -4.0f },
        { 1, 4, "gain_2", 10, 84.2f },    { 0, 1, "limRec_1", 5, 72.3f },   { 1, 3, "compRec_2", 0, -69.6f },
    };
    auto& e = openAt (GetParam());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " detent " + juce::String (c.detent));
        setPlain (processor, c.id, c.detent);
        auto& knob = e.getKnob (c.channel, c.kind);
        const auto with = snapshot (e);
        knob.setVisible (false);
        const auto without = snapshot (e);
        // One editor serves all cases, so a knob left hidden would be missing from both snapshots
        // when it is tested again, as limThr_1 is in the second case.
        knob.setVisible (true);

        const juce::Point<float> centre (Panel::knob[c.channel][c.kind][0], Panel::knob[c.channel][c.kind][1]);
        const auto change = changeBetween (with, without, around (centre, 30.0f));
        // Without a changed pixel there is no centre to measure, so the test stops before bearing
        // and distance are read from it.
        ASSERT_GT (change.weight, 0.0) << "no pointer drawn";
        // The pointer's middle lies about 12.5 units out along its angle.
        EXPECT_NEAR (bearing (toWindow (e, centre), change.centre), c.degrees, 4.0f);
        const float s = (float) e.getWidth() / 1920.0f;
        EXPECT_NEAR (toWindow (e, centre).getDistanceFrom (change.centre) / s, 12.5f, 2.5f);
    }
}

TEST_P (Pixels, TogglesDrawTheLeverOfTheirParameter)
{
    auto& e = openAt (GetParam());
    // Gives the lever's height against the toggle's middle in window pixels, not an angle: y grows
    // downward, so a positive result is a lever pointing down.
    const auto leverBearing = [&] (int channel, int index)
    {
        auto& toggle = e.getToggle (channel, index);
        const auto with = snapshot (e);
        toggle.setVisible (false);
        const auto without = snapshot (e);
        toggle.setVisible (true);
        const juce::Point<float> centre (Panel::toggle[channel][index][0], Panel::toggle[channel][index][1]);
        const auto change = changeBetween (with, without, around (centre, 30.0f));
        return change.centre.y - toWindow (e, centre).y;
    };
    setPlain (processor, "limIn_1", 1.0f);  // lever down means in
    setPlain (processor, "bypass_2", 1.0f); // lever up means bypassed
    EXPECT_GT (leverBearing (0, 0), 0.0f) << "limiter in: lever down";
    EXPECT_LT (leverBearing (1, 4), 0.0f) << "bypass: lever up";
    setPlain (processor, "limIn_1", 0.0f);
    EXPECT_LT (leverBearing (0, 0), 0.0f);
}

TEST_P (Pixels, LedsLightForPowerAndKeying)
{
    auto& e = openAt (GetParam());
    struct Case
    {
        float power, external;
        int litRow; // 0 upper (red), 1 lower (green), -1 none
    };
    // External keying picks the row only while power is on; with power off litRow is -1, which
    // matches no row, so every socket must be dark.
    const Case cases[] = { { 1, 0, 0 }, { 1, 1, 1 }, { 0, 0, -1 }, { 0, 1, -1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.power) + " " + juce::String (c.external));
        setPlain (processor, "power", c.power);
        setPlain (processor, "external", c.external);
        e.updateMeters (juce::Time::getMillisecondCounterHiRes());
        const auto with = snapshot (e);
        e.getLeds().setVisible (false);
        const auto without = snapshot (e);
        e.getLeds().setVisible (true);

        for (int row = 0; row < 2; ++row)
            for (int ch = 0; ch < 2; ++ch)
                for (float x : Panel::ledX)
                {
                    const float y = row == 0 ? Panel::ledTop[ch] : Panel::ledBottom[ch];
                    const auto change = changeBetween (with, without, around ({ x, y }, 12.5f));
                    if (row == c.litRow)
                    {
                        ASSERT_GT (change.weight, 0.0) << "socket " << x << ", " << y << " dark";
                        EXPECT_LT (change.centre.getDistanceFrom (toWindow (e, { x, y })), 2.0f) << "LED off its socket";
                        // The colour is read from the snapshot itself at the socket's middle,
                        // since the change only tells that something was drawn.
                        const auto lit = with.getPixelAt ((int) toWindow (e, { x, y }).x, (int) toWindow (e, { x, y }).y);
                        if (row == 0)
                            EXPECT_GT (lit.getRed(), lit.getGreen()) << "red";
                        else
                            EXPECT_GT (lit.getGreen(), lit.getRed()) << "green";
                    }
                    else
                    {
                        EXPECT_EQ (change.weight, 0.0) << "socket " << x << ", " << y << " lit";
                    }
                }
    }
}

TEST_P (Pixels, NeedlesAtTheirCalibratedAngles)
{
    auto& e = openAt (GetParam());
    const float s = (float) e.getWidth() / 1920.0f;
    // The clock is read once and then advanced by hand: 250 ticks of 16 ms give the needles 4
    // seconds to settle without a real wait.
    double now = juce::Time::getMillisecondCounterHiRes();
    const auto settle = [&] (float db)
    {
        for (int tick = 0; tick < 250; ++tick)
        {
            processor.grReadings[0].total.store (db);
            processor.grReadings[1].total.store (db);
            processor.meterSerial.fetch_add (1);
            e.updateMeters (now += 16.0);
        }
    };
    settle (10.0f);
    const auto at10 = snapshot (e);
    EXPECT_NEAR (e.getMeter (0).needleAngle(), 3.45f, 0.02f);
    settle (30.0f);
    const auto pinned = snapshot (e);
    EXPECT_FLOAT_EQ (e.getMeter (1).needleAngle(), 50.95f);

    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE (c);
        const auto face = juce::Rectangle<float> (Panel::face[c][0], Panel::face[c][1], Panel::face[c][2], Panel::face[c][3]);
        const auto pivot = toWindow (e, face.getPosition() + juce::Point<float> (Panel::needlePivot[0], Panel::needlePivot[1]));
        // The two needles differ only in angle; split the changed pixels by the bisector at 27 degrees.
        double sum[2] = {}, weight[2] = {};
        // Face positions count from the faceplate's top, which lies 54 units below the window's,
        // so the area moves down by 54 s, about 36 pixels in the small window.
        const auto area = (face * s).translated (0.0f, 54.0f * s).getSmallestIntegerContainer();
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const int d = editortest::difference (at10, pinned, x, y);
                // Weak differences are left out and the rest count by their strength, so sum /
                // weight is a mean bearing.
                if (d < 24)
                    continue;
                const float b = bearing (pivot, { x + 0.5f, y + 0.5f });
                // The comparison serves as the index: a pixel at 4 degrees goes to entry 0, the
                // needle at 10 dB, one at 50 degrees to entry 1, the pinned needle.
                sum[b > 27.0f] += d * b;
                weight[b > 27.0f] += d;
            }
        ASSERT_GT (weight[0], 0.0);
        ASSERT_GT (weight[1], 0.0);
        // The shadow lies 1.2 right and 1.6 down of the needle, so the mean bearing moves by a degree or so.
        EXPECT_NEAR (sum[0] / weight[0], 3.45, 2.0);
        EXPECT_NEAR (sum[1] / weight[1], 50.95, 2.0);
    }
}

INSTANTIATE_TEST_SUITE_P (Scales, Pixels, ::testing::Values (0.67f, 1.0f));
} // namespace
