#pragma once

#include "tools/hostcheck/windowing/WindowSystem.h"
#include "tools/hosting/PluginSession.h"

#include <algorithm>
#include <memory>
#include <vector>

/** The host's editor on the desktop, as a window of its own. Closing removes
    it while it is still on the desktop: taking it off first makes the
    embedded window's teardown hit a destroyed X window. */
class OpenEditor
{
public:
    explicit OpenEditor (juce::AudioPluginInstance& pluginInstance) : instance (pluginInstance)
    {
        editor.reset (instance.createEditorIfNeeded());
        if (editor == nullptr)
            return;
        editor->setOpaque (true);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        // Until the window manager has placed the window and the plug-in's
        // window is mapped inside it, a click meant for the editor goes
        // elsewhere; an emulated machine can take seconds over it.
        PluginSession::waitFor ([this] { return isShownOnScreen(); }, 10000);
        PluginSession::pumpMessages (400);
    }

    /** True when the window system shows the editor where JUCE thinks it is. */
    bool isShownOnScreen() const { return isOpen() && windowIsShownAt (editor->getPeer()->getNativeHandle(), editor->getScreenBounds()); }
    ~OpenEditor()
    {
        if (editor != nullptr)
        {
            instance.editorBeingDeleted (editor.get());
            editor.reset();
        }
        PluginSession::pumpMessages (100);
    }

    bool isOpen() const { return editor != nullptr && editor->getPeer() != nullptr; }

    /** True when the plug-in's own native window below the host's has this size. */
    bool pluginWindowIs (int width, int height) const
    {
        const auto sizes = pluginWindowSizeList();
        return std::any_of (sizes.begin(), sizes.end(), [=] (const auto& r) { return r.getWidth() == width && r.getHeight() == height; });
    }

    juce::String pluginWindowSizes() const
    {
        if (!isOpen())
            return "no window";
        juce::StringArray text;
        for (const auto& r : pluginWindowSizeList())
            text.add (juce::String (r.getWidth()) + "x" + juce::String (r.getHeight()));
        return text.joinIntoString (", ");
    }

    juce::AudioProcessorEditor* operator->() const { return editor.get(); }

private:
    std::vector<juce::Rectangle<int>> pluginWindowSizeList() const
    {
        return isOpen() ? nativeWindowSizesBelow (editor->getPeer()->getNativeHandle()) : std::vector<juce::Rectangle<int>>{};
    }

    juce::AudioPluginInstance& instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
