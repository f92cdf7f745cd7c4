/*
 * Scans a bundle once at construction, keeps the first plug-in description found and creates
 * instances from it on request. A failed scan or creation leaves its text in error. The static
 * helpers work on an instance the caller owns: they set its buses, prepare it, find its parameters
 * and run the message loop.
 */
#include "tools/hosting/PluginSession.h"

PluginSession::PluginSession (const juce::File& bundle)
{
    // The array deletes its descriptions on return, so the first is copied; further ones are
    // ignored.
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
        error = "no plug-in found in " + bundle.getFullPathName();
    else
        description = std::make_unique<juce::PluginDescription> (*found[0]);
}

std::unique_ptr<juce::AudioPluginInstance> PluginSession::createInstance (double sampleRate, int blockSize)
{
    // error still holds the constructor's text here, so getError explains the null.
    if (description == nullptr)
        return nullptr;
    juce::String message;
    auto instance = format.createInstanceFromDescription (*description, sampleRate, blockSize, message);
    if (instance == nullptr)
        error = message;
    return instance;
}

void PluginSession::pumpMessages (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

bool PluginSession::waitFor (const std::function<bool()>& done, int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    // done() is asked again after each slice before the clock is read: with a timeout of 50 ms
    // that is at about 0, 20, 40 and 60 ms, then it gives up.
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        pumpMessages (20);
    }
    return true;
}

void PluginSession::prepare (juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
{
    instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance.prepareToPlay (sampleRate, blockSize);
    pumpMessages();
}

juce::AudioProcessorParameter* PluginSession::findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    // An exact, case-sensitive match; the first parameter wins where names repeat.
    for (auto* p : instance.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

juce::String PluginSession::vst3IdFor (const juce::String& pluginParameterId)
{
    // The mask keeps the decimal text within 0 to 2147483647: a hash of -1 gives 2147483647.
    return juce::String ((juce::uint32) pluginParameterId.hashCode() & 0x7fffffffu);
}

bool PluginSession::useStereoWithStereoSidechain (juce::AudioPluginInstance& instance)
{
    juce::AudioProcessor::BusesLayout layout;
    // Order matters: the first input bus is the main one, the second the side-chain.
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    return instance.setBusesLayout (layout);
}

juce::AudioProcessorParameter* PluginSession::findParameterById (juce::AudioPluginInstance& instance, const juce::String& pluginParameterId)
{
    const auto wanted = vst3IdFor (pluginParameterId);
    for (auto* p : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p); hosted != nullptr && hosted->getParameterID() == wanted)
            return p;
    return nullptr;
}
