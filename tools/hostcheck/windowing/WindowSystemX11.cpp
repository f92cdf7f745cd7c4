#include "tools/hostcheck/windowing/WindowSystem.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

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

bool clickScreenAt (juce::Point<int> where)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    int event = 0, error = 0, major = 0, minor = 0;
    const bool sent = XTestQueryExtension (display, &event, &error, &major, &minor) &&
                      XTestFakeMotionEvent (display, -1, where.x, where.y, CurrentTime) &&
                      XTestFakeButtonEvent (display, 1, True, CurrentTime) && XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XFlush (display);
    XCloseDisplay (display);
    return sent;
}
