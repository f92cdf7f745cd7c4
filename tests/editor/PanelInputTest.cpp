// The panel under a real keyboard and mouse: events go through the X server
// (XTEST) to the editor's window, as a user's would. Tab order and the focus
// mark, the keys of knobs, toggles, the lamp and the chips (one host gesture
// each), and the host's menu on a right click.
#include "tests/presets/bar/BarRig.h"
#include "tests/support/RealInput.h"

#include <X11/keysym.h>

#include <functional>
#include <vector>

using bartest::pump;
using bartest::pumpUntil;
using editortest::WithEditor;
using testutil::plain;
using testutil::setPlain;

namespace
{
/** One parameter's gestures and changes since a log began, as a host sees them. */
struct GestureCount
{
    GestureCount (OrvaneCorlithAudioProcessor& p, juce::String parameterId) : log (p), id (std::move (parameterId)) {}
    int count (const juce::String& kind) const
    {
        int n = 0;
        for (const auto& line : log.lines)
            n += line == kind + " " + id || line.startsWith (kind + " " + id + " ") ? 1 : 0;
        return n;
    }
    int begins() const { return count ("begin"); }
    int ends() const { return count ("end"); }
    int changes() const { return count ("value"); }

    testutil::GestureLog log;
    juce::String id;
};

/** A host's side of the context-menu interface: records what was asked for
    and where the menu was to show. */
struct StandInHost : juce::AudioProcessorEditorHostContext
{
    struct Shown
    {
        juce::String parameterId;
        juce::Point<int> at;
    };

    struct Menu : juce::HostProvidedContextMenu
    {
        Menu (const StandInHost& h, juce::String id) : host (h), parameterId (std::move (id)) {}
        juce::PopupMenu getEquivalentPopupMenu() const override
        {
            juce::PopupMenu m;
            m.addItem ("Automate " + parameterId, [] {});
            return m;
        }
        void showNativeMenu (juce::Point<int> at) const override { host.shown.push_back ({ parameterId, at }); }
        const StandInHost& host;
        juce::String parameterId;
    };

    std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (const juce::AudioProcessorParameter* p) const override
    {
        const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (p);
        return std::make_unique<Menu> (*this, withId != nullptr ? withId->paramID : juce::String ("(none)"));
    }

    mutable std::vector<Shown> shown;
};

class PanelInput : public WithEditor
{
protected:
    void SetUp() override
    {
        const auto why = realinput::unavailable();
        ASSERT_TRUE (why.isEmpty()) << why;
    }

    /** The editor in a window of its own, focused by a real click on the bare panel. */
    OrvaneCorlithAudioProcessorEditor& showEditor (float scale)
    {
        auto& e = openAt (scale);
        e.setTopLeftPosition (40, 40);
        e.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        e.setVisible (true);
        e.toFront (true);
        pump (300);
        // Between the rows, right of the ratio knobs: no control there.
        realinput::click (onScreen ({ 1000.0f, 215.0f }));
        pumpUntil ([&e] { return e.hasKeyboardFocus (true); });
        return e;
    }

    /** A panel point on the screen. */
    juce::Point<int> onScreen (juce::Point<float> panel) const
    {
        return editor->getScreenPosition() + editortest::toWindow (*editor, panel).roundToInt();
    }

    static juce::Point<int> centreOf (juce::Component& c) { return c.getScreenBounds().getCentre(); }

    juce::Component* focused() const { return juce::Component::getCurrentlyFocusedComponent(); }

    /** Presses a key and lets the window handle it: until `handled` holds
        (a loaded machine can be slow to deliver), then a little longer. */
    void press (unsigned long keysym, bool shift = false, const std::function<bool()>& handled = {})
    {
        if (shift)
            realinput::key (keysym, { XK_Shift_L });
        else
            realinput::key (keysym);
        if (handled)
            pumpUntil (handled, 2000);
        pump (60);
    }

    /** Every control the keyboard reaches, in the order Tab visits them. */
    std::vector<juce::Component*> panelOrder()
    {
        auto& e = *editor;
        std::vector<juce::Component*> order{ &e.getSideChip(), &e.getLinkChip() };
        // Each row from left to right: the knobs and toggles interleave by position.
        const int byX[12][2] = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 0, 2 }, { 0, 3 },
                                 { 0, 4 }, { 0, 5 }, { 1, 2 }, { 1, 3 }, { 1, 4 }, { 1, 5 } };
        for (int c = 0; c < 2; ++c)
            for (const auto& [isToggle, index] : byX)
                order.push_back (isToggle ? (juce::Component*) &e.getToggle (c, index) : (juce::Component*) &e.getKnob (c, index));
        order.push_back (&e.getLamp());
        return order;
    }
};

