// The preset bar headless: its zones and chip slots, what it draws, the
// arrows and the modified dot under synthesised mouse events and refresh
// calls, and the preset menu as built.
#include "editor/shared/FontCompat.h"
#include "presets/bar/BarStyle.h"
#include "tests/presets/bar/BarRig.h"

using bartest::click;
using bartest::currentName;
using bartest::distance;
using bartest::indexOf;
using editortest::snapshot;
using editortest::WithEditor;
using testutil::setPlain;

namespace
{
// Tests the bar by comparing what its getters report with what snapshots show. Most tests open the
// editor first, because bar() goes through the editor, while presets() belongs to the processor
// and can be used before that. Mouse events go straight to the bar's handlers in its own 1920 by
// 54 units, so the same points hold at every window scale. Presets are addressed by their row in
// one list, factory rows 0 to 30 and then the user's from 31, and refresh calls bring the bar in
// line with changes made behind its back.
class Bar : public WithEditor
{
protected:
    PresetBar& bar() { return editor->getPresetBar(); }
    PresetManager& presets() { return processor.presets; }

    // The result is in the bar's own units, before its transform: the previous arrow at 708, 6, 44
    // by 42 gives 730, 27.
    juce::Point<float> centreOf (int zone) { return bar().getZone (zone).toFloat().getCentre(); }

    /** Writes a user preset file with one parameter, then rebuilds the list. */
    void addUserFile (const juce::String& stem, const juce::String& text)
    {
        // A fresh home may have no preset folder yet, and writing a file does not create its
        // parent.
        home.presetFolder().createDirectory();
        home.presetFolder().getChildFile (stem + ".orvcor").replaceWithText (text);
        presets().refresh();
    }
};

// The name goes into the XML unescaped, so it must hold no quotes, ampersands or angle brackets.
juce::String presetDocument (const juce::String& name, int gain)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvaneCorlithPreset name=\"" + name +
           "\" version=\"1\"><PARAM id=\"gain_1\" value=\"" + juce::String (gain) + "\"/></OrvaneCorlithPreset>\n";
}

/** The rightmost column in [from, to) holding a pixel far from the bar's background there. */
int rightmostInk (const juce::Image& image, int from, int to, int rowFrom, int rowTo)
{
    // Columns run from the right, so the first hit is the answer. Each pixel is compared with the
    // one 20 columns left of the range in the same row, so shading from top to bottom does not
    // count as ink; from must therefore be at least 20, with nothing drawn at that column.
    for (int x = to - 1; x >= from; --x)
        for (int y = rowFrom; y < rowTo; ++y)
            if (distance (image.getPixelAt (x, y), image.getPixelAt (from - 20, y)) > 60)
                return x;
    // No ink gives -1, which passes any upper bound, so callers need a lower bound as well.
    return -1;
}
} // namespace

TEST_F (Bar, ZonesAndChipSlotsAtFullSize)
{
    openAt (1.0f);
    EXPECT_EQ (bar().getBounds(), juce::Rectangle<int> (0, 0, 1920, 54));
    EXPECT_EQ (bar().getZone (PresetBar::previous), juce::Rectangle<int> (708, 6, 44, 42));
    EXPECT_EQ (bar().getZone (PresetBar::next), juce::Rectangle<int> (1168, 6, 44, 42));
    EXPECT_EQ (bar().getZone (PresetBar::nameBox), juce::Rectangle<int> (760, 8, 400, 38));
    EXPECT_EQ (bar().getZone (PresetBar::save), juce::Rectangle<int> (1234, 10, 100, 34));

    // Left and top edges belong to a zone, right and bottom edges do not.
    const struct
    {
        // Zones are given as numbers: 0 previous, 1 name box, 2 save, 3 next, -1 none. The
        // previous arrow spans 708 to 752, so x = 751 is inside and x = 752 is not.
        int x, y, zone;
    } points[] = {
        { 708, 6, 0 },   { 751, 47, 0 },   { 752, 20, -1 }, { 760, 8, 1 },   { 1159, 45, 1 },  { 1160, 20, -1 }, { 1168, 6, 3 },
        { 1211, 47, 3 }, { 1212, 20, -1 }, { 1234, 10, 2 }, { 1333, 43, 2 }, { 1333, 44, -1 }, { 900, 7, -1 },   { 10, 27, -1 }
    };
    for (const auto& p : points)
        EXPECT_EQ (bar().zoneAt ({ p.x, p.y }), p.zone) << p.x << ", " << p.y;

    // The side-chain chip starts 26 units after the title's end, the link chip ends 26 before the bar's.
    const float titleEnd = 40.0f + orvane::textWidth (BarStyle::font (12.5f, true, 0.3f), "ORVANE CORLITH");
    // With a width of zero the slot check below could still agree with itself, so this proves that
    // text was really measured.
    EXPECT_GT (titleEnd, 100.0f) << "the title has a width";
    EXPECT_EQ (editor->getSideChip().getBounds(), juce::Rectangle<int> (juce::roundToInt (titleEnd + 26.0f), 8, 243, 38));
    EXPECT_EQ (editor->getLinkChip().getBounds(), juce::Rectangle<int> (1920 - 26 - 262, 8, 262, 38));
    EXPECT_EQ (editor->getSideChip().getParentComponent(), &bar());
    EXPECT_EQ (editor->getLinkChip().getParentComponent(), &bar());
}

