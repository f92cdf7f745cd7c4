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
    tick when it is busy.

    Whoever holds it never waits for another thread's event loop: a host call
    does all its work itself under the guard (the parameter tree has locks of
    its own for what its timer does), and a thread may wait for the guard but
    never for the message thread while holding it. A host call made on
    another thread therefore waits at most for a guarded section of the
    message thread to end, never for that thread's next turn of its loop. */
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
