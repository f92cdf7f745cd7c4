// Each measurement drives the processor, writes its CSV files into a folder
// and returns lines of figures to print (what the plots show, in numbers).
#pragma once

#include <JuceHeader.h>

#include <string>
#include <vector>

namespace measure
{
using Figures = std::vector<std::string>;

Figures measureStaticCurves (const juce::File& folder);
Figures measureTimeResponses (const juce::File& folder);
Figures measureHarmonics (const juce::File& folder);
Figures measureOversampling (const juce::File& folder);
} // namespace measure
