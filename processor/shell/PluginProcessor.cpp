/*
 * Builds the plug-in object and answers the host's questions about buses, programs and identity.
 * The constructor caches pointers to the parameters' atomic values, pairs the two channels'
 * parameters for the gang, and hooks preset loads so that the gang is held and host reports are
 * gathered while values change. Programs are the factory presets: a program change loads one under
 * the settings guard, then flushes the reports after the guard is released.
 */
#include "processor/shell/PluginProcessor.h"

#include "presets/store/FactoryPresets.h"

namespace
{
// A disabled bus is an empty set and fails here, so a caller that accepts one has to test for it
// first.
bool isMonoOrStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}
} // namespace

juce::AudioProcessor::BusesProperties OrvaneCorlithAudioProcessor::makeBuses()
{
    // The side-chain is declared after the main input, which makes it input bus 1, the index
    // isBusesLayoutSupported reads.
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true);
}

OrvaneCorlithAudioProcessor::OrvaneCorlithAudioProcessor()
    : juce::AudioProcessor (makeBuses()), apvts (*this, nullptr, "Parameters", createLayout()), presets (apvts, settingsGuard)
{
    const auto& ids = channelParamIds();

    // The atomics belong to the parameter tree, so these pointers stay good as long as it lives
    // and later reads need no lookup by name.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numChannelParams; ++i)
            channelRaw[(size_t) c][(size_t) i] = apvts.getRawParameterValue (pid (ids[(size_t) i], c));
    stereoRaw = apvts.getRawParameterValue ("stereo");
    externalRaw = apvts.getRawParameterValue ("external");
    powerRaw = apvts.getRawParameterValue ("power");

    std::vector<orvane::ChannelGang::Pair> pairs;
    for (auto* base : ids)
        pairs.emplace_back (apvts.getParameter (pid (base, 0)), apvts.getParameter (pid (base, 1)));

    // The gang's callback captures this copied pointer, not the processor. The raw value is a
    // float, so above 0.5 counts as on.
    auto* stereo = stereoRaw;
    gang = std::make_unique<orvane::ChannelGang> (settingsGuard, std::move (pairs), [stereo] { return stereo->load() > 0.5f; });

    // A preset writes both channels' values. The hold begun here is released in onAfterLoad and
    // the report in onLoaded; a path that skipped either would leave it open.
    presets.onBeforeLoad = [this]
    {
        gang->beginHold();
        hostReporter.beginLoad();
    };
    presets.onAfterLoad = [this] { gang->endHold(); };
    presets.onLoaded = [this] { hostReporter.endLoad(); };
}

const juce::String OrvaneCorlithAudioProcessor::getName() const { return "Orvane Corlith"; }

void OrvaneCorlithAudioProcessor::releaseResources() {}

double OrvaneCorlithAudioProcessor::getTailLengthSeconds() const { return 0.0; }

bool OrvaneCorlithAudioProcessor::acceptsMidi() const { return false; }
bool OrvaneCorlithAudioProcessor::producesMidi() const { return false; }
bool OrvaneCorlithAudioProcessor::isMidiEffect() const { return false; }

bool OrvaneCorlithAudioProcessor::hasEditor() const { return true; }

int OrvaneCorlithAudioProcessor::getNumPrograms() { return numFactoryPresets; }

int OrvaneCorlithAudioProcessor::getCurrentProgram()
{
    // The lock keeps the list and the current index in step while both are read.
    const auto lock = presets.hold();
    const auto& entries = presets.getEntries();
    const int current = presets.getCurrent();
    if (current >= 0 && current < (int) entries.size() && entries[(size_t) current].isFactory)
        return entries[(size_t) current].factoryIndex;
    // A user preset has no program number, so the host is told program 0.
    return 0;
}

void OrvaneCorlithAudioProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= numFactoryPresets)
        return;
    {
        const auto lock = settingsGuard.hold();
        // The program number is used directly as a list index, which relies on the factory presets
        // leading the list in program order.
        presets.load (index);
    }
    // Told with no lock of ours held: the host may call back in, from any thread.
    hostReporter.flush();
}

const juce::String OrvaneCorlithAudioProcessor::getProgramName (int index)
{
    // Out-of-range requests are clamped: -1 gives the first name, numFactoryPresets the last.
    return factory[(size_t) juce::jlimit (0, numFactoryPresets - 1, index)].name;
}

void OrvaneCorlithAudioProcessor::changeProgramName (int, const juce::String&) {}

bool OrvaneCorlithAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOut = layouts.getMainOutputChannelSet();
    if (!isMonoOrStereo (mainOut))
        return false;
    if (layouts.getMainInputChannelSet() != mainOut)
        return false;
    if (layouts.inputBuses.size() > 1)
    {
        const auto& sidechain = layouts.inputBuses.getReference (1);
        // An empty side-chain is a disabled one and is accepted. Its width need not match the main
        // bus: mono in and out with a stereo key passes.
        if (sidechain.size() > 0 && !isMonoOrStereo (sidechain))
            return false;
    }
    return true;
}

void OrvaneCorlithAudioProcessor::setIComponentHandler (Steinberg::FUnknown* handler) { hostReporter.setComponentHandler (handler); }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new OrvaneCorlithAudioProcessor(); }
