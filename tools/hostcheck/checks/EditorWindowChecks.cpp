// The editor in a real window, as a host embeds it: its size from the saved
// scale, a host resize, and closing while the instance lives on. Sizes are
// asked of the window system, not of the host's wrapper.
#include "tools/hostcheck/Checks.h"
#include "tools/hostcheck/windowing/OpenEditor.h"
#include "tools/hostcheck/windowing/WindowSystem.h"
#include "tools/hosting/ProjectState.h"

#if JUCE_LINUX
#include "tests/support/RealInput.h"
#endif

#include <algorithm>
#include <atomic>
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

/** A fresh instance whose editor can open here, or null (and why, reported). */
std::unique_ptr<juce::AudioPluginInstance> instanceWithEditor (PluginSession& session, Report& report)
{
    if (!report.check (missingWindowSystem().isEmpty(), "a display to open the editor on", missingWindowSystem()))
        return nullptr;
    auto instance = session.createInstance();
    if (!report.check (instance != nullptr && instance->hasEditor(), "the plug-in has an editor"))
        return nullptr;
    return instance;
}

/** Counts a hosted parameter's gestures and changes as the host hears of them
    (from the plug-in's own message thread, so atomically). */
struct HostSideCount : juce::AudioProcessorParameter::Listener
{
    explicit HostSideCount (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostSideCount() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool) override { ++gestureEdges; }
    juce::AudioProcessorParameter& parameter;
    std::atomic<int> changes{ 0 }, gestureEdges{ 0 };
};

/** A real right click, then a real left click, on channel 1's limiter-in toggle
    in the host's window at full size. JUCE's host offers the context-menu
    interface but puts nothing in its menu, so the right click must open
    nothing and change nothing; the left click proves the clicks arrive. */
void checkRightClickInTheHost (juce::AudioPluginInstance& instance, juce::AudioProcessorEditor& editor, Report& report)
{
#if JUCE_LINUX
    const auto why = realinput::unavailable();
    if (!report.check (why.isEmpty(), "real input for the host window", why))
        return;
    auto* limiterIn = PluginSession::findParameterById (instance, "limIn_1");
    if (!report.check (limiterIn != nullptr, "the host sees \"limIn_1\""))
        return;
    const auto origin = realinput::windowOnScreen (editor).getPosition();
    const auto toggle = origin + juce::Point<int> (408, 115 + 54); // the toggle's point at scale 1, below the bar
    const float before = limiterIn->getValue();
    HostSideCount count (*limiterIn);
    realinput::click (toggle, 3);
    PluginSession::pumpMessages (400);
    report.check (limiterIn->getValue() == before && count.changes == 0 && count.gestureEdges == 0,
                  "a right click on a toggle in JUCE's host changes nothing and sends no gesture",
                  juce::String (count.changes.load()) + " changes, " + juce::String (count.gestureEdges.load()) + " gesture edges");
    report.equal ((int) juce::Desktop::getInstance().getNumComponents(), 1, "and opens no menu of its own (JUCE's host menu is empty)");
    realinput::click (toggle, 1);
    PluginSession::waitFor ([&] { return limiterIn->getValue() != before; }, 3000);
    report.check (limiterIn->getValue() != before && count.gestureEdges == 2, "a left click there flips it in one gesture",
                  juce::String (count.gestureEdges.load()) + " gesture edges");
    realinput::click (toggle, 1);
    PluginSession::waitFor ([&] { return limiterIn->getValue() == before; }, 3000);
#else
    juce::ignoreUnused (instance, editor, report);
#endif
}

