// The VST3 wrapper's own process call and parameter list, through the built
// bundle: a block longer than the host announced processed as if in allowed
// blocks, a negative sample count treated as an empty block, and every choice
// (and the Program parameter) offered to hosts as a list with its texts as
// they are. (That the call allocates nothing is tests/rt's to show.)
#include "tests/vst3/HostedUnit.h"
#include "tools/hosting/ModuleFolder.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <random>

using namespace vst3test;
using namespace Steinberg;

namespace
{
/** Processes `audio` in host blocks of `block` samples (the last one
    shorter) through an instance prepared for `prepared`. */
juce::AudioBuffer<float> processed (const juce::AudioBuffer<float>& audio, int prepared, int block)
{
    // A fresh session and instance for each call, so no state carries over from one run to the
    // next.
    PluginSession session (bundle());
    auto instance = load (session, 48000.0, prepared);
    if (instance == nullptr)
    {
        ADD_FAILURE() << session.getError();
        return {};
    }
    // Values are normalised, from 0 to 1.
    for (const auto* id : { "compIn_1", "compIn_2", "limIn_1", "limIn_2" })
        PluginSession::findParameterById (*instance, id)->setValueNotifyingHost (1.0f);
    PluginSession::findParameterById (*instance, "compThr_1")->setValueNotifyingHost (0.0f);
    PluginSession::findParameterById (*instance, "limThr_2")->setValueNotifyingHost (0.0f);
    // The settings reach the unit with the first call; what the unit's
    // message thread does with them (the channel gang) settles first.
    juce::AudioBuffer<float> silence (4, 64);
    silence.clear();
    juce::MidiBuffer none;
    // This block's output is thrown away. It is the same in each run, so the runs that get
    // compared start alike.
    instance->processBlock (silence, none);
    PluginSession::pumpMessages (300);

    juce::AudioBuffer<float> out (2, audio.getNumSamples());
    juce::AudioBuffer<float> buffer (4, block);
    juce::MidiBuffer midi;
    // With 144000 samples and blocks of 8192, 17 full blocks cover 139264 and the last one holds
    // 4736.
    for (int start = 0; start < audio.getNumSamples(); start += block)
    {
        const int n = std::min (block, audio.getNumSamples() - start);
        // The buffer's own length tells the unit how much to process, so it must shrink for the
        // last block. The final argument keeps the allocation instead of making a new one.
        buffer.setSize (4, n, false, false, true);
        // All four channels go in, main pair then side-chain, but only the first two come back as
        // output.
        for (int ch = 0; ch < 4; ++ch)
            buffer.copyFrom (ch, 0, audio, ch, start, n);
        instance->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, buffer, ch, 0, n);
    }
    return out;
}

} // namespace

// Runs the same noise through instances that were all prepared for 512 samples, so the host's
// block size is the one thing that differs.
TEST (Vst3Wrapper, LongerBlockThanAnnouncedSoundsAsAllowedBlocks)
{
    const auto audio = material (3 * 48000);
    const auto allowed = processed (audio, 512, 512);
    // One sample too many, then 1541, which is three full blocks and 5 over, then 8192, which is
    // exactly 16 blocks.
    for (int longer : { 513, 3 * 512 + 5, 8192 })
    {
        const auto oversized = processed (audio, 512, longer);
        ASSERT_EQ (oversized.getNumSamples(), allowed.getNumSamples());
        float worst = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                worst = std::max (worst, std::abs (oversized.getSample (ch, i) - allowed.getSample (ch, i)));
        // No tolerance is given. Blocks of 513 end at 513 and 1026 where the reference ends at 512
        // and 1024, so equality also demands that the sound not depend on where a host block ends.
        EXPECT_EQ (worst, 0.0f) << "blocks of " << longer << " against blocks of 512";
        std::printf ("blocks of %d (announced 512): largest difference from blocks of 512: %g\n", longer, (double) worst);
    }
}

// Calls the wrapper directly with negative counts and looks for any write to the outputs, then
// checks through JUCE's host that the instance still passes sound.
TEST (Vst3Wrapper, NegativeSampleCountIsAnEmptyBlock)
{
    PluginSession session (bundle());
    auto instance = load (session, 48000.0, 512);
    ASSERT_NE (instance, nullptr) << session.getError();
    firstHostCall (*instance, 64);

    DirectProcess direct (componentOf (*instance));
    ASSERT_NE (direct.processor, nullptr);
    constexpr float untouched = 0.5f;
    // The smallest int is included because it has no positive counterpart: negating it overflows.
    for (int count : { -1, -64, std::numeric_limits<int>::min() })
    {
        // Refilled for each count, outputs included. The value is not zero, so even a wrapper that
        // merely cleared its outputs would be noticed.
        for (int ch = 0; ch < 6; ++ch)
            juce::FloatVectorOperations::fill (direct.channels.getWritePointer (ch), untouched, 512);
        direct.process (count);
        // Channels 4 and 5 are the outputs. A minimum and maximum both at 0.5 prove that all 512
        // samples are unchanged.
        for (int ch = 4; ch < 6; ++ch)
            EXPECT_EQ (direct.channels.findMinMax (ch, 0, 512), juce::Range<float> (untouched, untouched)) << "count " << count;
    }

    // And the unit goes on as before.
    juce::AudioBuffer<float> buffer (4, 512);
    for (int i = 0; i < 512; ++i)
        for (int ch = 0; ch < 4; ++ch)
            buffer.setSample (ch, i, ch < 2 ? sine (1000.0, 48000.0, i, 0.5f) : 0.0f);
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);
    // The tone goes in at 0.5, so this leaves about 14 dB for the unit's own gain and delay while
    // still ruling out silence.
    EXPECT_GT (buffer.getMagnitude (0, 0, 512), 0.1f);
}

