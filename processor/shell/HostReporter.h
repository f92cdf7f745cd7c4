#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Steinberg
{
class FUnknown;
namespace Vst
{
class IComponentHandler;
}
} // namespace Steinberg

namespace orvane
{

/** Keeps what a host shows of the parameters and the current program true
    when the plug-in changes many of them at once: a program or preset load.

    On the message thread JUCE's VST3 wrapper hands the host every value as
    it is written; a program-change note then moves the host's "Program"
    parameter too. A write from any other thread (hosts and validators choose
    programs from threads of their own) only reaches the host's processor at
    its next process() call, and JUCE-based hosts never show it. For those
    loads the values that changed go to the host's component handler once
    the load is over, each as one edit, from the thread that loaded them and
    with no lock of ours held. Nothing is re-sent later from another thread,
    so no value from before a load can come back as automation after the next.

    LV2 hosts are told every value at once instead: JUCE's LV2 client passes
    on only the changes it hears, so values a load left as they were would
    otherwise stay unknown to the host. */
class HostReporter
{
public:
    explicit HostReporter (juce::AudioProcessor& processorToReport);
    ~HostReporter();

    /** The VST3 host's component handler, or null. JUCE's wrapper passes it
        when it joins the processor to its edit controller. */
    void setComponentHandler (Steinberg::FUnknown* handler);

    /** Around every load, with the settings guard held: the values before it,
        then what changed. */
    void beginLoad();
    void endLoad();

    /** Hands the host what loads off the message thread changed. Called by the
        host call that loaded, after it has let go of the settings guard. */
    void flush();

    /** Every parameter's value to an LV2 host, whether it changed or not. */
    void announceAllToLv2Host();

    /** The id JUCE's VST3 wrapper gives a parameter: its id's hash, top bit clear. */
    static std::uint32_t vst3IdFor (const juce::String& parameterId);

private:
    Steinberg::Vst::IComponentHandler* takeHandler();

    juce::AudioProcessor& processor;
    std::vector<juce::RangedAudioParameter*> parameters;
    std::vector<std::uint32_t> vst3Ids;
    std::vector<float> valuesBefore; // touched only with the settings guard held
    std::atomic<std::uint64_t> unreported{ 0 };

    std::mutex handlerLock;
    Steinberg::Vst::IComponentHandler* handler = nullptr; // one reference held

    JUCE_DECLARE_NON_COPYABLE (HostReporter)
};

} // namespace orvane
