#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

namespace orvane
{

/** Gangs the two channels' controls while stereo link is on. Polls the
    paired parameters every 33 ms on the message thread and writes the other
    channel through the normal parameter path, so the host records it. Preset
    loads and state restores hold it and make it re-read instead of mirror. */
class ChannelGang : public juce::Timer
{
public:
    using Pair = std::pair<juce::RangedAudioParameter*, juce::RangedAudioParameter*>;

    ChannelGang (std::vector<Pair> pairsToGang, std::function<bool()> linkTest);
    ~ChannelGang() override;

    void timerCallback() override;

    /** Writes a normalised value as one host-visible gesture, unless equal. */
    static void set (juce::RangedAudioParameter* param, float normalisedValue);

    void beginHold() noexcept;
    void endHold() noexcept;

    std::function<bool()> isLinked;
    std::vector<Pair> pairs;
    std::vector<std::pair<float, float>> lastSeen;
    bool wasLinked = false;
    std::atomic<bool> resyncPending{ true };
    std::atomic<int> holdCount{ 0 };

private:
    void recordCurrentValues() noexcept;

    JUCE_DECLARE_NON_COPYABLE (ChannelGang)
};

} // namespace orvane
