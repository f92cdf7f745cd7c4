// The side-chain and link chips: sizes, click rules with the gestures a host
// records, tooltips, the dot's glow over timer ticks, and what they draw.
#include "editor/ChipParts.h"
#include "tests/presets/bar/BarRig.h"

using bartest::click;
using bartest::distance;
using editortest::snapshot;
using editortest::WithEditor;
using testutil::plain;
using testutil::setPlain;

namespace
{
const juce::Colour idleDot (0xff2a333c), amber (0xffe0a030), green (0xff53e06a);

class Chips : public WithEditor
{
protected:
    /** A side-chain chip on "external" fed by this test's level and key flag. */
    std::unique_ptr<orvane::SidechainChip> makeSideChip()
    {
        auto chip = std::make_unique<orvane::SidechainChip> (
            *processor.apvts.getParameter ("external"), [this] { return levelDb; }, [this] { return keyArriving; });
        chip->setSize (243, 38);
        return chip;
    }

    float levelDb = -120.0f;
    bool keyArriving = false;
};

struct Spot
{
    const char* what;
    float x, y;
};

/** Where to click on a chip of width w at height 38. */
std::vector<Spot> spots (float w)
{
    return { { "OFF segment", w - 5 - 46 - 2 - 23, 19 },
             { "on segment", w - 5 - 23, 19 },
             { "icon", 19, 19 },
             { "label", 80, 19 },
             { "top margin", w - 60, 2 },
             { "gap between segments", w - 5 - 46 - 1, 19 } };
}
} // namespace

