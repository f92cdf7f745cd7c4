#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>

/** The user's hands and eyes, through the X server's test extension (XTEST):
    the pointer moves and the keys go down exactly as from real devices, to
    whichever window the server and its window manager have given them, and
    the screen is read back as the server shows it. */
namespace realinput
{
/** Empty when real input works here, else why not. */
juce::String unavailable();

/** What runs while each event settles: the server has it, and `pump` runs
    for a little while so the windows can take it. Without one (or given an
    empty one) the thread just sleeps, and the events wait in the queue. */
void setPump (std::function<void (int milliseconds)> pump);

/** Buttons by X number: 1 left, 2 middle, 3 right. */
void moveTo (juce::Point<int> screen);
void pressButton (int button = 1);
void releaseButton (int button = 1);
/** Moves to a screen point and presses and releases a button there. */
void click (juce::Point<int> screen, int button = 1);
/** Presses a button at `from`, moves to `to` in `steps` and releases there. */
void drag (juce::Point<int> from, juce::Point<int> to, int steps = 12, int button = 1);

/** An X keysym, such as XK_Tab from <X11/keysym.h>. */
using Keysym = unsigned long;

/** Keys by keysym or by X key name ("Return", "Escape", "Control_L", "a");
    a name the server does not know sends nothing. */
void keyDown (Keysym key);
void keyUp (Keysym key);
void keyDown (const char* keyName);
void keyUp (const char* keyName);
/** Presses and releases a key with the keys in `held` (Shift, Control...)
    down around it. */
void key (Keysym key, std::initializer_list<Keysym> held = {});
void key (const char* keyName, std::initializer_list<const char*> held = {});

/** Types plain text: letters (capitals with Shift), digits, spaces and a
    little punctuation (- . / ?); anything else is left out. */
void type (const juce::String& text);

/** Where the X server has put a component's window on the screen (the
    window manager may have moved it since JUCE last heard). */
juce::Rectangle<int> windowOnScreen (const juce::Component& window);

/** What the screen shows in `area` (root window pixels), read back from the
    X server: a real screenshot, window manager and compositing included. */
juce::Image screen (juce::Rectangle<int> area);
} // namespace realinput
