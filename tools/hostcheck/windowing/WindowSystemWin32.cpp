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

namespace
{
BOOL CALLBACK findVisibleChild (HWND window, LPARAM found)
{
    if (!IsWindowVisible (window))
        return TRUE;
    *reinterpret_cast<bool*> (found) = true;
    return FALSE;
}
} // namespace

bool windowIsShownAt (void* nativeHandle, juce::Rectangle<int> screenBounds)
{
    auto window = (HWND) nativeHandle;
    RECT client;
    POINT origin{ 0, 0 };
    if (!IsWindowVisible (window) || !GetClientRect (window, &client) || !ClientToScreen (window, &origin))
        return false;
    bool childShown = false;
    EnumChildWindows (window, findVisibleChild, reinterpret_cast<LPARAM> (&childShown));
    return childShown && juce::Rectangle<int> (origin.x, origin.y, client.right, client.bottom) == screenBounds;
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

bool resizeTopLevelWindow (void* nativeHandle, int width, int height)
{
    // The client size given, the frame around it as the window has it.
    auto window = (HWND) nativeHandle;
    RECT frame{ 0, 0, width, height };
    AdjustWindowRectEx (&frame, (DWORD) GetWindowLongPtr (window, GWL_STYLE), FALSE, (DWORD) GetWindowLongPtr (window, GWL_EXSTYLE));
    return SetWindowPos (window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER) != 0;
}

bool dragPointer (juce::Point<int> from, juce::Point<int> to, const std::function<void()>& idle)
{
    const auto send = [&] (juce::Point<int> at, DWORD flags)
    {
        SetCursorPos (at.x, at.y);
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        if (flags != 0)
            SendInput (1, &input, sizeof (INPUT));
        idle();
    };
    constexpr int steps = 12;
    send (from, 0);
    send (from, MOUSEEVENTF_LEFTDOWN);
    for (int i = 1; i <= steps; ++i)
        send (from + (to - from) * i / steps, 0);
    send (to, MOUSEEVENTF_LEFTUP);
    return true;
}

namespace
{
/** One key going down or up as a keyboard sends it: the key's virtual code
    and its scan code, which the system translates into characters for the
    window with the keyboard. */
void sendKey (WORD virtualKey, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = (WORD) MapVirtualKeyW (virtualKey, MAPVK_VK_TO_VSC);
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput (1, &input, sizeof (INPUT));
}
} // namespace

bool typeText (const juce::String& text, const std::function<void()>& idle)
{
    // Each character as the key that types it on the current layout, with
    // Shift held for a capital, as a keyboard types it. (Characters sent as
    // bare Unicode packets, with no key, reach the save dialog's window under
    // wine, Return closes it, yet the name field stays empty.)
    for (auto c : text)
    {
        const auto scan = VkKeyScanW ((WCHAR) c);
        if (scan == -1)
            return false;
        const auto key = (WORD) LOBYTE (scan);
        const bool shift = (HIBYTE (scan) & 1) != 0;
        if (shift)
            sendKey (VK_SHIFT, false);
        sendKey (key, false);
        sendKey (key, true);
        if (shift)
            sendKey (VK_SHIFT, true);
        idle();
    }
    return true;
}

bool pressKey (const juce::String& keyName, const std::function<void()>& idle)
{
    const WORD key = keyName == "Return" ? VK_RETURN : VK_ESCAPE;
    sendKey (key, false);
    sendKey (key, true);
    idle();
    return true;
}

bool keyboardIsElsewhere (void* nativeHandle)
{
    auto* foreground = GetForegroundWindow();
    return foreground != nullptr && GetAncestor (foreground, GA_ROOT) != GetAncestor ((HWND) nativeHandle, GA_ROOT);
}

juce::String keyboardWindowTitle()
{
    auto* foreground = GetForegroundWindow();
    if (foreground == nullptr)
        return "no foreground window";
    WCHAR title[256] = {};
    GetWindowTextW (foreground, title, 255);
    auto* focus = GetFocus();
    return "\"" + juce::String (title) + "\"" + (focus == nullptr ? ", no focus in this thread" : "");
}
