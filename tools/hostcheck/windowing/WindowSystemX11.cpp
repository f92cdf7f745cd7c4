#include "tools/hostcheck/windowing/WindowSystem.h"

#include "tests/support/RealInput.h"

#include <X11/Xlib.h>

juce::String missingWindowSystem()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return "DISPLAY is not set (scripts/with-display starts Xvfb with a window manager)";
    return {};
}

std::vector<juce::Rectangle<int>> nativeWindowSizesBelow (void* nativeHandle)
{
    std::vector<juce::Rectangle<int>> sizes;
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return sizes;
    std::vector<::Window> pending{ (::Window) (juce::pointer_sized_uint) nativeHandle };
    while (!pending.empty())
    {
        const auto window = pending.back();
        pending.pop_back();
        ::Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, window, &rootReturn, &parent, &children, &count) == 0)
            continue;
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes (display, children[i], &attributes) != 0)
                sizes.emplace_back (attributes.x, attributes.y, attributes.width, attributes.height);
            pending.push_back (children[i]);
        }
        if (children != nullptr)
            XFree (children);
    }
    XCloseDisplay (display);
    return sizes;
}

bool photographScreen (juce::Rectangle<int> area, const juce::String& path, const std::function<void()>& keepPlaying)
{
    // The X screen, cut to the area.
    const auto crop = juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + "+" + juce::String (area.getX()) + "+" +
                      juce::String (area.getY());
    juce::ChildProcess camera;
    if (!camera.start (juce::StringArray{ "import", "-window", "root", "-crop", crop, "+repage", path }))
        return false;
    while (camera.isRunning())
        keepPlaying();
    return camera.getExitCode() == 0;
}

bool resizeTopLevelWindow (void* nativeHandle, int width, int height)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    XResizeWindow (display, (::Window) (juce::pointer_sized_uint) nativeHandle, (unsigned) width, (unsigned) height);
    XCloseDisplay (display); // flushes the request
    return true;
}

namespace
{
/** Sends real input, with `idle` run while each event settles (or a short
    sleep, without one); false when the display has no test extension. */
template <typename Send> bool withRealInput (const std::function<void()>& idle, Send&& send)
{
    if (realinput::unavailable().isNotEmpty())
        return false;
    realinput::setPump (idle ? std::function<void (int)> ([&idle] (int) { idle(); }) : nullptr);
    send();
    realinput::setPump (nullptr);
    return true;
}
} // namespace

bool clickScreenAt (juce::Point<int> where)
{
    return withRealInput ({}, [&] { realinput::click (where); });
}

bool dragPointer (juce::Point<int> from, juce::Point<int> to, const std::function<void()>& idle)
{
    return withRealInput (idle, [&] { realinput::drag (from, to); });
}

bool typeText (const juce::String& text, const std::function<void()>& idle)
{
    return withRealInput (idle, [&] { realinput::type (text); });
}

bool pressKey (const juce::String& keyName, const std::function<void()>& idle)
{
    return withRealInput (idle, [&] { realinput::key (keyName.toRawUTF8()); });
}
