/*
 * On a timer, the current value of each parameter pair is compared with the value recorded at the
 * end of the previous tick, and a side that moved is copied onto the one that did not. The hold
 * calls share a counter and a resync flag with the tick under one settings guard, so writes made
 * during a hold become the new baseline.
 */
#include "processor/shell/ChannelGang.h"

#include <algorithm>
#include <cmath>

namespace orvane
{
namespace
{
constexpr int tickMilliseconds = 33;
constexpr float tolerance = 1.0e-6f;

bool differ (float a, float b) noexcept { return std::abs (a - b) > tolerance; }
} // namespace

// lastSeen is sized from the member pairs, not the moved-from argument, which relies on pairs
// being declared first. Its zeros are never compared, as the first full tick only records.
ChannelGang::ChannelGang (SettingsGuard& guard, std::vector<Pair> pairsToGang, std::function<bool()> linkTest)
    : settingsGuard (guard), isLinked (std::move (linkTest)), pairs (std::move (pairsToGang)), lastSeen (pairs.size(), { 0.0f, 0.0f })
{
    startTimer (tickMilliseconds);
}

ChannelGang::~ChannelGang() { stopTimer(); }

void ChannelGang::set (juce::RangedAudioParameter* param, float normalisedValue)
{
    if (!differ (param->getValue(), normalisedValue))
        return;

    param->beginChangeGesture();
    param->setValue (normalisedValue);
    param->sendValueChangedMessageToListeners (normalisedValue);
    param->endChangeGesture();
}

void ChannelGang::beginHold()
{
    const auto lock = settingsGuard.hold();
    ++holdCount;
    resyncPending = true;
}

void ChannelGang::endHold()
{
    const auto lock = settingsGuard.hold();
    jassert (holdCount > 0);
    holdCount = std::max (0, holdCount - 1);
    resyncPending = true;
}

bool ChannelGang::isHeld()
{
    const auto lock = settingsGuard.hold();
    return holdCount > 0;
}

void ChannelGang::recordCurrentValues() noexcept
{
    for (size_t i = 0; i < pairs.size(); ++i)
        lastSeen[i] = { pairs[i].first->getValue(), pairs[i].second->getValue() };
}

void ChannelGang::timerCallback()
{
    // A restore or load running on another thread: this tick is skipped, and
    // the one after the restore re-reads.
    const auto lock = settingsGuard.tryHold();
    // Ownership is tested first, so holdCount is read only with the guard held.
    if (!lock.owns_lock() || holdCount > 0)
        return;

    if (resyncPending)
    {
        resyncPending = false;
        recordCurrentValues();
        wasLinked = isLinked();
        return;
    }

    mirrorChanges();
}

void ChannelGang::mirrorChanges()
{
    const bool linked = isLinked();

    if (linked && wasLinked)
    {
        for (size_t i = 0; i < pairs.size(); ++i)
        {
            auto [firstParam, secondParam] = pairs[i];
            const float first = firstParam->getValue();
            const float second = secondParam->getValue();
            const bool firstChanged = differ (first, lastSeen[i].first);
            const bool secondChanged = differ (second, lastSeen[i].second);

            // With (0.2, 0.2) last seen and (0.5, 0.2) now, the second becomes 0.5. If both moved
            // to the same value, nothing is written.
            if (firstChanged && !secondChanged)
                set (secondParam, first);
            else if (secondChanged && !firstChanged)
                set (firstParam, second);
            else if (firstChanged && secondChanged && differ (first, second))
                set (secondParam, first); // a conflict goes to channel 1
        }
    }
    else if (linked)
    {
        // Link just switched on: channel 1's settings are copied onto channel 2.
        for (auto& [firstParam, secondParam] : pairs)
            set (secondParam, firstParam->getValue());
    }

    // Updated while unlinked too, so switching link on later takes the copy branch above.
    wasLinked = linked;
    recordCurrentValues(); // after our own writes, so they are not taken for user edits
}

} // namespace orvane
