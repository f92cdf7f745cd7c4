// The knobs, toggles and power lamp under the mouse, with the gestures a host records.
#include "tests/editor/EditorRig.h"

using editortest::WithEditor;
using testutil::plain;
using testutil::setPlain;

namespace
{
/** A left-button mouse event on a component, in its own coordinates. */
juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> at, juce::Point<float> downAt, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downAt, now, clicks,
                             at != downAt);
}

/** Presses at one point and releases at another, as one click. */
void click (juce::Component& c, juce::Point<float> down, juce::Point<float> up)
{
    c.mouseDown (mouseEvent (c, down, down));
    c.mouseUp (mouseEvent (c, up, down));
}

/** Drags a knob straight up by `units` from its centre. */
void dragUp (SteppedKnob& knob, float units)
{
    const auto from = knob.getCentre();
    knob.mouseDown (mouseEvent (knob, from, from));
    knob.mouseDrag (mouseEvent (knob, from.translated (0.0f, -units * 0.5f), from));
    knob.mouseDrag (mouseEvent (knob, from.translated (0.0f, -units), from));
    knob.mouseUp (mouseEvent (knob, from.translated (0.0f, -units), from));
}

class Controls : public WithEditor
{
};

TEST_F (Controls, KnobsTakeClicksOnlyWithinTheirRound)
{
    auto& e = openAt (1.0f);
    auto& face = e.getFaceplate();
    // A press lands on whole pixels, tested at their middles: the limiter
    // recovery knob's centre (305.5, 118) lies on a pixel middle across, so
    // straight down from it the press distances are 37.5 and 38.5 units, and
    // across 38 (and a hair) units.
    EXPECT_EQ (face.getComponentAt (juce::Point<int> (305, 155)), &e.getKnob (0, 1)) << "37.5 units from the centre";
    EXPECT_EQ (face.getComponentAt (juce::Point<int> (305, 156)), &face) << "38.5 units";
    EXPECT_EQ (face.getComponentAt (juce::Point<int> (305 + 38, 118)), &face) << "38 units";
    EXPECT_EQ (face.getComponentAt (juce::Point<int> (305 + 37, 118)), &e.getKnob (0, 1)) << "37 units";
    EXPECT_EQ (face.getComponentAt (juce::Point<int> (171 - 36, 118 - 36)), &face) << "the square's corner";

    // The lamp: its round face, not its square's corners.
    EXPECT_EQ (face.getComponentAt (juce::Point<int> (1777, 208)), &e.getLamp());
    EXPECT_EQ (face.getComponentAt (juce::Point<int> (1735, 166)), &face);
}

TEST_F (Controls, KnobDragCoversTheRangeOverItsDragDistance)
{
    struct Case
    {
        int kind;
        const char* id;
        float distance;
        float endValue;
    };
    const Case cases[] = { { 0, "limThr_1", 242.0f, 11.0f }, { 1, "limRec_2", 110.0f, 5.0f }, { 2, "compThr_1", 330.0f, 15.0f },
                           { 3, "compRec_1", 110.0f, 5.0f }, { 4, "gain_2", 220.0f, 10.0f },  { 5, "ratio_1", 90.0f, 4.0f } };
    auto& e = openAt (0.67f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const int channel = juce::String (c.id).endsWith ("_2") ? 1 : 0;
        auto& knob = e.getKnob (channel, c.kind);
        setPlain (processor, c.id, 0.0f);

        dragUp (knob, c.distance * 1.3f / c.endValue);
        EXPECT_EQ (plain (processor, c.id), 1.0f) << "a detent's share of the distance, one detent";

        setPlain (processor, c.id, 0.0f);
        testutil::GestureLog log (processor);
        dragUp (knob, c.distance);
        EXPECT_EQ (plain (processor, c.id), c.endValue);
        EXPECT_EQ (log.lines[0], juce::String ("begin ") + c.id);
        EXPECT_EQ (log.lines[log.lines.size() - 1], juce::String ("end ") + c.id);
    }
}

