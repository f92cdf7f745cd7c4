// Identity, accepted bus layouts and a fresh instance of the shell. The host
// program calls are with the factory presets.
#include "processor/shell/PluginProcessor.h"
#include "tests/support/ParamHelpers.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// home comes before processor so that it exists when the processor is constructed and outlives it.
// Each test gets its own pair.
class ProcessorShell : public ::testing::Test
{
protected:
    TempHome home;
    OrvaneCorlithAudioProcessor processor;
};

using Set = juce::AudioChannelSet;

// Builds a layout whose bus indices follow the list order: the first input is the main bus, the
// second the side-chain. An empty list gives a layout with no bus in that direction, which differs
// from a bus that is present but disabled.
juce::AudioProcessor::BusesLayout layoutOf (std::vector<Set> inputs, std::vector<Set> outputs)
{
    juce::AudioProcessor::BusesLayout layout;
    for (auto& s : inputs)
        layout.inputBuses.add (s);
    for (auto& s : outputs)
        layout.outputBuses.add (s);
    return layout;
}
} // namespace

TEST_F (ProcessorShell, Identity)
{
    EXPECT_EQ (processor.getName(), "Orvane Corlith");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    // The per-channel bypass switches are ordinary parameters; none of them is offered to the host
    // as the plug-in's own bypass.
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    // The counts are asserted first because getBus returns null for an index that does not exist,
    // and the lines below dereference its result.
    ASSERT_EQ (processor.getBusCount (true), 2);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "Sidechain");
    for (auto* bus : { processor.getBus (true, 0), processor.getBus (false, 0), processor.getBus (true, 1) })
    {
        // The side-chain starts out stereo and enabled like the main buses, so a host that keeps
        // the defaults supplies four input channels: two main and two side-chain.
        EXPECT_EQ (bus->getDefaultLayout(), Set::stereo());
        EXPECT_TRUE (bus->isEnabledByDefault());
    }
}

TEST_F (ProcessorShell, BusLayouts)
{
    struct Case
    {
        const char* what;
        juce::AudioProcessor::BusesLayout layout;
        bool accepted;
    };
    // The accepted rows show the rule: main input and output are equal and either mono or stereo,
    // and the side-chain may be mono, stereo or disabled whatever the main width. Leaving out the
    // side-chain bus is accepted as well. A missing or disabled main bus, unequal main widths or
    // more than two channels on a bus is refused.
    const Case cases[] = {
        { "stereo, stereo side-chain", layoutOf ({ Set::stereo(), Set::stereo() }, { Set::stereo() }), true },
        { "stereo, mono side-chain", layoutOf ({ Set::stereo(), Set::mono() }, { Set::stereo() }), true },
        { "stereo, disabled side-chain", layoutOf ({ Set::stereo(), Set::disabled() }, { Set::stereo() }), true },
        { "stereo, no side-chain bus", layoutOf ({ Set::stereo() }, { Set::stereo() }), true },
        { "mono, stereo side-chain", layoutOf ({ Set::mono(), Set::stereo() }, { Set::mono() }), true },
        { "mono, mono side-chain", layoutOf ({ Set::mono(), Set::mono() }, { Set::mono() }), true },
        { "mono, disabled side-chain", layoutOf ({ Set::mono(), Set::disabled() }, { Set::mono() }), true },
        { "mono in, stereo out", layoutOf ({ Set::mono(), Set::stereo() }, { Set::stereo() }), false },
        { "stereo in, mono out", layoutOf ({ Set::stereo(), Set::stereo() }, { Set::mono() }), false },
        { "5.1 main bus", layoutOf ({ Set::create5point1(), Set::stereo() }, { Set::create5point1() }), false },
        { "no input bus", layoutOf ({}, { Set::stereo() }), false },
        { "no output bus", layoutOf ({ Set::stereo() }, {}), false },
        { "disabled main buses", layoutOf ({ Set::disabled(), Set::stereo() }, { Set::disabled() }), false },
        { "three-channel side-chain", layoutOf ({ Set::stereo(), Set::createLCR() }, { Set::stereo() }), false },
    };
    // The call only asks about a layout and does not apply it, so the rows are independent of each
    // other and of their order.
    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (c.layout), c.accepted) << c.what;
}

TEST_F (ProcessorShell, FreshInstanceIsAtDefaultsOnProgramZero)
{
    // The program number is read both through the host's interface and from the preset store; the
    // two must agree on a new instance.
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.presets.getCurrent(), 0);
    for (auto* p : processor.getParameters())
        EXPECT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (100);
}

TEST_F (ProcessorShell, RawValuesFollowTheParameters)
{
    // Both values differ from their defaults, so a raw value that never moved would fail. 12 is
    // the choice index, +4 dBu on this list, where the default is 7; power goes from 1 (On) to 0
    // (Off).
    testutil::setPlain (processor, "compThr_2", 12.0f);
    testutil::setPlain (processor, "power", 0.0f);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("compThr_2")->load(), 12.0f);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("power")->load(), 0.0f);
}

TEST_F (ProcessorShell, EditorOpensRendersAndCloses)
{
    // The caller owns the editor, but the processor keeps a pointer to it as its active editor.
    // The local unique_ptr is destroyed before the fixture's processor, as JUCE requires.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_GT (editor->getWidth(), 0);
    // Paints the whole editor into an image without putting a window on screen, so the drawing
    // code runs as well as the constructor.
    auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (image.getWidth(), editor->getWidth());
    // Must come before the unique_ptr deletes the editor: it makes the processor drop its
    // active-editor pointer, which would otherwise dangle.
    processor.editorBeingDeleted (editor.get());
}
