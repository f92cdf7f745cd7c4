/*
 * Keeps a list of 31 factory entries differing only in index, which refresh() rebuilds from empty.
 */
#include "presets/PresetManager.h"

// TEMPORARY until presets land.
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& t) : apvts (t) { refresh(); }
void PresetManager::refresh()
{
    entries.clear();
    for (int i = 0; i < 31; ++i)
        entries.push_back ({ "x", "x", true, i, {} });
}
bool PresetManager::load (int) { return false; }
