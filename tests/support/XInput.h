#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** The user's hands, through the X server's test extension: the pointer
    moves and the keys go down exactly as from real devices, to whichever
    window the server and its window manager have given them. */
namespace xinput
{
/** True when the display answers and has the test extension. */
bool available();

void moveTo (juce::Point<int> screen);
void pressButton (int button);
void releaseButton (int button);
/** Presses and releases the left button at a screen point. */
void click (juce::Point<int> screen);

/** Presses and releases a key by its X key name ("Return", "Escape",
    "Control_L", "a"), with any held keys named in `held` around it. */
void key (const char* keyName, std::initializer_list<const char*> held = {});
void keyDown (const char* keyName);
void keyUp (const char* keyName);

/** Types plain text: letters, digits, spaces and a little punctuation. */
void type (const juce::String& text);

/** Lets the events arrive: runs `pump` for a while after each. */
void setPump (std::function<void (int milliseconds)> pump);
} // namespace xinput
