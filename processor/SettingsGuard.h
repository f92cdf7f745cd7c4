#pragma once

#include <juce_events/juce_events.h>

#include <mutex>
#include <optional>

namespace orvane
{

/** One lock for everything that rewrites many settings or the preset list at
    once: state restores, preset loads, saves and deletes, and the channel
    gang's ticks. Hosts may restore state or select a program from their own
    UI thread while JUCE's message thread runs the gang and the editor, so
    each of these must see the others either not started or finished.

    Re-entrant, because a restore refreshes and selects presets under it. The
    audio thread never takes it; timers only try it and wait for their next
    tick when it is busy. */
class SettingsGuard
{
public:
    using Lock = std::unique_lock<std::recursive_mutex>;

    /** Waits until no other thread holds the guard. */
    [[nodiscard]] Lock hold() { return Lock (mutex); }

    /** Holds the guard only if it is free now; check `owns_lock()`. */
    [[nodiscard]] Lock tryHold() { return Lock (mutex, std::try_to_lock); }

private:
    std::recursive_mutex mutex;
};

/** For the calls a host may make from a thread of its own (saving and
    restoring state, selecting a program): holds the settings guard and, off
    the message thread, JUCE's message thread as well. The parameter tree
    those calls write is also written on the message thread by the tree's own
    timer and by the editor, and it has no lock of its own; JUCE's Linux
    wrapper holds the message thread the same way for the host's editor calls.
    The message thread is always taken before the guard, never after, so the
    two cannot deadlock. */
class HostCallLock
{
public:
    explicit HostCallLock (SettingsGuard& guard)
    {
        if (!juce::MessageManager::existsAndIsCurrentThread())
            messageThread.emplace();
        settings = guard.hold();
    }

private:
    std::optional<juce::MessageManagerLock> messageThread; // released last
    SettingsGuard::Lock settings;
};

} // namespace orvane
