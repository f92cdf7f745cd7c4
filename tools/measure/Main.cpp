// orvane_measure <folder>: measures the processor for the manual's plots and
// writes one CSV file per plot into the folder (tools/measure/plots.gp draws
// them; scripts/manual-plots runs both). The figures it prints are the
// numbers the plots show.
#include "Measurements.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: orvane_measure <output folder>\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (!folder.createDirectory())
    {
        std::cerr << "orvane_measure: cannot create " << argv[1] << "\n";
        return 5;
    }

    for (auto* measurement :
         { measure::measureStaticCurves, measure::measureTimeResponses, measure::measureHarmonics, measure::measureOversampling })
        for (const auto& line : measurement (folder))
            std::cout << line << "\n";
    return 0;
}