TEST_F (Bar, ChipSlotsWithoutAWidthRuleAreSixHeightsWide)
{
    PresetBar standalone (presets());
    juce::Component left, right;
    // The empty second argument is the case without a width rule. Slots are 38 high, so the width
    // is 6 x 38 = 228 and the right chip starts at 1920 - 26 - 228 = 1666.
    standalone.setLeftChip (&left, {});
    standalone.setRightChip (&right, {});
    EXPECT_EQ (left.getWidth(), 228);
    EXPECT_EQ (right.getBounds(), juce::Rectangle<int> (1920 - 26 - 228, 8, 228, 38));
    // A juce::Component starts hidden, so this shows that setting the chip also reveals it.
    EXPECT_TRUE (left.isVisible());
    EXPECT_EQ (left.getParentComponent(), &standalone);
}

TEST_F (Bar, TitleNamesThePresetsOnlyWithoutALeftChip)
{
    PresetBar standalone (presets());
    const float shortEnd = 40.0f + orvane::textWidth (BarStyle::font (12.5f, true, 0.3f), "ORVANE CORLITH");

    EXPECT_EQ (standalone.getTitle(), juce::String (juce::CharPointer_UTF8 ("ORVANE CORLITH  \xc2\xb7  PRESETS")));
    // The scan stops at 700, short of the previous arrow at 708, so only the title can supply the
    // ink.
    const int longInk = rightmostInk (snapshot (standalone), 40, 700, 15, 40);
    EXPECT_GT (longInk, shortEnd + 40.0f) << "\"PRESETS\" follows the name";

    juce::Component chip;
    standalone.setLeftChip (&chip, {});
    // The title stays short although the chip is hidden: having a chip set is what counts, not its
    // being visible.
    chip.setVisible (false); // only the title in view
    EXPECT_EQ (standalone.getTitle(), "ORVANE CORLITH");
    const int shortInk = rightmostInk (snapshot (standalone), 40, 700, 15, 40);
    // The measured width ends with the kerning after the last letter.
    EXPECT_LE (shortInk, shortEnd);
    // The lower bound also rejects -1, the result for a title that was not drawn at all.
    EXPECT_GT (shortInk, shortEnd - 9.0f);
}

TEST_F (Bar, EveryScaleCoversTheBarsStripAcrossTheWindow)
{
    for (float scale : { 0.4f, 0.67f, 1.0f, 1.15f })
    {
        SCOPED_TRACE (scale);
        auto& e = openAt (scale);
        const auto image = snapshot (e);
        // Every whole pixel row above the faceplate is the bar's, fully painted.
        const int rows = (int) std::floor (54.0f * (float) e.getWidth() / 1920.0f);
        int unpainted = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                unpainted += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;
        EXPECT_EQ (unpainted, 0);

        // The name box is centred at every scale.
        const auto box = bar().getZone (PresetBar::nameBox).toFloat().getCentre().transformedBy (bar().getTransform());
        EXPECT_NEAR (box.x, e.getWidth() * 0.5f, 1.0f);
        EXPECT_NEAR (box.y, 27.0f * scale, 1.0f);
    }
}