void checkEditorWindow (PluginSession& session, Report& report)
{
    auto instance = instanceWithEditor (session, report);
    if (instance == nullptr)
        return;

    struct Case
    {
        const char* stored; // empty: a fresh instance
        int width, height;
    };
    const Case cases[] = { { "", 1286, 314 }, { "0.2", 768, 188 }, { "2.0", 2208, 540 } };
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
            checkRightClickInTheHost (*instance, *editor.operator->(), report);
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

/** The scale the state holds, against the width shown. */
bool storedScaleIsWidth (juce::AudioPluginInstance& instance, int width)
{
    const auto stored = storedScale (instance);
    return stored.containsOnly ("0123456789.") && std::abs (stored.getDoubleValue() - width / 1920.0) < 1.0e-6;
}

/** Every way a size reaches the editor keeps the faceplate's proportions:
    the host's own resize (its size question, then onSize), the plug-in's
    corner resizer dragged by the pointer, and the window manager resizing
    the host's window. What shows is read from the window system; the
    stored scale is the width shown. */
void checkEditorResizes (PluginSession& session, Report& report)
{
    auto instance = instanceWithEditor (session, report);
    if (instance == nullptr)
        return;

    // Reopened at a stored width, the editor comes back at exactly that
    // width: the host's size question leaves the editor's own size alone.
    int drifted = 0;
    juce::StringArray driftedSizes;
    for (int width : { 777, 1000, 1499, 1500, 1777, 2207 })
    {
        setStoredScale (*instance, juce::String (width / 1920.0, 9));
        OpenEditor editor (*instance);
        PluginSession::waitFor ([&] { return editor.isOpen() && editor->getWidth() == width; }, 1500);
        if (!editor.isOpen() || editor->getWidth() != width || !storedScaleIsWidth (*instance, width))
        {
            ++drifted;
            driftedSizes.add (juce::String (width) + " -> " + (editor.isOpen() ? juce::String (editor->getWidth()) : "closed"));
        }
    }
    report.check (drifted == 0, "reopened at a stored width, the editor keeps it", driftedSizes.joinIntoString (", "));

    setStoredScale (*instance, "1.0");
    OpenEditor editor (*instance);
    if (!report.check (editor.isOpen(), "the editor opens for the resizes"))
        return;

    struct Size
    {
        int width, height;
    };
    const auto shows = [&] (const char* how, Size asked, Size expected)
    {
        const auto what = juce::String (how) + " to " + juce::String (asked.width) + " x " + juce::String (asked.height);
        const auto settled = [&]
        {
            return editor->getWidth() == expected.width && editor->getHeight() == expected.height &&
                   editor.pluginWindowIs (expected.width, expected.height) && storedScaleIsWidth (*instance, expected.width);
        };
        PluginSession::waitFor (settled, 3000);
        PluginSession::pumpMessages (150); // nothing moves on afterwards
        report.check (settled(),
                      what + " shows " + juce::String (expected.width) + " x " + juce::String (expected.height) +
                          " and stores the width's scale",
                      "host " + juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight()) + ", plug-in windows " +
                          editor.pluginWindowSizes() + ", \"uiScale\" " + storedScale (*instance));
    };

    // The host resizes its window: JUCE's host asks the plug-in first, then sets it.
    const std::pair<Size, Size> hostSizes[] = { { { 1500, 200 }, { 819, 200 } },  // 200 x 1920 / 469 = 818.8
                                                { { 1000, 500 }, { 1000, 245 } }, // 1000 x 469 / 1920 = 244.3
                                                { { 3000, 3000 }, { 2208, 540 } },
                                                { { 300, 100 }, { 768, 188 } } };
    for (const auto& [asked, expected] : hostSizes)
    {
        editor->setSize (asked.width, asked.height);
        shows ("a host resize", asked, expected);
    }

    // The plug-in's own corner resizer, dragged 213 px right and 37 px up: the width leads.
    editor->setSize (1000, 245);
    shows ("a host resize", { 1000, 245 }, { 1000, 245 });
    const auto corner = editor->getScreenBounds().getBottomRight() - juce::Point<int> (4, 4);
    if (report.check (dragPointer (corner, corner + juce::Point<int> (213, -37), [] { PluginSession::pumpMessages (30); }),
                      "the pointer can be dragged (the X server's test extension)"))
        shows ("the corner resizer dragged", { 1213, 208 }, { 1213, 297 }); // 1213 x 469 / 1920 = 296.3

    // The window manager resizes the host's window, as a drag on its frame does.
    const std::pair<Size, Size> frameSizes[] = { { { 1000, 500 }, { 1000, 245 } }, { { 1500, 200 }, { 819, 200 } } };
    for (const auto& [asked, expected] : frameSizes)
    {
        resizeTopLevelWindow (editor->getPeer()->getNativeHandle(), asked.width, asked.height);
        shows ("the window manager's resize", asked, expected);
    }
}

