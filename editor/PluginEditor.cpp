#include "editor/PluginEditor.h"

#include "editor/Panel.h"
#include "editor/shared/FontCompat.h"
#include "presets/reading/XmlReading.h"
#include "processor/shell/PluginProcessor.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
juce::Image decode (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); }

const juce::Identifier uiScaleProperty ("uiScale");

struct KnobRow
{
    const char* baseId;
    const char* tooltip;
};

const KnobRow knobRows[6] = {
    { "limThr", "Limiter threshold, +4 ... +15 dBu" },
    { "limRec", "Limiter recovery: 50, 100, 200, 800 ms, a1 (100 ms / 2 s auto), a2 (50 ms / 5 s auto)" },
    { "compThr", "Compressor threshold, -20 ... +10 dBu" },
    { "compRec", "Compressor recovery: 100, 400, 800, 1500 ms, a1, a2 (auto)" },
    { "gain", "Compressor make-up gain, 0 ... 20 dB" },
    { "ratio", "Compressor ratio: 1.5, 2, 3, 4, 6:1 (soft knee)" },
};

struct ToggleRow
{
    const char* id;
    bool global; // the identifier is used as it stands, not per channel
    bool downIsOn;
    const char* tooltip;
};

// [channel][toggle index]; the two rows differ only in their last toggle.
const ToggleRow toggleRows[2][6] = {
    {
        { "limIn", false, true, "Limiter in (down) / out (up)" },
        { "limFast", false, false, "Limiter attack: fast 2 ms (up) / slow 4 ms (down)" },
        { "compIn", false, true, "Compressor in (down) / out (up)" },
        { "compFast", false, false, "Compressor attack: fast 3 ms (up) / slow 6 ms with 100 Hz side-chain high-pass (down)" },
        { "bypass", false, false, "Bypass (up): straight through / in (down)" },
        { "stereo", true, true,
          "Mono (up): channels independent / stereo (down): linked - side chains joined and both channels' controls move together" },
    },
    {
        { "limIn", false, true, "Limiter in (down) / out (up)" },
        { "limFast", false, false, "Limiter attack: fast 2 ms (up) / slow 4 ms (down)" },
        { "compIn", false, true, "Compressor in (down) / out (up)" },
        { "compFast", false, false, "Compressor attack: fast 3 ms (up) / slow 6 ms with 100 Hz side-chain high-pass (down)" },
        { "bypass", false, false, "Bypass (up): straight through / in (down)" },
        { "external", true, false, "External control (up): side chains driven by the side-chain input / internal (down)" },
    },
};

/** JUCE's VST3 wrapper sets the host's size on the editor from inside the
    host's onSize call and ignores any size the editor takes meanwhile; told
    again once that call is over, it asks the host for the size taken. */
void tellParentLater (juce::Component& editor)
{
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<juce::Component> (&editor)]
        {
            if (safe != nullptr)
                if (auto* parent = safe->getParentComponent())
                    parent->childBoundsChanged (safe.getComponent());
        });
}

constexpr int tooltipDelayMilliseconds = 700;
constexpr double staleAfterSeconds = 0.25; // no audio for this long: the needles fall back
constexpr double maxTickSeconds = 0.1;     // a stalled message thread counts as this long
} // namespace

//==============================================================================
juce::Font OrvaneCorlithAudioProcessorEditor::LookAndFeel::getPopupMenuFont() { return orvane::makeFont ({}, "Regular", 15.0f); }

juce::Font OrvaneCorlithAudioProcessorEditor::LookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return orvane::makeFont ({}, "Bold", 19.0f);
}

int OrvaneCorlithAudioProcessorEditor::LookAndFeel::getSliderPopupPlacement (juce::Slider&) { return juce::BubbleComponent::above; }

//==============================================================================
OrvaneCorlithAudioProcessorEditor::Faceplate::Faceplate (juce::Image panelImage) : panel (std::move (panelImage))
{
    setOpaque (true);
    const auto& image = panel.getSource();
    float r = 0.0f, g = 0.0f, b = 0.0f;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        const auto c = image.getPixelAt (x, image.getHeight() - 1);
        r += c.getFloatRed(), g += c.getFloatGreen(), b += c.getFloatBlue();
    }
    const float n = (float) juce::jmax (1, image.getWidth());
    edgeColour = juce::Colour::fromFloatRGBA (r / n, g / n, b / n, 1.0f);
}

void OrvaneCorlithAudioProcessorEditor::Faceplate::paint (juce::Graphics& g)
{
    panel.drawInto (g, { 0.0f, 0.0f, Panel::width, Panel::height });
}

