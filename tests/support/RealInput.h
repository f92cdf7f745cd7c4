#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Real input through the X server (the XTEST extension): the events reach
    the window exactly as a user's keyboard and mouse would, through the
    window manager's focus and JUCE's own event handling. */
namespace realinput
{
/** Empty when real input works here, else why not. */
juce::String unavailable();

/** Moves the pointer to a point on the screen and presses and releases a
    button there (1 left, 3 right). */
void click (juce::Point<int> screen, int button = 1);

/** Where the X server has put a component's window on the screen (the
    window manager may have moved it since JUCE last heard). */
juce::Rectangle<int> windowOnScreen (const juce::Component& window);

/** What the screen shows in `area` (root window pixels), read back from the
    X server: a real screenshot, window manager and compositing included. */
juce::Image screen (juce::Rectangle<int> area);

/** Presses and releases a key (an X keysym such as XK_Tab), with Shift held
    when asked. */
void key (unsigned long keysym, bool shift = false);
} // namespace realinput
