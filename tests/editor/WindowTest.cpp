// The editor's window: its size and the scale kept in the state, the images
// it is built from, and where every part sits.
#include "tests/editor/EditorRig.h"
#include "tests/presets/bar/BarRig.h"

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
        { 2.0, 2208, 540 },         // above the largest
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

    // What the corner resizer, the standalone window and an LV2 host ask of
    // the constrainer. A side or corner drag goes by width, the top or
    // bottom edge by height, a size given whole gives the largest size inside it.
    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    struct Request
    {
        juce::Rectangle<int> wanted;
        bool stretchingBottomOnly, corner;
        juce::Rectangle<int> got;
    };
    const Request requests[] = {
        { { 0, 0, 4000, 400 }, false, false, { 0, 0, 1638, 400 } }, // 400 x 1920 / 469 = 1637.5
        { { 0, 0, 500, 400 }, false, false, { 0, 0, 768, 188 } },   // the smallest size
        { { 0, 0, 1000, 900 }, false, false, { 0, 0, 1000, 245 } }, // 1000 x 469 / 1920 = 244.3
        { { 0, 0, 1920, 300 }, true, false, { 0, 0, 1229, 300 } },  // 300 x 1920 / 469 = 1228.1
        { { 0, 0, 1500, 200 }, false, true, { 0, 0, 1500, 367 } },  // 1500 x 469 / 1920 = 366.4
        { { 0, 0, 3000, 900 }, false, true, { 0, 0, 2208, 540 } },  // the largest size
    };
    for (const auto& r : requests)
    {
        auto bounds = r.wanted;
        constrainer->checkBounds (bounds, e.getBounds(), {}, false, false, r.stretchingBottomOnly || r.corner, r.corner);
        EXPECT_EQ (bounds, r.got) << r.wanted.toString();
    }
    EXPECT_EQ (constrainer->getMinimumWidth(), 768);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2208);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1920.0 / 469.0) << "what a VST3 host's size question is answered from";

    // A host or window manager that sets a size without asking: the largest
    // size inside it, and the scale of the width actually shown.
    struct Given
    {
        int width, height;
        int shownWidth, shownHeight;
    };
    const Given given[] = { { 1500, 200, 819, 200 },   { 1000, 500, 1000, 245 }, { 1600, 600, 1600, 391 },
                            { 4000, 4000, 2208, 540 }, { 10, 10, 768, 188 },     { 1286, 315, 1286, 315 } };
    for (const auto& g : given)
    {
        e.setSize (g.width, g.height);
        EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (g.shownWidth, g.shownHeight)) << g.width << " x " << g.height;
        EXPECT_FLOAT_EQ ((float) (double) storedScale(), (float) g.shownWidth / 1920.0f);
    }

    // Reopening comes back at the same width.
    e.setSize (1500, 367);
    EXPECT_FLOAT_EQ ((float) (double) storedScale(), 1500.0f / 1920.0f);
    closeEditor();
    EXPECT_EQ (openEditor().getWidth(), 1500);
}

TEST_F (Window, ASizeSetWithoutAskingIsReportedBack)
{
    // Stands in for JUCE's VST3 wrapper: a host's onSize sets the editor's
    // bounds from inside the wrapper's own resize, where the wrapper ignores
    // any size the editor takes; told of one afterwards, it asks the host
    // for it (resizeView).
    struct HostFrame : juce::Component
    {
        juce::Component* editor = nullptr;
        bool settingEditor = false;
        juce::Rectangle<int> askedHostFor;
        void resized() override
        {
            const juce::ScopedValueSetter<bool> inside (settingEditor, true);
            editor->setBounds (getLocalBounds());
        }
        void childBoundsChanged (juce::Component* child) override
        {
            if (!settingEditor)
                askedHostFor = child->getBounds();
        }
    } frame;

    auto& e = openEditor();
    frame.editor = &e;
    frame.setSize (e.getWidth(), e.getHeight());
    frame.addAndMakeVisible (e);
    frame.setSize (1500, 200);
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (819, 200));
    EXPECT_TRUE (frame.askedHostFor.isEmpty()) << "not while the host's call runs";
    EXPECT_TRUE (bartest::pumpUntil ([&] { return !frame.askedHostFor.isEmpty(); }, 1000));
    EXPECT_EQ (frame.askedHostFor, juce::Rectangle<int> (819, 200)) << "the host is asked for the size shown";
    frame.removeChildComponent (&e);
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