//==============================================================================
OrvaneCorlithAudioProcessorEditor::OrvaneCorlithAudioProcessorEditor (OrvaneCorlithAudioProcessor& processor)
    : juce::AudioProcessorEditor (processor), proc (processor), constrainer (baseWidth, baseHeight, minScale, maxScale),
      toggleUp (decode (BinaryData::toggle_up_png, BinaryData::toggle_up_pngSize)),
      toggleDown (decode (BinaryData::toggle_down_png, BinaryData::toggle_down_pngSize)),
      lampOn (decode (BinaryData::lamp_on_png, BinaryData::lamp_on_pngSize)),
      lampOff (decode (BinaryData::lamp_off_png, BinaryData::lamp_off_pngSize)),
      glass{ orvane::ScaledImage (decode (BinaryData::glass1_png, BinaryData::glass1_pngSize)),
             orvane::ScaledImage (decode (BinaryData::glass2_png, BinaryData::glass2_pngSize)) },
      faceplate (decode (BinaryData::panel_png, BinaryData::panel_pngSize)), presetBar (processor.presets),
      leds (decode (BinaryData::led_red_png, BinaryData::led_red_pngSize),
            decode (BinaryData::led_green_png, BinaryData::led_green_pngSize)),
      powerValue (*processor.apvts.getRawParameterValue ("power")), externalValue (*processor.apvts.getRawParameterValue ("external"))
{
    faceplate.setBounds (0, 0, (int) Panel::width, (int) Panel::height);

    lnf.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xee1d2733));
    lnf.setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xffd8dde3));
    lnf.setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xee1d2733));
    lnf.setColour (juce::TooltipWindow::textColourId, juce::Colours::white);
    BarLook::setPopUpColours (lnf);
    setLookAndFeel (&lnf);

    addAndMakeVisible (faceplate);
    addAndMakeVisible (presetBar);

    // The chips in the bar: side-chain keying after the title, stereo link at the right end.
    sideChip = std::make_unique<orvane::SidechainChip> (
        *proc.apvts.getParameter ("external"), [&p = proc] { return p.sidechainLevelDb.load (std::memory_order_relaxed); },
        [&p = proc] { return p.sidechainActive.load (std::memory_order_relaxed); });
    presetBar.setLeftChip (sideChip.get(), &orvane::SidechainChip::widthFor);

    linkChip = std::make_unique<orvane::LinkChip> (
        *proc.apvts.getParameter ("stereo"),
        "Stereo link: ON. Both side chains are linked (the image holds) and channels 1 and 2 move together: turn a control on either "
        "channel and the other follows.",
        "Stereo link: OFF. The two channels work independently (dual mono). Switching it back on copies channel 1's settings onto "
        "channel 2.");
    presetBar.setRightChip (linkChip.get(), &orvane::LinkChip::widthFor);

    for (int c = 0; c < 2; ++c)
    {
        addKnobs (c);
        addToggles (c);
        meters[(size_t) c] =
            std::make_unique<GrMeter> (faceplate.getPanel(), glass[(size_t) c],
                                       juce::Rectangle<float> (Panel::face[c][0], Panel::face[c][1], Panel::face[c][2], Panel::face[c][3]));
        faceplate.addAndMakeVisible (*meters[(size_t) c]);
    }

    lamp = std::make_unique<PowerLamp> (*proc.apvts.getParameter ("power"), lampOn, lampOff);
    lamp->setBounds (juce::Rectangle<float> (Panel::lampRect[0], Panel::lampRect[1], Panel::lampRect[2], Panel::lampRect[3])
                         .getSmallestIntegerContainer());
    lamp->setTooltip ("Power (off = true bypass)");
    lamp->setTitle ("Power");
    faceplate.addAndMakeVisible (*lamp);

    leds.setBounds (0, 0, (int) Panel::width, (int) Panel::height);
    faceplate.addAndMakeVisible (leds);
    setFocusOrder();

    // The window keeps the faceplate's proportions between 0.4 and 1.15 of its full size.
    setResizable (true, true);
    setConstrainer (&constrainer);
    const auto size = constrainer.sizeFor (storedScale());
    setSize (size.getWidth(), size.getHeight());

    // From here on a resize is the user's or the host's, and is remembered.
    ready = true;

    addMouseListener (this, true);

    // The first update sets the LEDs and the needles' targets but moves nothing.
    lastTickMs = lastChipMs = lastBarMs = juce::Time::getMillisecondCounterHiRes();
    updateMeters (lastTickMs);
    startTimer (meterTickMilliseconds);
}

