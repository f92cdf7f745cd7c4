#pragma once

#include "editor/Panel.h"
#include "editor/PluginEditor.h"
#include "processor/shell/PluginProcessor.h"
#include "tests/support/ParamHelpers.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace editortest
{
/** A processor in a temporary home and, on demand, its editor, made and
    destroyed as a host does (the processor is told when the editor goes). */
class WithEditor : public ::testing::Test
{
protected:
    ~WithEditor() override { closeEditor(); }

    OrvaneCorlithAudioProcessorEditor& openEditor()
    {
        closeEditor();
        editor.reset (dynamic_cast<OrvaneCorlithAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        if (editor == nullptr)
            throw std::runtime_error ("the processor made no editor of ours");
        return *editor;
    }

    void closeEditor()
    {
        if (editor != nullptr)
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    /** Opens the editor at a scale: the window is set to 1920 s wide. */
    OrvaneCorlithAudioProcessorEditor& openAt (float scale)
    {
        auto& e = openEditor();
        e.setSize ((int) std::lround (1920.0f * scale), (int) std::lround (469.0f * scale));
        return e;
    }

    TempHome home;
    OrvaneCorlithAudioProcessor processor;
    std::unique_ptr<OrvaneCorlithAudioProcessorEditor> editor;
};

/** The whole window as the screen would show it. */
inline juce::Image snapshot (juce::Component& c)
{
    auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    return image.convertedToFormat (juce::Image::ARGB);
}

/** A panel point in window pixels at the editor's current scale. */
inline juce::Point<float> toWindow (const OrvaneCorlithAudioProcessorEditor& e, juce::Point<float> panel)
{
    const float s = (float) e.getWidth() / 1920.0f;
    return { panel.x * s, (panel.y + 54.0f) * s };
}

/** Per-pixel difference of two snapshots (sum of the colour channels). */
inline int difference (const juce::Image& a, const juce::Image& b, int x, int y)
{
    const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
    return std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
}

/** Where two snapshots differ inside a window-pixel rectangle: the
    difference-weighted centre, and the total weight (0 when identical). */
struct Change
{
    juce::Point<float> centre;
    double weight = 0.0;
};

inline Change changeBetween (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int threshold = 24)
{
    area = area.getIntersection (a.getBounds());
    double sx = 0.0, sy = 0.0, w = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const int d = difference (a, b, x, y);
            if (d < threshold)
                continue;
            sx += d * (x + 0.5);
            sy += d * (y + 0.5);
            w += d;
        }
    if (w == 0.0)
        return {};
    return { { (float) (sx / w), (float) (sy / w) }, w };
}

/** Degrees clockwise from up of the direction from `from` to `to`. */
inline float bearing (juce::Point<float> from, juce::Point<float> to)
{
    return juce::radiansToDegrees (std::atan2 (to.x - from.x, from.y - to.y));
}
} // namespace editortest