TEST_F (Bar, HoverAndPressDrawOnlyInTheirZone)
{
    openAt (1.0f);
    const auto plain = snapshot (bar());
    // Counting from previous to next visits all four zones, which relies on their numbers being 0
    // to 3 in a row.
    for (int zone = PresetBar::previous; zone <= PresetBar::next; ++zone)
    {
        SCOPED_TRACE (zone);
        const auto at = centreOf (zone);
        // The hover is drawn before the press, so that comparing hovered with pressed shows the
        // press alone.
        bar().mouseMove (bartest::mouseAt (bar(), at, at));
        EXPECT_EQ (bar().getHoverZone(), zone);
        const auto hovered = snapshot (bar());
        bar().mouseDown (bartest::mouseAt (bar(), at, at));
        EXPECT_EQ (bar().getPressedZone(), zone);
        const auto pressed = snapshot (bar());

        // The highlight ring of an arrow reaches 18 units from its centre, beyond its 44-unit zone.
        const auto area = bar().getZone (zone).expanded (zone == PresetBar::nameBox || zone == PresetBar::save ? 1 : 3, 0);
        EXPECT_GT (editortest::changeBetween (plain, hovered, area, 8).weight, 0.0) << "hover shows";
        EXPECT_EQ (editortest::changeBetween (plain, hovered, { 0, 0, area.getX(), 54 }, 8).weight, 0.0) << "left of the zone";
        EXPECT_EQ (editortest::changeBetween (plain, hovered, { area.getRight(), 0, 1920 - area.getRight(), 54 }, 8).weight, 0.0)
            << "right of the zone";
        if (zone != PresetBar::nameBox)
        {
            EXPECT_GT (editortest::changeBetween (hovered, pressed, area, 8).weight, 0.0) << "the press shows";
        }

        // A press and release somewhere else ends the press without acting.
        const auto outside = juce::Point<float> (600.0f, 27.0f);
        bar().mouseUp (bartest::mouseAt (bar(), outside, at));
        EXPECT_EQ (bar().getPressedZone(), PresetBar::none);
        bar().mouseExit (bartest::mouseAt (bar(), outside, outside));
        EXPECT_EQ (bar().getHoverZone(), PresetBar::none);
    }
    EXPECT_EQ (bar().getOpenDialog(), nullptr) << "no release landed on SAVE";
    EXPECT_EQ (currentName (presets()), "Init");
}

TEST_F (Bar, ArrowsWalkTheWholeListAndWrap)
{
    openAt (1.0f);
    const auto prev = centreOf (PresetBar::previous), next = centreOf (PresetBar::next);

    // Only the factory rows.
    click (bar(), prev);
    EXPECT_EQ (currentName (presets()), "Side-Chain Pump");
    EXPECT_EQ (bar().getShownName(), "Side-Chain Pump") << "shown at once";
    click (bar(), next);
    EXPECT_EQ (presets().getCurrent(), 0);
    EXPECT_EQ (bar().getShownName(), "Init");

    // With user presets the wrap passes through them, in list order.
    addUserFile ("Alpha", presetDocument ("Alpha", 3));
    addUserFile ("Beta", presetDocument ("Beta", 4));
    const struct
    {
        // The list now has 33 rows, with Alpha at 31 and Beta at 32. Back from 0 wraps to 32,
        // forward from 30 reaches 31, forward from 32 wraps to 0, and back from 31 reaches 30.
        int from;
        juce::Point<float> arrow;
        const char* expected;
        bool isFactory;
    } steps[] = {
        { 0, prev, "Beta", false }, { 30, next, "Alpha", false }, { 32, next, "Init", true }, { 31, prev, "Side-Chain Pump", true }
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.expected);
        // Each step loads its own starting row, so it does not depend on where the one before it
        // ended.
        ASSERT_TRUE (presets().load (s.from));
        click (bar(), s.arrow);
        EXPECT_EQ (presets().getCurrent(), indexOf (presets(), s.expected, s.isFactory));
    }
}

TEST_F (Bar, ArrowsPassOverAPresetThatNoLongerReads)
{
    addUserFile ("Alpha", presetDocument ("Alpha", 3));
    // The stem sorts between Alpha and Gamma, so the file lies in the arrows' way in both
    // directions.
    addUserFile ("Broken", "<OrvaneCorlithPreset name=\"Broken\"><PARAM id=\"gain_1\""); // cut short
    addUserFile ("Gamma", presetDocument ("Gamma", 7));
    openAt (1.0f);

    ASSERT_TRUE (presets().load (indexOf (presets(), "Alpha", false)));
    click (bar(), centreOf (PresetBar::next));
    EXPECT_EQ (currentName (presets()), "Gamma");
    // The value shows that Gamma's parameters were applied, not just its name; Alpha would have
    // left 3.
    EXPECT_EQ (testutil::plain (processor, "gain_1"), 7.0f);
    click (bar(), centreOf (PresetBar::previous));
    EXPECT_EQ (currentName (presets()), "Alpha");
}