OrvaneCorlithAudioProcessorEditor::~OrvaneCorlithAudioProcessorEditor()
{
    stopTimer();
    removeMouseListener (this);
    tooltips.reset();
    // No component may still refer to the look-and-feel when it goes.
    setLookAndFeel (nullptr);
}

void OrvaneCorlithAudioProcessorEditor::addKnobs (int channel)
{
    for (int k = 0; k < 6; ++k)
    {
        const auto id = OrvaneCorlithAudioProcessor::pid (knobRows[k].baseId, channel);
        auto& parameter = *proc.apvts.getParameter (id);

        auto knob = std::make_unique<SteppedKnob> (k);
        knob->placeAt ({ Panel::knob[channel][k][0], Panel::knob[channel][k][1] });
        knob->setTitle (parameter.getName (40));
        knob->setTooltip (knobRows[k].tooltip);
        faceplate.addAndMakeVisible (*knob);

        knobAttachments[(size_t) channel][(size_t) k] =
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (proc.apvts, id, *knob);
        knob->bindTo (parameter, faceplate);
        knobs[(size_t) channel][(size_t) k] = std::move (knob);
    }
}

void OrvaneCorlithAudioProcessorEditor::addToggles (int channel)
{
    for (int t = 0; t < 6; ++t)
    {
        const auto& row = toggleRows[channel][t];
        const auto id = row.global ? juce::String (row.id) : OrvaneCorlithAudioProcessor::pid (row.id, channel);
        auto& parameter = *proc.apvts.getParameter (id);

        auto toggle = std::make_unique<ToggleSwitch> (parameter, toggleUp, toggleDown, row.downIsOn);
        toggle->placeAt ({ Panel::toggle[channel][t][0], Panel::toggle[channel][t][1] });
        toggle->setTooltip (row.tooltip);
        toggle->setTitle (parameter.getName (40));
        faceplate.addAndMakeVisible (*toggle);
        toggles[(size_t) channel][(size_t) t] = std::move (toggle);
    }
}

void OrvaneCorlithAudioProcessorEditor::setFocusOrder()
{
    // The chips in the bar first, then channel 1's controls from left to
    // right, channel 2's, and the power lamp last. The window itself takes
    // the focus, so Tab starts from there; a click on the bare panel or bar
    // moves the focus nowhere (JUCE would hand it to their first control,
    // which the keys would then turn unseen).
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    presetBar.setExplicitFocusOrder (1);
    faceplate.setExplicitFocusOrder (2);
    presetBar.setMouseClickGrabsKeyboardFocus (false);
    faceplate.setMouseClickGrabsKeyboardFocus (false);
    int order = 1;
    for (int c = 0; c < 2; ++c)
    {
        std::vector<std::pair<float, juce::Component*>> row;
        for (int k = 0; k < 6; ++k)
            row.emplace_back (Panel::knob[c][k][0], knobs[(size_t) c][(size_t) k].get());
        for (int t = 0; t < 6; ++t)
            row.emplace_back (Panel::toggle[c][t][0], toggles[(size_t) c][(size_t) t].get());
        std::sort (row.begin(), row.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [x, control] : row)
            control->setExplicitFocusOrder (order++);
    }
    lamp->setExplicitFocusOrder (order);
}

std::unique_ptr<juce::ComponentTraverser> OrvaneCorlithAudioProcessorEditor::createKeyboardFocusTraverser()
{
    // JUCE's own Tab handling, which a control's Tab reaches first, stops at
    // the ends of the list: this one wraps round as the editor's own does.
    struct Wrapping : juce::KeyboardFocusTraverser
    {
        explicit Wrapping (juce::Component& w) : window (w) {}
        juce::Component* getNextComponent (juce::Component* current) override
        {
            if (auto* next = juce::KeyboardFocusTraverser::getNextComponent (current))
                return next;
            const auto all = getAllComponents (&window);
            return all.empty() ? nullptr : all.front();
        }
        juce::Component* getPreviousComponent (juce::Component* current) override
        {
            if (auto* previous = juce::KeyboardFocusTraverser::getPreviousComponent (current))
                return previous;
            const auto all = getAllComponents (&window);
            return all.empty() ? nullptr : all.back();
        }
        juce::Component& window;
    };
    return std::make_unique<Wrapping> (*this);
}

bool OrvaneCorlithAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const bool forwards = key == juce::KeyPress::tabKey;
    const bool backwards = key == juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
    if (!forwards && !backwards)
        return false;
    const auto controls = createKeyboardFocusTraverser()->getAllComponents (this);
    if (controls.empty())
        return true;
    const auto current = std::find (controls.begin(), controls.end(), getCurrentlyFocusedComponent());
    const auto n = (std::ptrdiff_t) controls.size();
    std::ptrdiff_t next = 0;
    if (current == controls.end())
        next = forwards ? 0 : n - 1;
    else
        next = ((current - controls.begin()) + (forwards ? 1 : n - 1)) % n;
    controls[(size_t) next]->grabKeyboardFocus();
    return true;
}