/** Whether a control's snapshot shows the focus mark's blue at a point of its own. */
bool showsMark (juce::Component& c, juce::Point<int> at)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f);
    const auto pixel = image.getPixelAt (at.x, at.y);
    return pixel.getAlpha() > 100 && pixel.getBlue() > pixel.getRed() + 60;
}

TEST_F (PanelInput, TabVisitsEveryControlInPanelOrderAndWraps)
{
    showEditor (0.67f);
    const auto order = panelOrder();
    for (size_t i = 0; i < order.size(); ++i)
    {
        press (XK_Tab, false, [&] { return focused() == order[i]; });
        EXPECT_EQ (focused(), order[i]) << "Tab " << i + 1 << " " << (focused() ? focused()->getTitle() : "none") << " expected "
                                        << order[i]->getTitle();
    }
    press (XK_Tab, false, [&] { return focused() == order.front(); });
    EXPECT_EQ (focused(), order.front()) << "Tab wraps to the first control";
    press (XK_Tab, true, [&] { return focused() == order.back(); });
    EXPECT_EQ (focused(), order.back()) << "Shift-Tab goes back, wrapping to the last";
    press (XK_Tab, true, [&] { return focused() == order[order.size() - 2]; });
    EXPECT_EQ (focused(), order[order.size() - 2]);
}

TEST_F (PanelInput, TheFocusMarkShowsForTheKeyboardNotForAClick)
{
    auto& e = showEditor (0.67f);
    auto& knob = e.getKnob (0, 2);
    const auto ringPoint = (knob.getCentre() + juce::Point<float> (37.2f, 0.0f)).roundToInt();
    EXPECT_FALSE (showsMark (knob, ringPoint));

    knob.grabKeyboardFocus(); // as Tab does
    pump (60);
    EXPECT_TRUE (showsMark (knob, ringPoint)) << "focused from the keyboard";
    // ORVANE_FOCUS_SHOT=<file.png>: the screen as the user sees the mark.
    if (const auto shotPath = juce::SystemStats::getEnvironmentVariable ("ORVANE_FOCUS_SHOT", {}); shotPath.isNotEmpty())
    {
        juce::File file (shotPath);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (realinput::screen (realinput::windowOnScreen (e)), out);
    }

    auto& other = e.getKnob (0, 3);
    realinput::click (centreOf (other));
    pumpUntil ([&] { return other.hasKeyboardFocus (false); });
    const auto otherRing = (other.getCentre() + juce::Point<float> (37.2f, 0.0f)).roundToInt();
    EXPECT_FALSE (showsMark (other, otherRing)) << "a click focuses without the mark";
    EXPECT_FALSE (showsMark (knob, ringPoint)) << "the mark leaves with the focus";
    press (XK_Right, false, [&] { return showsMark (other, otherRing); });
    EXPECT_TRUE (showsMark (other, otherRing)) << "a key used on it shows the mark";

    // The lamp, a toggle and a chip show theirs too.
    for (auto* control : std::initializer_list<juce::Component*>{ &e.getLamp(), &e.getToggle (1, 2), &e.getLinkChip() })
    {
        control->grabKeyboardFocus();
        pump (60);
        const auto snap = control->createComponentSnapshot (control->getLocalBounds(), false, 1.0f);
        int blue = 0;
        for (int y = 0; y < snap.getHeight(); ++y)
            for (int x = 0; x < snap.getWidth(); ++x)
            {
                const auto p = snap.getPixelAt (x, y);
                blue += p.getAlpha() > 100 && p.getBlue() > p.getRed() + 60 ? 1 : 0;
            }
        EXPECT_GT (blue, 20) << control->getTitle() << " shows no mark";
    }
}

