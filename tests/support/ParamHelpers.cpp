/*
 * Converts between the 0 to 1 values that JUCE parameters work in and the plain ones tests are
 * written in, looking parameters up by ID. A GestureLog listens to every parameter of one
 * processor and turns each callback into a line of text, with values converted back to plain ones.
 */
#include "tests/support/ParamHelpers.h"

#include "processor/shell/PluginProcessor.h"

namespace testutil
{
namespace
{
juce::RangedAudioParameter& param (OrvaneCorlithAudioProcessor& p, const juce::String& id)
{
    auto* parameter = p.apvts.getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}

juce::String idAt (OrvaneCorlithAudioProcessor& p, int index)
{
    if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[index]))
        return ranged->getParameterID();
    return "?";
}
} // namespace

float plain (OrvaneCorlithAudioProcessor& p, const juce::String& id)
{
    auto& parameter = param (p, id);
    return parameter.convertFrom0to1 (parameter.getValue());
}

// Sends no gesture around the change, so a GestureLog shows a lone value line. With five choices,
// index 3 goes out as 0.75.
void setPlain (OrvaneCorlithAudioProcessor& p, const juce::String& id, float plainValue)
{
    param (p, id).setValueNotifyingHost (param (p, id).convertTo0to1 (plainValue));
}

GestureLog::GestureLog (OrvaneCorlithAudioProcessor& p) : processor (p)
{
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);
}

// Parameters keep plain pointers to their listeners, so the log must be destroyed before the
// processor.
GestureLog::~GestureLog()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

void GestureLog::parameterValueChanged (int index, float newValue)
{
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
    lines.add ("value " + idAt (processor, index) + " " + juce::String (ranged->convertFrom0to1 (newValue)));
}

void GestureLog::parameterGestureChanged (int index, bool starting)
{
    lines.add ((starting ? "begin " : "end ") + idAt (processor, index));
}
} // namespace testutil