TEST_F (Chips, WidthsFollowTheHeight)
{
    const struct
    {
        int height, side, link;
    } cases[] = { { 38, 243, 262 }, { 19, 122, 131 }, { 54, 346, 373 }, { 0, 0, 0 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (orvane::SidechainChip::widthFor (c.height), c.side) << c.height;
        EXPECT_EQ (orvane::LinkChip::widthFor (c.height), c.link) << c.height;
    }
    // Segments 46 x 28 at y 5, two units apart, five from the right end.
    EXPECT_EQ (orvane::chip::leftSegment (243, 38), juce::Rectangle<float> (144, 5, 46, 28));
    EXPECT_EQ (orvane::chip::rightSegment (243, 38), juce::Rectangle<float> (192, 5, 46, 28));
    EXPECT_EQ (orvane::chip::leftSegment (262, 38), juce::Rectangle<float> (163, 5, 46, 28));
    EXPECT_EQ (orvane::chip::rightSegment (262, 38), juce::Rectangle<float> (211, 5, 46, 28));
}

TEST_F (Chips, ClicksSwitchByTheirRule)
{
    // [spot][was on] -> on afterwards.
    const bool after[6][2] = { { false, false }, { true, true }, { true, false }, { true, false }, { true, false }, { true, false } };
    auto& e = openAt (1.0f);
    const std::pair<juce::Component*, const char*> chips[] = { { &e.getSideChip(), "external" }, { &e.getLinkChip(), "stereo" } };
    for (const auto& [chip, id] : chips)
    {
        const auto where = spots ((float) chip->getWidth());
        for (size_t i = 0; i < where.size(); ++i)
            for (int wasOn = 0; wasOn < 2; ++wasOn)
            {
                SCOPED_TRACE (juce::String (id) + ", " + where[i].what + (wasOn ? ", on" : ", off"));
                setPlain (processor, id, (float) wasOn);
                testutil::GestureLog log (processor);
                click (*chip, { where[i].x, where[i].y });
                const bool on = after[i][wasOn];
                EXPECT_EQ (plain (processor, id), on ? 1.0f : 0.0f);
                if (on == (wasOn == 1))
                {
                    EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString (", ");
                }
                else
                {
                    ASSERT_EQ (log.lines.size(), 3) << log.lines.joinIntoString (", ");
                    EXPECT_EQ (log.lines[0], juce::String ("begin ") + id);
                    EXPECT_EQ (log.lines[1].upToLastOccurrenceOf (" ", false, false), juce::String ("value ") + id);
                    EXPECT_EQ (log.lines[1].fromLastOccurrenceOf (" ", false, false).getFloatValue(), on ? 1.0f : 0.0f);
                    EXPECT_EQ (log.lines[2], juce::String ("end ") + id);
                }
            }

        // A press on the chip released off it does nothing.
        setPlain (processor, id, 0.0f);
        click (*chip, { 80, 19 }, { 80, 40 });
        click (*chip, { 80, 19 }, { (float) chip->getWidth(), 19 });
        EXPECT_EQ (plain (processor, id), 0.0f);
    }
}

TEST_F (Chips, ChipsAndFaceplateTogglesShowTheSameParameter)
{
    auto& e = openEditor();
    setPlain (processor, "external", 1.0f);
    setPlain (processor, "stereo", 1.0f);
    EXPECT_TRUE (e.getSideChip().isOn());
    EXPECT_TRUE (e.getLinkChip().isOn());

    click (e.getLinkChip(), { 150, 19 }); // the label
    EXPECT_EQ (plain (processor, "stereo"), 0.0f);
    EXPECT_TRUE (e.getToggle (0, 5).isDown() == false) << "the faceplate's stereo toggle follows (lever down = on)";
}

TEST_F (Chips, SidechainTooltipLagsAutomationLinkTooltipFollowsAtOnce)
{
    auto& e = openEditor();
    auto& side = e.getSideChip();
    auto& link = e.getLinkChip();
    setPlain (processor, "stereo", 0.0f);
    EXPECT_EQ (side.getTooltip(), orvane::SidechainChip::offTip);
    EXPECT_TRUE (link.getTooltip().startsWith ("Stereo link: OFF."));

    // Automation switches both on.
    setPlain (processor, "external", 1.0f);
    setPlain (processor, "stereo", 1.0f);
    EXPECT_TRUE (side.isOn());
    EXPECT_EQ (side.getTooltip(), orvane::SidechainChip::offTip) << "until a click or a change of key presence";
    EXPECT_TRUE (link.getTooltip().startsWith ("Stereo link: ON."));

    side.tick();
    EXPECT_EQ (side.getTooltip(), orvane::SidechainChip::offTip) << "no key before, none now";
    processor.sidechainActive.store (true);
    side.tick();
    EXPECT_EQ (side.getTooltip(), orvane::SidechainChip::onTip) << "key presence changed";

    // Automation off, then a click on the chip's label: on again, its tooltip at once.
    setPlain (processor, "external", 0.0f);
    EXPECT_EQ (side.getTooltip(), orvane::SidechainChip::onTip);
    click (side, { 80, 19 });
    EXPECT_TRUE (side.isOn());
    EXPECT_EQ (side.getTooltip(), orvane::SidechainChip::onTip);
    click (side, { 144 + 23, 19 }); // OFF
    EXPECT_EQ (side.getTooltip(), orvane::SidechainChip::offTip);
    processor.sidechainActive.store (false);
}

TEST_F (Chips, DotGlowsByStateAndKeyLevel)
{
    auto chip = makeSideChip();
    EXPECT_EQ (chip->glow(), 0.0f) << "off";
    EXPECT_EQ (chip->dotColour(), idleDot);

    setPlain (processor, "external", 1.0f);
    // No key: an amber pulse between 0.3 and 0.8, one period in about 52 ticks.
    float low = 1.0f, high = 0.0f;
    std::vector<int> risingThroughMiddle;
    float previous = chip->glow();
    for (int tick = 0; tick < 120; ++tick)
    {
        chip->tick();
        const float g = chip->glow();
        low = std::min (low, g);
        high = std::max (high, g);
        if (previous < 0.55f && g >= 0.55f)
            risingThroughMiddle.push_back (tick);
        previous = g;
    }
    ASSERT_GE (risingThroughMiddle.size(), 2u);
    const int period = risingThroughMiddle[1] - risingThroughMiddle[0];
    EXPECT_NEAR (low, 0.3f, 0.002f);
    EXPECT_NEAR (high, 0.8f, 0.002f);
    EXPECT_NEAR (period, 52, 1);
    EXPECT_EQ (distance (chip->dotColour(), amber.interpolatedWith (idleDot, 1.0f - chip->glow())), 0);

    // A key at -20 dB: green at 0.833 at once, then 15 % less each tick once it
    // stops, never below 0.35 while a key is still reported.
    keyArriving = true;
    levelDb = -20.0f;
    chip->tick();
    EXPECT_NEAR (chip->glow(), 0.8333f, 0.0005f);
    levelDb = -120.0f;
    chip->tick();
    EXPECT_NEAR (chip->glow(), 0.8333f * 0.85f, 0.0005f);
    chip->tick();
    EXPECT_NEAR (chip->glow(), 0.8333f * 0.85f * 0.85f, 0.0005f);
    for (int tick = 0; tick < 60; ++tick)
        chip->tick();
    EXPECT_NEAR (chip->getFlash(), 0.0f, 0.001f);
    EXPECT_EQ (chip->glow(), 0.35f);
    EXPECT_EQ (chip->dotColour(), green.interpolatedWith (idleDot, 0.65f));

    // A louder hit rises at once; -12 dB and above give full glow.
    levelDb = -6.0f;
    chip->tick();
    EXPECT_EQ (chip->glow(), 1.0f);

    // Frames far apart move the pulse and the decay on by the time between
    // them: one 66 ms step is two 33 ms ones.
    keyArriving = false;
    levelDb = -120.0f;
    auto once = makeSideChip(), twice = makeSideChip();
    for (int tick = 0; tick < 7; ++tick)
    {
        once->tick (0.066);
        twice->tick();
        twice->tick();
        EXPECT_NEAR (once->glow(), twice->glow(), 1.0e-4f) << "tick " << tick;
    }
    keyArriving = true;
    levelDb = -20.0f;
    once->tick();
    twice->tick();
    levelDb = -120.0f;
    once->tick (0.1);
    twice->tick (0.05);
    twice->tick (0.05);
    EXPECT_NEAR (once->getFlash(), twice->getFlash(), 1.0e-4f);
    EXPECT_NEAR (once->getFlash(), 0.8333f * std::pow (0.85f, 0.1f / 0.033f), 0.0005f);

    // Off again: grey, whatever arrives.
    setPlain (processor, "external", 0.0f);
    EXPECT_EQ (chip->glow(), 0.0f);
}

TEST_F (Chips, DotAndSegmentsAsDrawn)
{
    auto chip = makeSideChip();
    const float r = 19.0f, d = 4.2f;
    // Below and right of the highlight: the dot's own colour.
    const auto dotPixel = [&] { return snapshot (*chip).getPixelAt ((int) (r + 0.5f * d), (int) (r + 0.5f * d)); };
    // In the halo, clear of the dot.
    const auto haloPixel = [&] { return snapshot (*chip).getPixelAt ((int) (r + 2.0f * d), (int) r); };
    // Inside each segment, clear of its text.
    const auto segment = [&] (bool right)
    {
        const auto s = right ? orvane::chip::rightSegment (243, 38) : orvane::chip::leftSegment (243, 38);
        return snapshot (*chip).getPixelAt ((int) s.getX() + 6, (int) s.getCentreY());
    };
    const juce::Colour body (0xff0b1015), segmentFill (0xff2b3b4b);

    const auto offHalo = haloPixel();
    EXPECT_LT (distance (dotPixel(), idleDot), 12);
    EXPECT_LT (distance (segment (false), segmentFill), 12) << "OFF lit";
    EXPECT_LT (distance (segment (true), body), 12) << "EXT dark";

    setPlain (processor, "external", 1.0f);
    keyArriving = true;
    levelDb = -20.0f;
    chip->tick();
    EXPECT_LT (distance (dotPixel(), chip->dotColour()), 12);
    EXPECT_GT (haloPixel().getGreen(), offHalo.getGreen() + 15) << "a green halo";
    EXPECT_LT (distance (segment (false), body), 12) << "OFF dark";
    EXPECT_LT (distance (segment (true), segmentFill), 12) << "EXT lit";

    keyArriving = false;
    chip->tick();
    const auto a = dotPixel();
    EXPECT_GT (a.getRed(), a.getBlue() + 40) << "amber while no key arrives";
}

TEST_F (Chips, LinkRingsLightWhenOn)
{
    auto& e = openAt (1.0f);
    auto& link = e.getLinkChip();
    setPlain (processor, "stereo", 0.0f);
    // The right ring's outer edge, on the horizontal through the icon.
    const int x = 29, y = 19; // the ring's line spans 28.85 to 30.75
    const auto off = snapshot (link).getPixelAt (x, y);
    setPlain (processor, "stereo", 1.0f);
    const auto on = snapshot (link).getPixelAt (x, y);
    EXPECT_LT (distance (off, juce::Colour (0xff4a5663)), 40);
    EXPECT_LT (distance (on, juce::Colour (0xff6fc3ff)), 40);
}
