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

/** Photographs `area` of the screen into `path`, calling `keepPlaying` all
    the while so audio runs and the meters move. True when the file was
    written. */
bool photographScreen (juce::Rectangle<int> area, const juce::String& path, const std::function<void()>& keepPlaying);

/** Moves the pointer to a point of the screen and clicks the left button
    there, as a user would: the event comes from the window system, not from
    the host. True when it was sent. */
bool clickScreenAt (juce::Point<int> where);
