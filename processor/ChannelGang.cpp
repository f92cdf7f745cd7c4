#include "processor/ChannelGang.h"

#include <cmath>

namespace orvane
{
namespace
{
constexpr int tickMilliseconds = 33;
constexpr float tolerance = 1.0e-6f;

bool differ (float a, float b) noexcept { return std::abs (a - b) > tolerance; }
} // namespace

ChannelGang::ChannelGang (std::vector<Pair> pairsToGang, std::function<bool()> linkTest)
    : isLinked (std::move (linkTest)), pairs (std::move (pairsToGang)), lastSeen (pairs.size(), { 0.0f, 0.0f })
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

// Count first, then flag: a tick that finds the count back at zero is then
// sure to find the resync flag set as well.
void ChannelGang::beginHold() noexcept
{
    holdCount.fetch_add (1);
    resyncPending.store (true);
}

void ChannelGang::endHold() noexcept
{
    resyncPending.store (true);
    holdCount.fetch_sub (1);
}

void ChannelGang::recordCurrentValues() noexcept
{
    for (size_t i = 0; i < pairs.size(); ++i)
        lastSeen[i] = { pairs[i].first->getValue(), pairs[i].second->getValue() };
}

void ChannelGang::timerCallback()
{
    if (holdCount.load() > 0)
        return;

    if (resyncPending.exchange (false))
    {
        recordCurrentValues();
        wasLinked = isLinked();
        return;
    }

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

    wasLinked = linked;
    recordCurrentValues(); // after our own writes, so they are not taken for user edits
}

} // namespace orvane
