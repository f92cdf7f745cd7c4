#pragma once

#include "tests/editor/EditorRig.h"
#include "tests/presets/store/PresetTestSupport.h"

#include <functional>

namespace juce
{
// JUCE's own message dispatch (juce_events, Linux): one pending message, or false.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace bartest
{
/** Runs the message loop for a while: timers, async updates, modal callbacks. */
inline void pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Runs the message loop until `done` holds or the time is up; the last answer. */
inline bool pumpUntil (const std::function<bool()>& done, int milliseconds = 3000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (!done() && juce::Time::getMillisecondCounterHiRes() < end)
        pump (5);
    return done();
}

/** A left-button mouse event on a component, in its own coordinates. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at, juce::Point<float> downAt)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downAt, now, 1, at != downAt);
}

/** Presses at one point and releases at another. */
inline void click (juce::Component& c, juce::Point<float> down, juce::Point<float> up)
{
    c.mouseDown (mouseAt (c, down, down));
    c.mouseUp (mouseAt (c, up, down));
}

inline void click (juce::Component& c, juce::Point<float> at) { click (c, at, at); }

using presettest::userNames;

inline int indexOf (const PresetManager& presets, const juce::String& name, bool isFactory)
{
    const auto& entries = presets.getEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name && entries[i].isFactory == isFactory)
            return (int) i;
    return -1;
}

inline juce::String currentName (const PresetManager& presets) { return presets.getEntries()[(size_t) presets.getCurrent()].name; }

/** Colour distance, summed over the channels. */
inline int distance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
}
} // namespace bartest
