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

void click (juce::Point<int> screen, int button)
{
    auto* d = display();
    XTestFakeMotionEvent (d, -1, screen.x, screen.y, CurrentTime);
    XTestFakeButtonEvent (d, (unsigned int) button, True, CurrentTime);
    XTestFakeButtonEvent (d, (unsigned int) button, False, 30);
    XFlush (d);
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
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (shot, x, y);
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) ((pixel & shot->red_mask) >> 16), (juce::uint8) ((pixel & shot->green_mask) >> 8),
                                            (juce::uint8) (pixel & shot->blue_mask)));
        }
    XDestroyImage (shot);
    return image;
}

void key (unsigned long keysym, bool shift)
{
    auto* d = display();
    const auto shiftCode = XKeysymToKeycode (d, XK_Shift_L);
    const auto code = XKeysymToKeycode (d, (KeySym) keysym);
    // A human's key stays down for a while; a release at the very time of
    // the press can read as the end of an auto-repeat, which JUCE drops.
    if (shift)
        XTestFakeKeyEvent (d, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent (d, code, True, shift ? 15 : CurrentTime);
    XTestFakeKeyEvent (d, code, False, 40);
    if (shift)
        XTestFakeKeyEvent (d, shiftCode, False, 15);
    XFlush (d);
}
} // namespace realinput
