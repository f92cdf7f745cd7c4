#include "processor/shell/HostReporter.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cmath>

namespace orvane
{

HostReporter::HostReporter (juce::AudioProcessor& processorToReport) : processor (processorToReport)
{
    for (auto* parameter : processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            parameters.push_back (ranged);
            vst3Ids.push_back (vst3IdFor (ranged->getParameterID()));
        }
    }
    jassert (parameters.size() <= 64); // one bit each in `unreported`
    valuesBefore.resize (parameters.size());
}

HostReporter::~HostReporter() { setComponentHandler (nullptr); }

std::uint32_t HostReporter::vst3IdFor (const juce::String& parameterId) { return (std::uint32_t) parameterId.hashCode() & 0x7fffffffu; }

void HostReporter::setComponentHandler (Steinberg::FUnknown* newHandler)
{
    Steinberg::Vst::IComponentHandler* queried = nullptr;
    if (newHandler != nullptr &&
        newHandler->queryInterface (Steinberg::Vst::IComponentHandler_iid, reinterpret_cast<void**> (&queried)) != Steinberg::kResultOk)
        queried = nullptr;

    Steinberg::Vst::IComponentHandler* old = nullptr;
    {
        const std::lock_guard<std::mutex> lock (handlerLock);
        old = handler;
        handler = queried;
    }
    if (old != nullptr)
        old->release();
}

Steinberg::Vst::IComponentHandler* HostReporter::takeHandler()
{
    const std::lock_guard<std::mutex> lock (handlerLock);
    if (handler != nullptr)
        handler->addRef();
    return handler;
}

void HostReporter::beginLoad()
{
    for (size_t i = 0; i < parameters.size(); ++i)
        valuesBefore[i] = parameters[i]->getValue();
}

void HostReporter::endLoad()
{
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_LV2)
    {
        announceAllToLv2Host();
        return;
    }

    // The wrapper has already passed each value on; only the program is left.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
        return;
    }

    // Off the message thread the wrapper only queues a program note as a
    // processor output, which its own host later plays back to the edit
    // controller as a program choice: that could reload this program over a
    // newer one. The host that chose the program from this thread knows it.
    std::uint64_t changed = 0;
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i]->getValue() != valuesBefore[i])
            changed |= std::uint64_t (1) << i;
    unreported.fetch_or (changed);
}

void HostReporter::flush()
{
    const auto changed = unreported.exchange (0);
    if (changed == 0)
        return;

    auto* host = takeHandler();
    if (host == nullptr)
        return;

    // The value as it is now: a load on another thread since is reported by
    // its own caller as well, and the last word is the plug-in's latest.
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        if ((changed & (std::uint64_t (1) << i)) == 0)
            continue;
        host->beginEdit (vst3Ids[i]);
        host->performEdit (vst3Ids[i], (double) parameters[i]->getValue());
        host->endEdit (vst3Ids[i]);
    }
    host->release();
}

void HostReporter::announceAllToLv2Host()
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_LV2)
        return;
    for (auto* parameter : parameters)
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

} // namespace orvane