TEST_F (Bar, ReleaseOnAnotherZoneOrOffTheZonesDoesNothing)
{
    openAt (1.0f);
    // Created after the editor opens, so whatever it records comes from the clicks.
    testutil::GestureLog log (processor);
    const juce::Point<float> nowhere (650.0f, 27.0f);
    const std::pair<juce::Point<float>, juce::Point<float>> presses[] = {
        { centreOf (PresetBar::next), centreOf (PresetBar::previous) },
        { centreOf (PresetBar::previous), centreOf (PresetBar::next) },
        { centreOf (PresetBar::next), nowhere },
        { nowhere, centreOf (PresetBar::next) },
        { centreOf (PresetBar::save), centreOf (PresetBar::nameBox) },
        { nowhere, nowhere },
    };
    for (const auto& [down, up] : presses)
        click (bar(), down, up);
    // One check after all the clicks is enough, because wrong moves would not cancel out: acting
    // on the press alone would give +1, -1, +1, and acting on the release alone -1, +1, +1, each
    // ending one row on.
    EXPECT_EQ (presets().getCurrent(), 0);
    EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString (", ");
    EXPECT_EQ (bar().getOpenDialog(), nullptr);
    EXPECT_EQ (bar().getPressedZone(), PresetBar::none);
}

TEST_F (Bar, ModifiedDotFollowsTheControlsAndGoesOnLoadOrSave)
{
    openAt (1.0f);
    ASSERT_FALSE (bar().isShowingModified());

    setPlain (processor, "gain_1", 5.0f);
    EXPECT_FALSE (bar().isShowingModified()) << "until the next refresh";
    // The wait allows three refresh intervals, leaving room for a late timer.
    EXPECT_TRUE (bartest::pumpUntil ([&] { return bar().isShowingModified(); }, 300)) << "the 100 ms refresh shows it";

    click (bar(), centreOf (PresetBar::next));
    EXPECT_FALSE (bar().isShowingModified()) << "a load clears it at once";

    setPlain (processor, "ratio_2", 4.0f);
    bar().refresh();
    EXPECT_TRUE (bar().isShowingModified());
    // This save goes to the manager directly, not through the bar, so the bar needs the refresh
    // below to notice it.
    ASSERT_TRUE (presets().saveUser ("Mine"));
    bar().refresh();
    EXPECT_FALSE (bar().isShowingModified());
    EXPECT_EQ (bar().getShownName(), "Mine");
    EXPECT_EQ (bar().getShownCategory(), "User");
}

TEST_F (Bar, LongNameIsCutBeforeTheTriangleAndTheDotStaysInTheNameArea)
{
    // Box 760..1160: the name area ends 26 + 22 units before the box's right end.
    const float nameAreaRight = 1160.0f - 26.0f - 22.0f;
    openAt (1.0f);
    // The 176 characters cannot fit in the 400-unit box, which forces the cut.
    ASSERT_TRUE (presets().saveUser (juce::String::repeatedString ("Very Long Preset Name ", 8)));
    bar().refresh();
    const auto clean = snapshot (bar());

    // Only the modified state differs between the two snapshots, so whatever changed in the
    // picture is the dot.
    setPlain (processor, "gain_2", 9.0f);
    bar().refresh();
    const auto dotted = snapshot (bar());

    const auto dot = editortest::changeBetween (clean, dotted, bar().getZone (PresetBar::nameBox), 24);
    ASSERT_GT (dot.weight, 0.0) << "the dot is drawn";
    EXPECT_NEAR (dot.centre.x, nameAreaRight - 4.0f, 1.0f);
    EXPECT_NEAR (dot.centre.y, 27.0f, 1.0f);
    // Covers x from 1102 up to 1114 around the expected centre at 1108; the two strips checked
    // next take in everything to either side.
    const auto around = juce::Rectangle<int> ((int) nameAreaRight - 10, 20, 12, 14);
    EXPECT_EQ (editortest::changeBetween (clean, dotted, { 0, 0, around.getX(), 54 }, 24).weight, 0.0) << "only the dot changed";
    EXPECT_EQ (editortest::changeBetween (clean, dotted, { around.getRight(), 0, 1920 - around.getRight(), 54 }, 24).weight, 0.0);

    // The name in text colour fills up to its area's end and not beyond: the
    // triangle after it is drawn dim.
    int lastBright = -1;
    // Columns rise, so the last one stored is the rightmost bright one. The clean snapshot is used
    // to keep the dot out of it.
    for (int x = 800; x < 1160; ++x)
        for (int y = 14; y < 40; ++y)
            if (clean.getPixelAt (x, y).getBrightness() > 0.8f)
                lastBright = x;
    EXPECT_GT (lastBright, (int) nameAreaRight - 30) << "cut with an ellipsis near the end";
    EXPECT_LT (lastBright, (int) nameAreaRight) << "nothing bright over the triangle";
    // This is x = 1123, halfway across the 22 units reserved after the name area.
    const auto triangle = clean.getPixelAt ((int) nameAreaRight + 11, 26);
    EXPECT_LT (distance (triangle, BarStyle::dim), 60) << "the drop-down triangle is still there";
}
