/*
 * Feeds synthetic pointer and key events to the X server and reads window positions and pixels
 * back from it, over a single connection opened on first use. Clicks, drags, key chords and typed
 * text are built from single move, press and release events, and each of those settles before the
 * next is sent. The connection and the pump are shared by the whole namespace, and unavailable()
 * has to return an empty string before the rest is used.
 */
#include "tests/support/RealInput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace realinput
{
namespace
{
/** One connection of our own for the whole run; JUCE keeps its own. */
Display* display()
{
    static Display* const d = XOpenDisplay (nullptr);
    return d;
}

void sleepFor (int milliseconds) { juce::Thread::sleep (milliseconds); }

std::function<void (int)> pumpFor = sleepFor;

// A human's key or button stays down for a while; a release at the very
// time of the press can read as the end of an auto-repeat, which JUCE drops.
constexpr int settleMilliseconds = 30;

/** Waits for the server to have taken the last event, then lets it arrive. */
void settle()
{
    XSync (display(), False);
    pumpFor (settleMilliseconds);
}

void sendKey (Keysym key, bool down)
{
    // A keysym that no key of the current layout carries gives code 0; nothing is sent then,
    // though the settle still runs.
    if (const auto code = XKeysymToKeycode (display(), (KeySym) key))
        XTestFakeKeyEvent (display(), code, down ? True : False, CurrentTime);
    settle();
}

Keysym keysymNamed (const char* keyName) { return (Keysym) XStringToKeysym (keyName); }

/** The keysym for one character of plain text, and whether it needs Shift. */
std::pair<Keysym, bool> keysymFor (juce::juce_wchar c)
{
    // X names these keys after the character itself, so 'A' becomes the key "a" with Shift. An
    // accented letter is not a key name in X and comes back as NoSymbol, which type() skips.
    if (juce::CharacterFunctions::isLetterOrDigit (c))
        return { keysymNamed (juce::String::charToString (juce::CharacterFunctions::toLowerCase (c)).toRawUTF8()),
                 juce::CharacterFunctions::isUpperCase (c) };
    switch (c)
    {
        case ' ':
            return { XK_space, false };
        case '-':
            return { XK_minus, false };
        case '.':
            return { XK_period, false };
        case '/':
            return { XK_slash, false };
        case '?':
            // Relies on a layout where the question mark is Shift and the slash key.
            return { XK_slash, true };
        default:
            return { NoSymbol, false };
    }
}
} // namespace

juce::String unavailable()
{
    if (display() == nullptr)
        return "no X display (run through scripts/with-display)";
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension (display(), &event, &error, &major, &minor))
        return "the X server has no XTEST extension";
    return {};
}

// An empty function falls back to sleepFor, so settle() can call pumpFor without a check.
void setPump (std::function<void (int)> pump) { pumpFor = pump ? std::move (pump) : sleepFor; }

void moveTo (juce::Point<int> screen)
{
    // Screen -1 means the one the pointer is on now.
    XTestFakeMotionEvent (display(), -1, screen.x, screen.y, CurrentTime);
    settle();
}

void pressButton (int button)
{
    XTestFakeButtonEvent (display(), (unsigned int) button, True, CurrentTime);
    settle();
}

void releaseButton (int button)
{
    XTestFakeButtonEvent (display(), (unsigned int) button, False, CurrentTime);
    settle();
}

void click (juce::Point<int> screen, int button)
{
    moveTo (screen);
    pressButton (button);
    releaseButton (button);
}

void drag (juce::Point<int> from, juce::Point<int> to, int steps, int button)
{
    moveTo (from);
    pressButton (button);
    // Multiplying before dividing keeps the integer stops evenly spread and ends exactly on the
    // target: over 100 pixels in 12 steps the first stop is 8 and the last 100.
    for (int i = 1; i <= steps; ++i)
        moveTo (from + (to - from) * i / steps);
    releaseButton (button);
}

void keyDown (Keysym key) { sendKey (key, true); }
void keyUp (Keysym key) { sendKey (key, false); }
void keyDown (const char* keyName) { keyDown (keysymNamed (keyName)); }
void keyUp (const char* keyName) { keyUp (keysymNamed (keyName)); }

void key (Keysym sym, std::initializer_list<Keysym> held)
{
    for (auto h : held)
        keyDown (h);
    keyDown (sym);
    keyUp (sym);
    for (auto h : held)
        keyUp (h);
}

void key (const char* keyName, std::initializer_list<const char*> held)
{
    for (auto* h : held)
        keyDown (h);
    key (keysymNamed (keyName));
    for (auto* h : held)
        keyUp (h);
}

void type (const juce::String& text)
{
    for (auto c : text)
    {
        const auto [sym, shifted] = keysymFor (c);
        if (sym == NoSymbol)
            continue;
        // A capital takes four events (Shift down, key down, key up, Shift up), so four settles of
        // 30 ms; other characters take two.
        if (shifted)
            key (sym, { XK_Shift_L });
        else
            key (sym);
    }
}

juce::Rectangle<int> windowOnScreen (const juce::Component& window)
{
    auto* d = display();
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return {};
    const auto handle = (Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    XSync (d, False);
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    Window child = 0;
    // The position in the attributes is relative to the parent, which may be the window manager's
    // frame, so the window's own origin is translated to root coordinates instead.
    if (!XGetWindowAttributes (d, handle, &attributes) || !XTranslateCoordinates (d, handle, DefaultRootWindow (d), 0, 0, &x, &y, &child))
        return {};
    return { x, y, attributes.width, attributes.height };
}

juce::Image screen (juce::Rectangle<int> area)
{
    auto* d = display();
    XSync (d, False);
    auto* shot = XGetImage (d, DefaultRootWindow (d), area.getX(), area.getY(), (unsigned int) area.getWidth(),
                            (unsigned int) area.getHeight(), AllPlanes, ZPixmap);
    if (shot == nullptr)
        return {};
    // Left uncleared because the loops below write every pixel.
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            // The shifts fit 8-bit channels with red on top: 0x336699 splits into 0x33, 0x66 and
            // 0x99.
            const auto pixel = XGetPixel (shot, x, y);
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) ((pixel & shot->red_mask) >> 16), (juce::uint8) ((pixel & shot->green_mask) >> 8),
                                            (juce::uint8) (pixel & shot->blue_mask)));
        }
    // Xlib allocated the shot and the caller must free it; the returned image holds its own copy
    // of the pixels.
    XDestroyImage (shot);
    return image;
}
} // namespace realinput
