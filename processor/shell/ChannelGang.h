#pragma once

#include "presets/store/SettingsGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <utility>
#include <vector>

namespace orvane
{

/** Gangs the two channels' controls while stereo link is on. Polls the
    paired parameters every 33 ms on the message thread and writes the other
    channel through the normal parameter path, so the host records it. Preset
    loads and state restores hold it and make it re-read instead of mirror.

    A tick runs whole under the settings guard, so a restore or preset load
    from another thread never lands in the middle of one. */
class ChannelGang : public juce::Timer
{
public:
    using Pair = std::pair<juce::RangedAudioParameter*, juce::RangedAudioParameter*>;

    ChannelGang (SettingsGuard& guard, std::vector<Pair> pairsToGang, std::function<bool()> linkTest);
    ~ChannelGang() override;

    void timerCallback() override;

    /** Writes a normalised value as one host-visible gesture, unless equal. */
    static void set (juce::RangedAudioParameter* param, float normalisedValue);

    /** While held (holds nest), ticks write nothing; the first tick after the
        last release only re-reads both channels. */
    void beginHold();
    void endHold();
    bool isHeld();

private:
    void recordCurrentValues() noexcept;
    void mirrorChanges();

    SettingsGuard& settingsGuard;
    std::function<bool()> isLinked;
    std::vector<Pair> pairs;
    // Everything below is touched only with the settings guard held.
    std::vector<std::pair<float, float>> lastSeen;
    bool wasLinked = false;
    bool resyncPending = true;
    int holdCount = 0;

    JUCE_DECLARE_NON_COPYABLE (ChannelGang)
};

} // namespace orvane