namespace
{
/** The module's factory, read as a host's scanner reads it. */
struct Module
{
    // Destroyed after the destructor's body has run, so the module's code is still loaded while
    // the factory is released and ModuleExit is called.
    juce::DynamicLibrary library;
    // Stays null if the module does not open, lacks an entry point or refuses to start; the test
    // asserts on it before using create().
    IPluginFactory* factory = nullptr;

    Module()
    {
        const auto so = bundle().getChildFile ("Contents/" + linuxModuleFolder() + "/Orvane Corlith.so");
        if (!library.open (so.getFullPathName()))
            return;
        // On Linux the entry takes the handle of the loaded library and must succeed before the
        // factory is asked for.
        auto entry = (bool (*) (void*)) library.getFunction ("ModuleEntry");
        auto getFactory = (IPluginFactory * (*) ()) library.getFunction ("GetPluginFactory");
        if (entry != nullptr && getFactory != nullptr && entry (library.getNativeHandle()))
            factory = getFactory();
    }

    ~Module()
    {
        if (factory != nullptr)
            factory->release();
        if (auto exit = (bool (*)()) library.getFunction ("ModuleExit"))
            exit();
    }

    // Returns null when the class cannot be made or lacks the interface. The caller owns the
    // reference and must release it before the Module goes.
    template <typename Interface> Interface* create (const TUID cid)
    {
        void* made = nullptr;
        return factory->createInstance (cid, Interface::iid, &made) == kResultOk ? static_cast<Interface*> (made) : nullptr;
    }
};

juce::String textOf (const Vst::String128& s)
{
    return juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) s));
}
} // namespace

// Builds the component and its controller by hand, as a host would, and walks the controller's
// parameters. The order matters: initialize both, connect them, read, then undo it all in reverse
// before the module is unloaded.
TEST (Vst3Wrapper, ChoicesAndProgramAreListsWithTheirTexts)
{
    Module module;
    ASSERT_NE (module.factory, nullptr);
    PClassInfo info;
    int audioClass = -1;
    for (int32 i = 0; i < module.factory->countClasses(); ++i)
        if (module.factory->getClassInfo (i, &info) == kResultOk && juce::String (info.category) == kVstAudioEffectClass)
            audioClass = i;
    ASSERT_GE (audioClass, 0);
    // Read again because the loop leaves the last class it looked at in info, which need not be
    // the audio one.
    module.factory->getClassInfo (audioClass, &info);

    auto* component = module.create<Vst::IComponent> (info.cid);
    ASSERT_NE (component, nullptr);
    ASSERT_EQ (component->initialize (nullptr), kResultOk);
    // The component names its controller's class, which the same factory then creates.
    TUID controllerId;
    ASSERT_EQ (component->getControllerClassId (controllerId), kResultOk);
    auto* controller = module.create<Vst::IEditController> (controllerId);
    ASSERT_NE (controller, nullptr);
    ASSERT_EQ (controller->initialize (nullptr), kResultOk);
    Vst::IConnectionPoint *componentPoint = nullptr, *controllerPoint = nullptr;
    component->queryInterface (Vst::IConnectionPoint::iid, (void**) &componentPoint);
    controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &controllerPoint);
    ASSERT_TRUE (componentPoint != nullptr && controllerPoint != nullptr);
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);

    // The unit's choices: every threshold, recovery, gain and ratio control.
    const juce::StringArray choiceBases{ "Compress Threshold", "Compress Recovery", "Compress Gain",
                                         "Compress Ratio",     "Limit Threshold",   "Limit Recovery" };
    int lists = 0, choices = 0;
    bool programIsList = false;
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo p;
        ASSERT_EQ (controller->getParameterInfo (i, p), kResultOk);
        const auto title = textOf (p.title);
        const bool isList = (p.flags & Vst::ParameterInfo::kIsList) != 0;
        // Checked apart and left out of both counts, so the totals below cover the unit's own
        // choices alone.
        if ((p.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
        {
            programIsList = isList;
            continue;
        }
        // Only the start of the title is compared, so whatever follows the base name does not
        // matter.
        const bool isChoice =
            std::any_of (choiceBases.begin(), choiceBases.end(), [&] (const juce::String& b) { return title.startsWith (b); });
        choices += isChoice ? 1 : 0;
        lists += isList ? 1 : 0;
        // Works both ways: a choice that is no list fails, and so does a list that is no choice.
        EXPECT_EQ (isList, isChoice) << title.toStdString();
        if (isChoice)
        {
            // Each step's text is the choice's own, as before.
            for (int32 step = 0; step <= p.stepCount; ++step)
            {
                Vst::String128 text{};
                controller->getParamStringByValue (p.id, (double) step / p.stepCount, text);
                // Outside the normalised range, so a call that leaves it unset cannot pass the
                // comparison.
                Vst::ParamValue back = -1.0;
                EXPECT_EQ (controller->getParamValueByString (p.id, text, back), kResultOk) << title.toStdString();
                EXPECT_NEAR (back, (double) step / p.stepCount, 1e-6) << title.toStdString() << " " << textOf (text).toStdString();
            }
        }
    }
    // Two controls for each of the six bases. Without the totals, a controller that showed no
    // parameters would pass the loop above unnoticed.
    EXPECT_EQ (choices, 12);
    EXPECT_EQ (lists, 12);
    EXPECT_TRUE (programIsList) << "the Program parameter";

    componentPoint->disconnect (controllerPoint);
    controllerPoint->disconnect (componentPoint);
    componentPoint->release();
    controllerPoint->release();
    controller->terminate();
    controller->release();
    component->terminate();
    component->release();
}
