// The stepped knobs under the X server's own pointer, in a real window: a
// drag moves by the detents travelled whatever modifier is held, and the
// value bubble shows only while a knob is turned; their tooltips show, from a
// tooltip window that lives only while the pointer is over the editor.
#include "tests/presets/bar/BarRig.h"
#include "tests/support/RealInput.h"

using bartest::pump;
using editortest::WithEditor;

namespace
{
class KnobWindow : public WithEditor
{
protected:
    void SetUp() override
    {
        const auto why = realinput::unavailable();
        ASSERT_TRUE (why.isEmpty()) << why;
        realinput::setPump ([] (int ms) { pump (ms); });
        auto& e = openAt (1.0f);
        e.setTopLeftPosition (20, 40);
        e.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        e.setVisible (true);
        e.toFront (true);
        pump (300);
    }

    juce::Point<int> centreOf (SteppedKnob& knob) { return knob.localPointToGlobal (knob.getCentre()).roundToInt(); }

    bool bubbleShowing()
    {
        for (auto* child : editor->getFaceplate().getChildren())
            if (dynamic_cast<juce::BubbleComponent*> (child) != nullptr && child->isVisible())
                return true;
        return false;
    }

    /** Drags a knob straight up by `pixels`, with any keys held; true when the bubble showed meanwhile. */
    bool dragUp (SteppedKnob& knob, int pixels, std::initializer_list<const char*> held = {})
    {
        const auto from = centreOf (knob);
        for (auto* key : held)
            realinput::keyDown (key);
        realinput::moveTo (from);
        realinput::pressButton (1);
        bool bubble = false;
        for (int y = 6; y <= pixels; y += 6)
        {
            realinput::moveTo (from - juce::Point<int> (0, y));
            bubble = bubble || bubbleShowing();
        }
        realinput::releaseButton (1);
        for (auto* key : held)
            realinput::keyUp (key);
        pump (100);
        return bubble;
    }
};
} // namespace

TEST_F (KnobWindow, ADragMovesByTheDetentsTravelledWithOrWithoutCtrl)
{
    // 22 px of travel per detent: 66 px up is three detents, held keys or not.
    auto& knob = editor->getKnob (0, 2);
    const struct
    {
        const char* what;
        std::initializer_list<const char*> held;
    } drags[] = { { "a plain drag", {} }, { "with Ctrl held", { "Control_L" } }, { "with Shift held", { "Shift_L" } } };
    for (const auto& drag : drags)
    {
        SCOPED_TRACE (drag.what);
        knob.setValue (3.0, juce::sendNotificationSync);
        EXPECT_TRUE (dragUp (knob, 66, drag.held)) << "the value shows while the knob turns";
        EXPECT_EQ (knob.detent(), 6);
        EXPECT_EQ (knob.getValue(), 6.0) << "at a detent";
    }
}

TEST_F (KnobWindow, PassingOverTheKnobsRaisesNoBubble)
{
    // The pointer sweeps along channel 1's row of knobs, resting briefly on each.
    for (int k = 0; k < 6; ++k)
    {
        realinput::moveTo (centreOf (editor->getKnob (0, k)));
        pump (120);
        EXPECT_FALSE (bubbleShowing()) << "knob " << k;
    }
}

TEST_F (KnobWindow, TooltipsShowWhileThePointerIsOverTheEditorAndCostNothingElsewhere)
{
    const auto shownTip = [&]() -> juce::String
    {
        auto* tips = editor->getTooltipWindow();
        auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        return tips != nullptr && tips->isVisible() && under != nullptr ? tips->getTipFor (*under) : juce::String();
    };
    realinput::moveTo (editor->getScreenBounds().getBottomRight() + juce::Point<int> (80, 80));
    pump (200);
    EXPECT_EQ (editor->getTooltipWindow(), nullptr) << "pointer outside";

    // Onto a knob, across to the next one and back: the window stays, and
    // the resting pointer gets its tip.
    realinput::moveTo (centreOf (editor->getKnob (0, 1)));
    realinput::moveTo (centreOf (editor->getKnob (0, 2)));
    ASSERT_NE (editor->getTooltipWindow(), nullptr);
    EXPECT_TRUE (bartest::pumpUntil ([&] { return shownTip().isNotEmpty(); }, 3000));
    EXPECT_EQ (shownTip(), editor->getKnob (0, 2).getTooltip());

    realinput::moveTo (editor->getScreenBounds().getBottomRight() + juce::Point<int> (80, 80));
    pump (200);
    EXPECT_EQ (editor->getTooltipWindow(), nullptr) << "pointer gone again";
}
