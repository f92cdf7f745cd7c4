/*
 * Opens and rebuilds the two layers of a project block: binary-wrapped XML outside, and inside its
 * IComponent text the plug-in's own binary-wrapped XML. A block taken with projectOf can be read
 * by pluginStateIn and rebuilt by projectWith.
 */
#include "tools/hosting/ProjectState.h"

namespace ProjectState
{
std::unique_ptr<juce::XmlElement> pluginStateIn (const juce::MemoryBlock& project)
{
    auto head = juce::AudioProcessor::getXmlFromBinary (project.getData(), (int) project.getSize());
    if (head == nullptr || head->getChildByName ("IComponent") == nullptr)
        return {};
    juce::MemoryBlock component;
    // MemoryBlock's own base64 form, with the byte count in front, so writing must use MemoryBlock
    // too.
    if (!component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText()))
        return {};
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

juce::MemoryBlock projectWith (const juce::MemoryBlock& project, const juce::XmlElement& pluginState)
{
    auto head = juce::AudioProcessor::getXmlFromBinary (project.getData(), (int) project.getSize());
    juce::MemoryBlock component, result;
    juce::AudioProcessor::copyXmlToBinary (pluginState, component);
    // Without an IComponent element to fill, the result stays an empty block.
    if (auto* element = head != nullptr ? head->getChildByName ("IComponent") : nullptr)
    {
        // Adding text appends, so the old state has to go first.
        element->deleteAllTextElements();
        element->addTextElement (component.toBase64Encoding());
        juce::AudioProcessor::copyXmlToBinary (*head, result);
    }
    return result;
}

juce::MemoryBlock projectOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    return block;
}
} // namespace ProjectState
