#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A host project block from JUCE's VST3 hosting wraps the plug-in's own state
// block as the VST3 component state ("IComponent", base64). Values the
// plug-in sets itself reach this host's parameter view late or not at all;
// the project data is what counts, so checks read and write it here.
namespace ProjectState
{
/** The plug-in's saved state ("Parameters") inside a host project block, or null. */
std::unique_ptr<juce::XmlElement> pluginStateIn (const juce::MemoryBlock& project);

/** The same project with the plug-in's state replaced. */
juce::MemoryBlock projectWith (const juce::MemoryBlock& project, const juce::XmlElement& pluginState);

/** The instance's project block. */
juce::MemoryBlock projectOf (juce::AudioPluginInstance& instance);
} // namespace ProjectState
