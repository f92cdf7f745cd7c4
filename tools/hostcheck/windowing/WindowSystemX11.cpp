/*
 * Answers the host's questions about native windows and sends input on Linux, going straight to
 * the X server with Xlib. Each window query opens its own display connection and closes it before
 * returning, so no connection is shared and a failed open gives an empty or false result. Clicks,
 * drags and keys go through one wrapper around the realinput helpers, which lends them the
 * caller's idle function for the length of one call. Screenshots are left to a child process while
 * the caller keeps the audio running.
 */
#include "tools/hostcheck/windowing/WindowSystem.h"

#include "tests/support/RealInput.h"

#include <algorithm>
#include <vector>

#include <X11/Xlib.h>

juce::String missingWindowSystem()
{
    // Only the variable is read here and no connection is tried, so a DISPLAY with no server
    // behind it passes this check and shows up later as a failed XOpenDisplay.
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
    // The handle is an X window id carried in a pointer, so it is converted by value and never
    // dereferenced. The list serves as a stack: windows found below are pushed back on it, which
    // reaches every depth without recursion. The starting window's own size is not reported.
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
            // The position is relative to the window's parent, not to the screen; only width and
            // height compare across levels.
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

bool windowIsShownAt (void* nativeHandle, juce::Rectangle<int> screenBounds)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    const auto window = (::Window) (juce::pointer_sized_uint) nativeHandle;
    bool shown = false;
    XWindowAttributes attributes;
    int x = 0, y = 0;
    ::Window child = 0;
    // The order matters: attributes.root is filled by the first call and used by the second. A
    // window manager's frame can be the parent, making attributes.x and y offsets within it, so
    // the client corner 0,0 is translated to root coordinates before it is compared with
    // screenBounds.
    if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable &&
        XTranslateCoordinates (display, window, attributes.root, 0, 0, &x, &y, &child) != 0 &&
        juce::Rectangle<int> (x, y, attributes.width, attributes.height) == screenBounds)
    {
        // The plug-in's own window inside the host's, mapped.
        ::Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, window, &rootReturn, &parent, &children, &count) != 0)
        {
            // Only direct children are looked at, and the first viewable one settles it.
            for (unsigned int i = 0; i < count && !shown; ++i)
            {
                XWindowAttributes inside;
                shown = XGetWindowAttributes (display, children[i], &inside) != 0 && inside.map_state == IsViewable;
            }
            if (children != nullptr)
                XFree (children);
        }
    }
    XCloseDisplay (display);
    return shown;
}

bool photographScreen (juce::Rectangle<int> area, const juce::String& path, const std::function<void()>& keepPlaying)
{
    // The X screen, cut to the area.
    const auto crop = juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + "+" + juce::String (area.getX()) + "+" +
                      juce::String (area.getY());
    // For an area of 800 by 600 at 100, 50 the crop reads "800x600+100+50". Running the capture as
    // a separate process leaves this thread free to call keepPlaying.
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
    // True therefore means the request was sent, not that the window already has the new size.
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
    // The pump holds idle by reference, so it has to be cleared before the caller's function goes
    // away.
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

namespace
{
/** The window holding the X keyboard focus, or 0 when none does. */
::Window focusWindow (Display* display)
{
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus (display, &focus, &revert);
    // PointerRoot means the focus follows the pointer and names no real window, so it is folded
    // into 0 like no focus at all.
    return focus == PointerRoot ? 0 : focus;
}
} // namespace

namespace
{
/** The window and its parents up to, not including, the root. */
std::vector<::Window> windowAndParents (Display* display, ::Window window)
{
    std::vector<::Window> chain;
    while (window != 0)
    {
        chain.push_back (window);
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            break;
        if (children != nullptr)
            XFree (children);
        // A window E in a frame F gives E, F; starting from 0 gives an empty chain.
        window = parent == root ? 0 : parent;
    }
    return chain;
}
} // namespace

bool keyboardIsElsewhere (void* nativeHandle)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    const auto editor = (::Window) (juce::pointer_sized_uint) nativeHandle;
    const auto focus = focusWindow (display);
    // The editor's window, one inside it or the window manager's frame
    // around it all mean the keyboard is still with the editor.
    const auto fromFocus = windowAndParents (display, focus);
    const auto fromEditor = windowAndParents (display, editor);
    const auto in = [] (const std::vector<::Window>& chain, ::Window w)
    { return std::find (chain.begin(), chain.end(), w) != chain.end(); };
    // Both directions are needed: focus on a child of the editor has the editor in its chain,
    // while focus on the frame appears only in the editor's chain. A separate dialog matches
    // neither and gives true; no focus gives false.
    const bool elsewhere = focus != 0 && !in (fromFocus, editor) && !in (fromEditor, focus);
    XCloseDisplay (display);
    return elsewhere;
}

juce::String keyboardWindowTitle()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return "no display";
    juce::String title = "no window has the keyboard";
    if (const auto window = focusWindow (display); window != 0)
    {
        char* name = nullptr;
        // The name is read from the focused window itself, not its parents, so focus on an unnamed
        // inner window reports as untitled.
        title = XFetchName (display, window, &name) != 0 && name != nullptr ? "\"" + juce::String (name) + "\"" : "an untitled window";
        if (name != nullptr)
            XFree (name);
    }
    XCloseDisplay (display);
    return title;
}
