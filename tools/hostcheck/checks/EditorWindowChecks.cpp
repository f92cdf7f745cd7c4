// The editor in a real window, as a host embeds it: its size from the saved
// scale, a host resize, and closing while the instance lives on. Sizes are
// asked of the window system, not of the host's wrapper.
#include "tools/hostcheck/Checks.h"
#include "tools/hostcheck/windowing/OpenEditor.h"
#include "tools/hostcheck/windowing/WindowSystem.h"
#include "tools/hosting/ProjectState.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
/** Sets "uiScale" in the instance's saved state, as a project reopened with
    that size would, or removes it when empty. */
void setStoredScale (juce::AudioPluginInstance& instance, const juce::String& scale)
{
    const auto project = ProjectState::projectOf (instance);
    auto state = ProjectState::pluginStateIn (project);
    if (state == nullptr)
        return;
    if (scale.isEmpty())
        state->removeAttribute ("uiScale");
    else
        state->setAttribute ("uiScale", scale);
    const auto changed = ProjectState::projectWith (project, *state);
    instance.setStateInformation (changed.getData(), (int) changed.getSize());
}

juce::String storedScale (juce::AudioPluginInstance& instance)
{
    const auto state = ProjectState::pluginStateIn (ProjectState::projectOf (instance));
    return state != nullptr ? state->getStringAttribute ("uiScale", "(absent)") : "(no state)";
}

void checkEditorWindow (PluginSession& session, Report& report)
{
    if (!report.check (missingWindowSystem().isEmpty(), "a display to open the editor on", missingWindowSystem()))
        return;

    auto instance = session.createInstance();
    if (!report.check (instance != nullptr && instance->hasEditor(), "the plug-in has an editor"))
        return;

    struct Case
    {
        const char* stored; // empty: a fresh instance
        int width, height;
    };
    const Case cases[] = { { "", 1286, 314 }, { "0.2", 768, 188 }, { "2.0", 2208, 539 } };
    for (const auto& c : cases)
    {
        const juce::String what = juce::String ("\"uiScale\" ") + (*c.stored != 0 ? c.stored : "absent");
        setStoredScale (*instance, c.stored);
        {
            OpenEditor editor (*instance);
            if (!report.check (editor.isOpen(), what + ": the editor opens in a window"))
                continue;
            PluginSession::waitFor ([&] { return editor.pluginWindowIs (c.width, c.height); }, 3000);
            report.check (editor.pluginWindowIs (c.width, c.height),
                          what + ": the plug-in's window is " + juce::String (c.width) + " x " + juce::String (c.height),
                          "windows: " + editor.pluginWindowSizes());
            report.equal (storedScale (*instance), juce::String (*c.stored != 0 ? c.stored : "(absent)"), what + ": opening keeps it");
        }
    }

    // A host resize: the plug-in takes the size, stores scale 1, and its window really is that big.
    {
        OpenEditor editor (*instance);
        if (report.check (editor.isOpen(), "the editor opens again"))
        {
            editor->setSize (1920, 469);
            PluginSession::waitFor ([&] { return editor.pluginWindowIs (1920, 469); }, 3000);
            report.check (editor.pluginWindowIs (1920, 469), "a host resize to 1920 x 469 gives the plug-in's window that size",
                          "windows: " + editor.pluginWindowSizes());
            PluginSession::waitFor ([&] { return storedScale (*instance) == "1.0"; }, 3000);
            report.equal (storedScale (*instance), juce::String ("1.0"), "the resize stored \"uiScale\" 1");

            // Audio runs while the editor is open and its timer reads the meters; with
            // ORVANE_SCREENSHOT set, the screen is photographed meanwhile.
            PluginSession::prepare (*instance, 48000.0, 512);
            const auto screenshotPath = juce::SystemStats::getEnvironmentVariable ("ORVANE_SCREENSHOT", {});
            double phase = 0.0;
            const auto playFor = [&] (int blocks)
            {
                juce::AudioBuffer<float> buffer (4, 512);
                juce::MidiBuffer midi;
                for (int block = 0; block < blocks; ++block)
                {
                    buffer.clear();
                    for (int i = 0; i < 512; ++i, phase += 0.0411)
                    {
                        buffer.setSample (0, i, 0.95f * (float) std::sin (phase));
                        buffer.setSample (1, i, 0.6f * (float) std::sin (phase * 1.5));
                    }
                    instance->processBlock (buffer, midi);
                    PluginSession::pumpMessages (10);
                }
            };
            playFor (150);
            if (screenshotPath.isNotEmpty())
            {
                // The screen, cut to the editor's own window.
                report.check (photographScreen (editor->getScreenBounds(), screenshotPath, [&] { playFor (1); }),
                              "screenshot written to " + screenshotPath);
            }
            report.check (editor.isOpen(), "the editor stays open while audio runs");
        }
    }

    // Closed: the instance goes on processing and saving, and no window is left behind.
    juce::AudioBuffer<float> buffer (4, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);
    report.equal (storedScale (*instance), juce::String ("1.0"), "after closing, the state still holds the scale");
    report.equal (juce::Desktop::getInstance().getNumComponents(), 0, "no window is left on the desktop after closing");
    instance.reset();
    report.check (true, "the instance is destroyed after its editor without a fault");
}

RegisterChecks editorWindowChecks ("Editor window", checkEditorWindow);
} // namespace