void OrvaneCorlithAudioProcessorEditor::mouseEnter (const juce::MouseEvent&)
{
    if (tooltips == nullptr)
        tooltips = std::make_unique<juce::TooltipWindow> (this, tooltipDelayMilliseconds);
}

void OrvaneCorlithAudioProcessorEditor::mouseExit (const juce::MouseEvent&)
{
    // JUCE names the component the pointer moves to before it sends the exit,
    // so a move from one control to the next keeps the window.
    if (!isMouseOver (true))
        tooltips.reset();
}

float OrvaneCorlithAudioProcessorEditor::storedScale() const
{
    // Absent: the default. Not a number: 0, which the clamp makes the smallest size.
    // The guard: a host may be restoring the tree from its own thread.
    const auto stored = [this]
    {
        const auto lock = proc.settingsGuard.hold();
        return proc.apvts.state.getProperty (uiScaleProperty);
    }();
    const double scale = stored.isVoid() ? (double) defaultScale : XmlReading::readNumber (stored).value_or (0.0);
    return juce::jlimit (minScale, maxScale, (float) scale);
}

void OrvaneCorlithAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The window's height is 469 s rounded: the faceplate can fall short of
    // its last pixel row by a fraction, which would show whatever lies behind.
    g.fillAll (faceplate.getEdgeColour());
}

void OrvaneCorlithAudioProcessorEditor::resized()
{
    // A host or window manager that sets a size without asking gets the
    // largest size inside it that keeps the proportions.
    if (!constrainer.fits (getWidth(), getHeight()))
    {
        const auto size = constrainer.sizeInside (getWidth(), getHeight());
        setSize (size.getWidth(), size.getHeight());
        tellParentLater (*this);
        return;
    }

    const float s = (float) getWidth() / (float) baseWidth;
    presetBar.setBounds (0, 0, PresetBar::width, PresetBar::height);
    presetBar.setTransform (juce::AffineTransform::scale (s));
    faceplate.setTransform (juce::AffineTransform::translation (0.0f, (float) barHeight).scaled (s));

    if (ready)
    {
        const auto lock = proc.settingsGuard.hold();
        proc.apvts.state.setProperty (uiScaleProperty, (double) s, nullptr);
    }
}

void OrvaneCorlithAudioProcessorEditor::timerCallback() { updateMeters (juce::Time::getMillisecondCounterHiRes()); }

void OrvaneCorlithAudioProcessorEditor::onFrame()
{
    // The timer only stands in until the display's frames arrive (a window
    // system without them keeps it).
    if (isTimerRunning())
        stopTimer();
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (now - lastTickMs >= minFrameMilliseconds)
        updateMeters (now);
}

void OrvaneCorlithAudioProcessorEditor::updateMeters (double nowMs)
{
    const double dt = juce::jlimit (0.0, maxTickSeconds, (nowMs - lastTickMs) * 0.001);
    lastTickMs = nowMs;
    ++meterUpdates;

    const bool powerOn = powerValue.load (std::memory_order_relaxed) > 0.5f;
    const bool externalOn = externalValue.load (std::memory_order_relaxed) > 0.5f;
    leds.setState (powerOn, externalOn);

    // The audio code advances the serial whenever it has processed audio.
    const int serial = proc.meterSerial.load (std::memory_order_relaxed);
    if (serial != lastSerial)
    {
        lastSerial = serial;
        staleSeconds = 0.0;
    }
    else
    {
        staleSeconds += dt;
    }

    for (size_t c = 0; c < 2; ++c)
    {
        const bool live = powerOn && staleSeconds < staleAfterSeconds;
        meters[c]->setTarget (live ? proc.grReadings[c].total.load (std::memory_order_relaxed) : 0.0f);
        meters[c]->advance (dt);
    }

    // The chip and the bar keep their own pace on the frames; a frame
    // arriving a little early still counts (half of the shortest frame gap).
    const double slack = minFrameMilliseconds * 0.5;
    if (nowMs - lastChipMs >= orvane::SidechainChip::tickMilliseconds - slack)
    {
        sideChip->tick (juce::jmin (maxTickSeconds, (nowMs - lastChipMs) * 0.001));
        lastChipMs = nowMs;
    }
    if (nowMs - lastBarMs >= PresetBar::refreshMilliseconds - slack)
    {
        presetBar.refresh();
        lastBarMs = nowMs;
    }
}
