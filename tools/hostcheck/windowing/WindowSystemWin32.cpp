#define NOMINMAX
#include <windows.h>

#include "tools/hostcheck/windowing/WindowSystem.h"

juce::String missingWindowSystem() { return {}; }

namespace
{
BOOL CALLBACK addClientSize (HWND window, LPARAM sizes)
{
    RECT r;
    if (GetClientRect (window, &r))
        reinterpret_cast<std::vector<juce::Rectangle<int>>*> (sizes)->emplace_back (r.left, r.top, r.right - r.left, r.bottom - r.top);
    return TRUE;
}
} // namespace

std::vector<juce::Rectangle<int>> nativeWindowSizesBelow (void* nativeHandle)
{
    std::vector<juce::Rectangle<int>> sizes;
    // Every descendant, not only the direct children.
    EnumChildWindows ((HWND) nativeHandle, addClientSize, reinterpret_cast<LPARAM> (&sizes));
    return sizes;
}

bool photographScreen (juce::Rectangle<int> area, const juce::String& path, const std::function<void()>& keepPlaying)
{
    // Under wine the screen is an X display that only a Linux program can
    // photograph: scripts/check-windows waits for "<path>.ready", takes the
    // picture cut to the area written in it, and removes the file.
    // JUCE 7.0.5 on Windows paints what it has to repaint when the display
    // reports a vertical blank, which wine on Xvfb never does: the window
    // under the area is redrawn here, so the picture shows the editor as it is.
    const auto redraw = [&]
    {
        if (auto* window = WindowFromPoint (POINT{ area.getCentreX(), area.getCentreY() }))
            RedrawWindow (GetAncestor (window, GA_ROOT), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    };
    redraw();

    const juce::File target (path), ready (path + ".ready");
    target.deleteFile();
    if (!ready.replaceWithText (juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + "+" + juce::String (area.getX()) +
                                "+" + juce::String (area.getY())))
        return false;
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (ready.existsAsFile() && juce::Time::getMillisecondCounter() < deadline)
    {
        keepPlaying();
        redraw();
    }
    ready.deleteFile();
    return target.getSize() > 0;
}

bool clickScreenAt (juce::Point<int> where)
{
    if (!SetCursorPos (where.x, where.y))
        return false;
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return SendInput (2, clicks, sizeof (INPUT)) == 2;
}
