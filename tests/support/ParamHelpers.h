#pragma once

#include <JuceHeader.h>

class OrvaneCorlithAudioProcessor;

namespace testutil
{
/** The parameter's plain value: choice index or 0/1. */
float plain (OrvaneCorlithAudioProcessor& p, const juce::String& id);

/** Sets a parameter's plain value as a host would (notifying listeners). */
void setPlain (OrvaneCorlithAudioProcessor& p, const juce::String& id, float plainValue);

/** Records begin/value/end gestures of every parameter, in order, as text
    lines such as "begin gain_1", "value gain_1 5", "end gain_1". */
class GestureLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureLog (OrvaneCorlithAudioProcessor& p);
    ~GestureLog() override;

    juce::StringArray lines;

private:
    void parameterValueChanged (int index, float newValue) override;
    void parameterGestureChanged (int index, bool starting) override;

    OrvaneCorlithAudioProcessor& processor;
};
} // namespace testutil