TEST_F (Controls, DoubleClickReturnsAKnobToItsDefault)
{
    auto& e = openEditor();
    setPlain (processor, "compThr_2", 3.0f);
    auto& knob = e.getKnob (1, 2);
    knob.mouseDoubleClick (mouseEvent (knob, knob.getCentre(), knob.getCentre(), 2));
    const auto* parameter = processor.apvts.getParameter ("compThr_2");
    EXPECT_EQ (plain (processor, "compThr_2"), parameter->convertFrom0to1 (parameter->getDefaultValue()));
    EXPECT_NE (plain (processor, "compThr_2"), 3.0f);
}

TEST_F (Controls, TogglesShowAndWriteTheirParameter)
{
    struct Case
    {
        int channel, index;
        const char* id;
        float value;    // set first
        bool leverDown; // shown for that value
    };
    const Case cases[] = {
        { 0, 0, "limIn_1", 1.0f, true },   { 0, 0, "limIn_1", 0.0f, false },   { 1, 1, "limFast_2", 1.0f, false },
        { 0, 2, "compIn_1", 1.0f, true },  { 1, 3, "compFast_2", 0.0f, true }, { 0, 4, "bypass_1", 0.0f, true },
        { 1, 4, "bypass_2", 1.0f, false }, { 0, 5, "stereo", 1.0f, true },     { 1, 5, "external", 0.0f, true },
        { 1, 5, "external", 1.0f, false },
    };
    auto& e = openEditor();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = " + juce::String (c.value));
        setPlain (processor, c.id, c.value);
        auto& toggle = e.getToggle (c.channel, c.index);
        EXPECT_EQ (toggle.isDown(), c.leverDown);

        // A click inside flips the lever and writes the other value as one gesture.
        testutil::GestureLog log (processor);
        click (toggle, { 15.0f, 20.0f }, { 16.0f, 40.0f });
        EXPECT_EQ (toggle.isDown(), !c.leverDown);
        EXPECT_EQ (plain (processor, c.id), 1.0f - c.value);
        EXPECT_EQ (log.lines.joinIntoString ("|"),
                   juce::String ("begin ") + c.id + "|value " + c.id + " " + juce::String (1.0f - c.value) + "|end " + c.id);
        EXPECT_FALSE (toggle.isPressed());

        // Released outside: nothing changes.
        click (toggle, { 15.0f, 20.0f }, { 15.0f, 58.0f });
        EXPECT_EQ (plain (processor, c.id), 1.0f - c.value);
        EXPECT_EQ (toggle.isDown(), !c.leverDown);
    }
}

TEST_F (Controls, LampSwitchesPowerFromItsFaceOnly)
{
    auto& e = openEditor();
    auto& lamp = e.getLamp();
    ASSERT_TRUE (lamp.isOn());
    const juce::Point<float> centre (1777.5f - 1734.0f, 208.25f - 165.0f);

    click (lamp, centre, { 1.0f, 1.0f }); // released in the corner, outside the circle
    EXPECT_EQ (plain (processor, "power"), 1.0f);

    testutil::GestureLog log (processor);
    click (lamp, centre, centre.translated (10.0f, 10.0f));
    EXPECT_EQ (plain (processor, "power"), 0.0f);
    EXPECT_FALSE (lamp.isOn());
    EXPECT_EQ (log.lines.joinIntoString ("|"), "begin power|value power 0|end power");

    setPlain (processor, "power", 1.0f); // the host turns it back on
    EXPECT_TRUE (lamp.isOn());
}

TEST_F (Controls, ControlsFollowTheHost)
{
    auto& e = openEditor();
    setPlain (processor, "ratio_2", 3.0f);
    EXPECT_EQ (e.getKnob (1, 5).detent(), 3);
    setPlain (processor, "limIn_2", 0.0f);
    EXPECT_FALSE (e.getToggle (1, 0).isDown());
}
} // namespace
