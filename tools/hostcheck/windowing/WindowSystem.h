#pragma once

// What the editor checks ask of the window system itself rather than of the
// host's wrapper: X11 on Linux, Win32 on Windows (wine included).

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** Why no editor can be opened here, or empty when a window system is there. */
juce::String missingWindowSystem();

/** Sizes of every native window below `nativeHandle` (the host's editor
    window), as the window system reports them. */
std::vector<juce::Rectangle<int>> nativeWindowSizesBelow (void* nativeHandle);

/** True when the window system shows `nativeHandle` (a top-level window)
    with its client area at `screenBounds` and a window of the plug-in's
    shown inside it: input sent there now reaches the plug-in. */
bool windowIsShownAt (void* nativeHandle, juce::Rectangle<int> screenBounds);

/** Photographs `area` of the screen into `path`, calling `keepPlaying` all
    the while so audio runs and the meters move. True when the file was
    written. */
bool photographScreen (juce::Rectangle<int> area, const juce::String& path, const std::function<void()>& keepPlaying);

/** Moves the pointer to a point of the screen and clicks the left button
    there, as a user would: the event comes from the window system, not from
    the host. True when it was sent. */
bool clickScreenAt (juce::Point<int> where);

/** Asks the window system to resize a top-level window to a client size,
    as a user's drag on its frame would: the window manager applies it. */
bool resizeTopLevelWindow (void* nativeHandle, int width, int height);

/** Presses the left button at `from`, moves to `to` in steps and releases
    there, through the system's own input queue, calling `idle` between the
    steps. False when the system cannot synthesise input. */
bool dragPointer (juce::Point<int> from, juce::Point<int> to, const std::function<void()>& idle);

/** Types letters, digits and spaces through the system's own input queue,
    to whichever window has the keyboard, calling `idle` after each key. */
bool typeText (const juce::String& text, const std::function<void()>& idle);

/** True when the keyboard is in a top-level window other than the one
    `nativeHandle` (the host's editor window) belongs to, as when one of the
    plug-in's own dialogs has taken it. */
bool keyboardIsElsewhere (void* nativeHandle);

/** The title of the window that has the keyboard, or why none, to report. */
juce::String keyboardWindowTitle();

/** Presses and releases "Return" or "Escape" the same way. */
bool pressKey (const juce::String& keyName, const std::function<void()>& idle);