/** The save dialog as a user meets it in a host: SAVE clicked, a name typed
    and Return or Escape pressed, all through the window system's own input
    with no click in the name field; the file is looked for on disk. */
void checkSaveDialogTyping (PluginSession& session, Report& report)
{
    auto instance = instanceWithEditor (session, report);
    if (instance == nullptr)
        return;
    const auto folder =
        juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Halvenor/Orvane Corlith/Presets");
    const auto idle = [] { PluginSession::pumpMessages (25); };

    setStoredScale (*instance, "");
    OpenEditor editor (*instance);
    if (!report.check (editor.isOpen(), "the editor opens for typing"))
        return;
    // SAVE's centre in the bar's 1920-unit coordinates, at the editor's scale.
    const float s = (float) editor->getWidth() / 1920.0f;
    const auto save = editor->getScreenPosition() + juce::Point<float> (1284.0f * s, 27.0f * s).roundToInt();

    struct Case
    {
        const char* typed;
        const char* key;
        bool saved;
    };
    const Case cases[] = { { "Host Typed", "Return", true }, { "Not This", "Escape", false } };
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (juce::String (c.typed) + ".orvcor");
        const auto what = juce::String ("SAVE clicked, \"") + c.typed + "\" typed, " + c.key + " pressed";
        if (!report.check (dragPointer (save, save, idle), what + ": the pointer clicks (the X server's test extension)"))
            return;
        // The dialog appears and takes the keyboard; on a slow machine that
        // can take a while, and a key sent before it lands in the editor.
        auto* editorWindow = editor->getPeer()->getNativeHandle();
        const bool dialogHasKeyboard = PluginSession::waitFor ([&] { return keyboardIsElsewhere (editorWindow); }, 10000);
        if (!report.check (dialogHasKeyboard, what + ": a dialog takes the keyboard", "the keyboard is in " + keyboardWindowTitle()))
            return;
        if (!report.check (typeText (c.typed, idle) && pressKey (c.key, idle), what + ": the keys are sent"))
            return;
        // The dialog closes when the key has been handled; only then is the
        // file's presence or absence the answer.
        PluginSession::waitFor ([&] { return !keyboardIsElsewhere (editorWindow) && file.existsAsFile() == c.saved; }, 10000);
        PluginSession::pumpMessages (300);
        report.check (file.existsAsFile() == c.saved, what + (c.saved ? ": the preset is saved under that name" : ": nothing is saved"),
                      "user presets: " + juce::String (folder.findChildFiles (juce::File::findFiles, false).size()) +
                          "; the keyboard is in " + keyboardWindowTitle());
    }
    const auto state = ProjectState::pluginStateIn (ProjectState::projectOf (*instance));
    report.equal (state != nullptr ? state->getStringAttribute ("presetName") : juce::String(), juce::String ("Host Typed"),
                  "the typed preset is current");
    folder.getChildFile ("Host Typed.orvcor").deleteFile(); // the home as it was
}

RegisterChecks editorWindowChecks ("Editor window", checkEditorWindow);
RegisterChecks saveDialogTyping ("Editor save dialog", checkSaveDialogTyping);
RegisterChecks editorResizeChecks ("Editor resizes", checkEditorResizes);
} // namespace