TEST_F (PanelInput, KeysStepAKnobOneDetentInOneGesture)
{
    auto& e = showEditor (0.67f);
    auto& knob = e.getKnob (0, 2); // compressor threshold, 16 detents
    const int defaultDetent = (int) std::lround (knob.getDoubleClickReturnValue());
    struct Case
    {
        unsigned long keysym;
        int from, to;
    };
    const Case cases[] = {
        { XK_Right, 5, 6 },
        { XK_Up, 5, 6 },
        { XK_Prior, 5, 6 },
        { XK_Left, 5, 4 },
        { XK_Down, 5, 4 },
        { XK_Next, 5, 4 },
        { XK_Home, 5, 0 },
        { XK_End, 5, 15 },
        { XK_Right, 15, 15 },
        { XK_Left, 0, 0 },
        { XK_Delete, 2, defaultDetent },
        { XK_BackSpace, 13, defaultDetent },
    };
    knob.grabKeyboardFocus();
    pumpUntil ([&] { return knob.hasKeyboardFocus (false); });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (("key 0x" + juce::String::toHexString ((int) c.keysym)) + " from " + juce::String (c.from));
        setPlain (processor, "compThr_1", (float) c.from);
        pumpUntil ([&] { return knob.detent() == c.from; });
        GestureCount count (processor, "compThr_1");
        press (c.keysym, false, [&] { return knob.detent() == c.to && c.to != c.from; });
        EXPECT_EQ (knob.detent(), c.to);
        EXPECT_EQ (plain (processor, "compThr_1"), (float) c.to);
        const int gestures = c.to != c.from ? 1 : 0;
        EXPECT_EQ (count.begins(), gestures);
        EXPECT_EQ (count.ends(), gestures);
    }
    // Keys a knob has no use for reach nothing.
    setPlain (processor, "compThr_1", 5.0f);
    GestureCount count (processor, "compThr_1");
    press (XK_Return);
    press (XK_space);
    EXPECT_EQ (count.changes(), 0);
}

TEST_F (PanelInput, ReturnOrSpaceFlipsAToggleTheLampOrAChipInOneGesture)
{
    auto& e = showEditor (0.67f);
    struct Case
    {
        juce::Component* control;
        const char* parameterId;
    };
    const Case cases[] = { { &e.getToggle (0, 0), "limIn_1" },
                           { &e.getToggle (1, 5), "external" },
                           { &e.getLamp(), "power" },
                           { &e.getSideChip(), "external" },
                           { &e.getLinkChip(), "stereo" } };
    for (const auto& c : cases)
        for (const auto keysym : { XK_Return, XK_space })
        {
            SCOPED_TRACE (juce::String (c.parameterId) + " " + ("key 0x" + juce::String::toHexString ((int) keysym)));
            c.control->grabKeyboardFocus();
            pumpUntil ([&] { return c.control->hasKeyboardFocus (false); });
            const float before = plain (processor, c.parameterId);
            GestureCount count (processor, c.parameterId);
            press (keysym, false, [&] { return plain (processor, c.parameterId) != before; });
            EXPECT_EQ (plain (processor, c.parameterId), 1.0f - before);
            EXPECT_EQ (count.begins(), 1);
            EXPECT_EQ (count.ends(), 1);
        }
}

TEST_F (PanelInput, RightClickShowsTheHostsMenuForTheControlsParameter)
{
    auto& e = showEditor (0.67f);
    StandInHost host;
    e.setHostContext (&host);
    struct Case
    {
        juce::Component* control;
        const char* parameterId;
    };
    const Case cases[] = { { &e.getKnob (0, 0), "limThr_1" },   { &e.getKnob (1, 5), "ratio_2" }, { &e.getToggle (0, 5), "stereo" },
                           { &e.getToggle (1, 4), "bypass_2" }, { &e.getLamp(), "power" },        { &e.getSideChip(), "external" },
                           { &e.getLinkChip(), "stereo" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameterId);
        const auto at = centreOf (*c.control);
        const float before = plain (processor, c.parameterId);
        GestureCount count (processor, c.parameterId);
        host.shown.clear();
        realinput::click (at, 3);
        pumpUntil ([&] { return !host.shown.empty(); }, 2000);
        pump (60);
        ASSERT_EQ (host.shown.size(), 1u);
        EXPECT_EQ (host.shown[0].parameterId, c.parameterId);
        EXPECT_LE (host.shown[0].at.getDistanceFrom (e.getLocalPoint (nullptr, at)), 1) << "the menu opens at the click";
        EXPECT_EQ (plain (processor, c.parameterId), before) << "a right click changes nothing";
        EXPECT_EQ (count.begins() + count.ends(), 0);
    }

    // A host without the interface: a right click does nothing at all.
    e.setHostContext (nullptr);
    const float before = plain (processor, "limIn_1");
    GestureCount count (processor, "limIn_1");
    realinput::click (centreOf (e.getToggle (0, 0)), 3);
    pump (200);
    EXPECT_EQ (plain (processor, "limIn_1"), before);
    EXPECT_EQ (count.begins() + count.ends() + count.changes(), 0);
}
} // namespace
