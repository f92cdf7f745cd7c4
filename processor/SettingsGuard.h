#pragma once

#include <mutex>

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

} // namespace orvane
