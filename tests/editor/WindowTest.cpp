// The editor's window: its size and the scale kept in the state, the images
// it is built from, and where every part sits.
#include "tests/editor/EditorRig.h"

#include <BinaryData.h>

using editortest::WithEditor;

namespace
{
class Window : public WithEditor
{
protected:
    juce::var storedScale() const { return processor.apvts.state.getProperty ("uiScale"); }
};

TEST_F (Window, OpensAtTheStoredScaleWithoutChangingIt)
{
    struct Case
    {
        juce::var stored;
        int width, height;
    };
    const Case cases[] = {
        { juce::var(), 1286, 314 }, // fresh instance: 0.67
        { 0.2, 768, 188 },          // below the smallest size
        { 2.0, 2208, 539 },         // above the largest
        { 1.0, 1920, 469 },
        { "0.8", 1536, 375 },            // as a restored project holds it: text
        { "1e3088888888888", 768, 188 }, // not a number: 0, then the smallest size
        { "wide", 768, 188 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString());
        if (c.stored.isVoid())
            processor.apvts.state.removeProperty ("uiScale", nullptr);
        else
            processor.apvts.state.setProperty ("uiScale", c.stored, nullptr);

        auto& e = openEditor();
        EXPECT_EQ (e.getWidth(), c.width);
        EXPECT_EQ (e.getHeight(), c.height);
        EXPECT_TRUE (storedScale().equalsWithSameType (c.stored)) << "opening changed the stored scale to " << storedScale().toString();
        closeEditor();
    }
}

TEST_F (Window, ResizesKeepTheAspectAndStoreTheScale)
{
    auto& e = openEditor();
    e.setSize (1920, 469);
    EXPECT_EQ ((double) storedScale(), 1.0);

    // Requests outside the limits or the proportions are brought to the size for their scale.
    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    struct Request
    {
        juce::Rectangle<int> wanted;
        bool stretchingBottomOnly;
        juce::Rectangle<int> got;
    };
    const Request requests[] = { { { 0, 0, 4000, 400 }, false, { 0, 0, 2208, 539 } },
                                 { { 0, 0, 500, 400 }, false, { 0, 0, 768, 188 } },
                                 { { 0, 0, 1000, 900 }, false, { 0, 0, 1000, 244 } },
                                 { { 0, 0, 1920, 300 }, true, { 0, 0, 1228, 300 } } };
    for (const auto& r : requests)
    {
        auto bounds = r.wanted;
        constrainer->checkBounds (bounds, e.getBounds(), {}, false, false, r.stretchingBottomOnly, false);
        EXPECT_EQ (bounds, r.got) << r.wanted.toString();
    }
    EXPECT_EQ (constrainer->getMinimumWidth(), 768);
    EXPECT_EQ (constrainer->getMaximumHeight(), 539);

    // A host that sets another shape gets the shape of its width.
    e.setSize (1600, 600);
    EXPECT_EQ (e.getHeight(), 391);
    EXPECT_FLOAT_EQ ((float) (double) storedScale(), 1600.0f / 1920.0f);

    // Reopening comes back at the same width.
    e.setSize (1500, 366);
    EXPECT_FLOAT_EQ ((float) (double) storedScale(), 1500.0f / 1920.0f);
    closeEditor();
    EXPECT_EQ (openEditor().getWidth(), 1500);
}

TEST_F (Window, ScaleTravelsWithTheSavedState)
{
    openEditor().setSize (1600, 391);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    closeEditor();

    OrvaneCorlithAudioProcessor other;
    other.setStateInformation (state.getData(), (int) state.getSize());
    std::unique_ptr<juce::AudioProcessorEditor> reopened (other.createEditorIfNeeded());
    EXPECT_EQ (reopened->getWidth(), 1600);
    other.editorBeingDeleted (reopened.get());
}

TEST_F (Window, EveryPartSitsOnItsPanelPosition)
{
    auto& e = openAt (1.0f);
    const auto at = [] (const juce::Component& c) { return c.getBounds(); };
    for (int c = 0; c < 2; ++c)
    {
        for (int k = 0; k < 6; ++k)
        {
            const juce::Point<float> point (Panel::knob[c][k][0], Panel::knob[c][k][1]);
            auto& knob = e.getKnob (c, k);
            EXPECT_EQ (at (knob), juce::Rectangle<int> ((int) std::floor (point.x) - 39, (int) std::floor (point.y) - 39, 79, 79));
            EXPECT_EQ (knob.getPosition().toFloat() + knob.getCentre(), point);
            EXPECT_EQ (knob.getParentComponent(), &e.getFaceplate());
        }
        for (int t = 0; t < 6; ++t)
            EXPECT_EQ (at (e.getToggle (c, t)), juce::Rectangle<int> ((int) std::floor (Panel::toggle[c][t][0]) - 15,
                                                                      (int) std::floor (Panel::toggle[c][t][1]) - 29, 30, 58));
    }
    EXPECT_EQ (at (e.getMeter (0)), juce::Rectangle<int> (1321, 60, 187, 83));
    EXPECT_EQ (at (e.getMeter (1)), juce::Rectangle<int> (1527, 172, 188, 84));
    EXPECT_EQ (at (e.getLamp()), juce::Rectangle<int> (1734, 165, 92, 92));
    EXPECT_EQ (at (e.getLeds()), juce::Rectangle<int> (0, 0, 1920, 415));

    // The faceplate shows panel point (x, y) at (s x, s (y + 54)).
    e.setSize (1286, 314);
    const auto shown = juce::Point<float> (1000.0f, 100.0f).transformedBy (e.getFaceplate().getTransform());
    EXPECT_NEAR (shown.x, 1000.0f * 1286.0f / 1920.0f, 1e-3);
    EXPECT_NEAR (shown.y, 154.0f * 1286.0f / 1920.0f, 1e-3);

    // LEDs are on top of everything on the faceplate.
    EXPECT_EQ (e.getFaceplate().getChildComponent (e.getFaceplate().getNumChildComponents() - 1), &e.getLeds());
}

TEST_F (Window, TitlesAndTooltips)
{
    auto& e = openEditor();
    EXPECT_EQ (e.getKnob (0, 0).getTitle(), processor.apvts.getParameter ("limThr_1")->getName (40));
    EXPECT_EQ (e.getKnob (1, 5).getTooltip(), "Compressor ratio: 1.5, 2, 3, 4, 6:1 (soft knee)");
    EXPECT_EQ (e.getToggle (0, 5).getTitle(), processor.apvts.getParameter ("stereo")->getName (40));
    EXPECT_EQ (e.getToggle (1, 5).getTooltip(), "External control (up): side chains driven by the side-chain input / internal (down)");
    EXPECT_EQ (e.getToggle (1, 4).getTitle(), processor.apvts.getParameter ("bypass_2")->getName (40));
    EXPECT_EQ (e.getLamp().getTitle(), "Power");
    EXPECT_EQ (e.getLamp().getTooltip(), "Power (off = true bypass)");
    EXPECT_EQ (e.getKnob (0, 2).getTextFromValue (15.0), processor.apvts.getParameter ("compThr_1")->getText (1.0f, 40));
}

TEST (Images, NamedResourcesAndPixelSizes)
{
    int size = -1;
    EXPECT_EQ (BinaryData::getNamedResource ("panel_png", size), BinaryData::panel_png);
    EXPECT_EQ (size, BinaryData::panel_pngSize);
    EXPECT_EQ (BinaryData::getNamedResource ("panel.png", size), nullptr);
    EXPECT_EQ (size, 0);
    size = -1;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("led_red_png"), "led_red.png");
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("nothing"), nullptr);

    struct Expected
    {
        const char* name;
        int width, height;
        bool alpha;
    };
    const Expected images[] = { { "panel_png", 3840, 830, false },    { "glass1_png", 374, 166, true },
                                { "glass2_png", 374, 166, true },     { "lamp_on_png", 184, 184, true },
                                { "lamp_off_png", 184, 184, true },   { "toggle_up_png", 56, 112, true },
                                { "toggle_down_png", 56, 112, true }, { "led_red_png", 50, 50, true },
                                { "led_green_png", 50, 50, true } };
    ASSERT_EQ (BinaryData::namedResourceListSize, 9);
    for (const auto& expected : images)
    {
        SCOPED_TRACE (expected.name);
        const char* data = BinaryData::getNamedResource (expected.name, size);
        ASSERT_NE (data, nullptr);
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        EXPECT_EQ (image.getWidth(), expected.width);
        EXPECT_EQ (image.getHeight(), expected.height);
        EXPECT_EQ (image.hasAlphaChannel(), expected.alpha);
    }
}
} // namespace
