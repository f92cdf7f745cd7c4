#pragma once

#include "editor/GrMeter.h"
#include "editor/LedLayer.h"
#include "editor/LinkChip.h"
#include "editor/PowerLamp.h"
#include "editor/ScaledImage.h"
#include "editor/SidechainChip.h"
#include "editor/SteppedKnob.h"
#include "editor/ToggleSwitch.h"
#include "editor/WindowConstrainer.h"
#include "presets/bar/PresetBar.h"

#include <JuceHeader.h>

#include <array>
#include <memory>

class OrvaneCorlithAudioProcessor;

/** The plug-in's window: a rendered faceplate of the rack unit with the parts
    that move drawn over it, at a size the user chooses and the state keeps. */
class OrvaneCorlithAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    static constexpr int baseWidth = 1920;
    static constexpr int baseHeight = 469; // the preset bar's 54 units and the faceplate's 415
    static constexpr int barHeight = 54;
    static constexpr float defaultScale = 0.67f;
    static constexpr float minScale = 0.4f;
    static constexpr float maxScale = 1.15f;
    static constexpr int meterTickMilliseconds = 16;
    // The needles move with the display's frames, no closer together than
    // this: every frame at 60 Hz, every other one on faster displays.
    static constexpr double minFrameMilliseconds = 12.0;

    explicit OrvaneCorlithAudioProcessorEditor (OrvaneCorlithAudioProcessor& processor);
    ~OrvaneCorlithAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Tab and Shift-Tab move the keyboard focus through the controls in
        panel order, wrapping at the ends. */
    bool keyPressed (const juce::KeyPress& key) override;
    /** The tooltip window lives only while the pointer is over the editor
        (these come from every control inside it). */
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    /** The meter update the frames (or the timer) run: LEDs from "power"
        and "external", needles towards the readings, moved on by the time
        since the last call (`nowMs` on a monotonic millisecond clock); the
        side-chain chip's animation every `SidechainChip::tickMilliseconds`
        and the preset bar's refresh every `PresetBar::refreshMilliseconds`. */
    void updateMeters (double nowMs);

    /** How many meter updates have run since the editor opened (read by the bench). */
    int getMeterUpdateCount() const noexcept { return meterUpdates; }

    /** The look-and-feel: fonts and placement for menus and value bubbles. */
    class LookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        juce::Font getPopupMenuFont() override;
        juce::Font getSliderPopupFont (juce::Slider&) override;
        int getSliderPopupPlacement (juce::Slider&) override;
    };

    /** The rendered panel, drawn at half scale: 1920 x 415 units. */
    class Faceplate : public juce::Component
    {
    public:
        explicit Faceplate (juce::Image panelImage);
        void paint (juce::Graphics& g) override;

        /** The mean colour of the panel's bottom edge, for the part of a
            pixel row the scaled panel leaves uncovered at the window's foot. */
        juce::Colour getEdgeColour() const noexcept { return edgeColour; }

        const orvane::ScaledImage& getPanel() const noexcept { return panel; }

    private:
        orvane::ScaledImage panel;
        juce::Colour edgeColour;
    };

    // Read by tests of the window's parts.
    Faceplate& getFaceplate() noexcept { return faceplate; }
    PresetBar& getPresetBar() noexcept { return presetBar; }
    orvane::SidechainChip& getSideChip() { return *sideChip; }
    orvane::LinkChip& getLinkChip() { return *linkChip; }
    SteppedKnob& getKnob (int channel, int index) { return *knobs[(size_t) channel][(size_t) index]; }
    ToggleSwitch& getToggle (int channel, int index) { return *toggles[(size_t) channel][(size_t) index]; }
    PowerLamp& getLamp() { return *lamp; }
    GrMeter& getMeter (int channel) { return *meters[(size_t) channel]; }
    LedLayer& getLeds() noexcept { return leds; }
    /** The tooltip window, while the pointer is over the editor. */
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltips.get(); }

private:
    void timerCallback() override;
    void onFrame();
    void addKnobs (int channel);
    void addToggles (int channel);
    void setFocusOrder();
    float storedScale() const;

    OrvaneCorlithAudioProcessor& proc;
    orvane::WindowConstrainer constrainer;
    LookAndFeel lnf;
    orvane::ScaledImage toggleUp, toggleDown, lampOn, lampOff;
    std::array<orvane::ScaledImage, 2> glass;
    Faceplate faceplate;
    PresetBar presetBar;
    std::unique_ptr<orvane::SidechainChip> sideChip;
    std::unique_ptr<orvane::LinkChip> linkChip;
    std::array<std::array<std::unique_ptr<SteppedKnob>, 6>, 2> knobs;
    std::array<std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 6>, 2> knobAttachments;
    std::array<std::array<std::unique_ptr<ToggleSwitch>, 6>, 2> toggles;
    std::unique_ptr<PowerLamp> lamp;
    std::array<std::unique_ptr<GrMeter>, 2> meters;
    LedLayer leds;
    // A tooltip window polls the pointer (its own timer and the desktop's)
    // as long as it exists, so it exists only while the pointer is here.
    std::unique_ptr<juce::TooltipWindow> tooltips;
    std::atomic<float>& powerValue;
    std::atomic<float>& externalValue;
    double lastTickMs = 0.0;
    double lastChipMs = 0.0;
    double lastBarMs = 0.0;
    double staleSeconds = 0.0;
    int lastSerial = 0;
    int meterUpdates = 0;
    bool ready = false;
    // The display's frame callback, which takes the meter update over from
    // the timer once the window shows: one wake-up a frame for both the
    // update and the repaint it asks for, instead of two.
    juce::VBlankAttachment frames{ this, [this] { onFrame(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneCorlithAudioProcessorEditor)
};
