/*
 * Sends synthetic pointer and key events through XTest over one shared display connection. Each
 * single event ends in settle(), which gives the server and the windows time to react before the
 * next one. Clicks, key chords and typed text are built from those single events. Call available()
 * first, because the senders use the display as they find it.
 */
#include "tests/support/XInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace xinput
{
namespace
{
// Sleeping dispatches no messages; a program whose windows live on the calling thread sets a pump
// that does.
std::function<void (int)> pumpFor = [] (int milliseconds) { juce::Thread::sleep (milliseconds); };
constexpr int settleMilliseconds = 30;

Display* display()
{
    // Opened on first use and kept for the whole run; a failed open is not tried again.
    static Display* d = XOpenDisplay (nullptr);
    return d;
}

void settle()
{
    // Waits until the server has handled the request, which could otherwise sit in Xlib's buffer
    // while the pump runs.
    XSync (display(), False);
    pumpFor (settleMilliseconds);
}

unsigned keycodeFor (const char* keyName)
{
    // Zero means an unknown name or a key the keyboard map lacks; sendKey then sends nothing.
    const KeySym sym = XStringToKeysym (keyName);
    return sym == NoSymbol ? 0u : (unsigned) XKeysymToKeycode (display(), sym);
}

void sendKey (const char* keyName, bool down)
{
    if (const auto code = keycodeFor (keyName))
        XTestFakeKeyEvent (display(), code, down ? True : False, CurrentTime);
    settle();
}

/** The X key name for one character, and whether it needs Shift. */
std::pair<juce::String, bool> keyNameFor (juce::juce_wchar c)
{
    // The key is named by its lower-case letter: 'A' becomes "a" with Shift.
    if (juce::CharacterFunctions::isLetterOrDigit (c))
        return { juce::String::charToString (juce::CharacterFunctions::toLowerCase (c)), juce::CharacterFunctions::isUpperCase (c) };
    switch (c)
    {
        case ' ':
            return { "space", false };
        case '-':
            return { "minus", false };
        case '.':
            return { "period", false };
        case '/':
            return { "slash", false };
        case '?':
            return { "slash", true };
        default:
            return { {}, false };
    }
}
} // namespace

bool available()
{
    int event = 0, error = 0, major = 0, minor = 0;
    return display() != nullptr && XTestQueryExtension (display(), &event, &error, &major, &minor);
}

void moveTo (juce::Point<int> screen)
{
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent (display(), -1, screen.x, screen.y, CurrentTime);
    settle();
}

void pressButton (int button)
{
    XTestFakeButtonEvent (display(), (unsigned) button, True, CurrentTime);
    settle();
}

void releaseButton (int button)
{
    XTestFakeButtonEvent (display(), (unsigned) button, False, CurrentTime);
    settle();
}

void click (juce::Point<int> screen)
{
    moveTo (screen);
    pressButton (1);
    releaseButton (1);
}

void keyDown (const char* keyName) { sendKey (keyName, true); }
void keyUp (const char* keyName) { sendKey (keyName, false); }

void key (const char* keyName, std::initializer_list<const char*> held)
{
    for (auto* h : held)
        keyDown (h);
    keyDown (keyName);
    keyUp (keyName);
    for (auto* h : held)
        keyUp (h);
}

void type (const juce::String& text)
{
    for (auto c : text)
    {
        const auto [name, shifted] = keyNameFor (c);
        if (name.isEmpty())
            continue;
        if (shifted)
            key (name.toRawUTF8(), { "Shift_L" });
        else
            key (name.toRawUTF8());
    }
}

void setPump (std::function<void (int)> pump) { pumpFor = std::move (pump); }
} // namespace xinput
