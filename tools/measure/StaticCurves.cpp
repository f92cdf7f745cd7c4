// The compressor's static curve for every ratio, and the limiter's: a steady
// 1 kHz sine at each level, the reduction read from the sound itself (input
// RMS less output RMS, make-up gain 0 dB) once it has settled. The peak
// detector (0.2 ms up, 20 ms down) settles a little below a sine's peak, so
// the reduction of a constant level, which it follows exactly, is measured
// too: read from the published meter value, as the needle shows it.
#include "CsvFile.h"
#include "Measurements.h"
#include "ProcessorRig.h"

#include <cmath>

namespace measure
{
namespace
{
constexpr double rate = 48000.0;
constexpr int settle = 14400; // 0.3 s per level
constexpr int window = 4800;  // the last 0.1 s, 100 whole cycles

// Reduction in dB of a sine at peakDb through a rig set up for one section.
double reductionAt (ProcessorRig& rig, double peakDb)
{
    const auto source = sine (1000.0, peakDb, rate);
    std::vector<float> input (settle);
    for (int n = 0; n < settle; ++n)
        input[(size_t) n] = source (n);
    const auto trace = rig.run ([&input] (int n) { return input[(size_t) n]; }, settle);
    return rmsDb (input, settle - window, settle) - rmsDb (trace.output, settle - window, settle);
}

// Reduction the unit reports for a constant input at levelDb.
double reportedAt (ProcessorRig& rig, double levelDb, bool limiterSection)
{
    const auto level = (float) std::pow (10.0, levelDb / 20.0);
    const auto trace = rig.run ([level] (int) { return level; }, settle);
    return (limiterSection ? trace.limGrDb : trace.compGrDb).back();
}
} // namespace

Figures measureStaticCurves (const juce::File& folder)
{
    Figures figures;
    const char* ratioNames[] = { "1.5:1", "2:1", "3:1", "4:1", "6:1" };
    const double compThresholdDb = -18.0; // "0 dBu"

    CsvFile comp (folder.getChildFile ("static-compressor.csv"),
                  { "level_above_threshold_db", "gr_1.5", "gr_2", "gr_3", "gr_4", "gr_6", "constant_1.5", "constant_2", "constant_3",
                    "constant_4", "constant_6" });
    std::vector<std::unique_ptr<ProcessorRig>> rigs;
    for (int r = 0; r < 5; ++r)
        rigs.push_back (std::make_unique<ProcessorRig> (rate, 480,
                                                        std::vector<Setting>{ { "ratio", (float) r },
                                                                              { "compThr", 10.0f },
                                                                              { "gain", 0.0f },
                                                                              { "compFast", 1.0f },
                                                                              { "compRec", 0.0f },
                                                                              { "limIn", 0.0f } }));

    for (double u = -20.0; u <= 20.001; u += 0.5)
    {
        std::vector<double> row{ u };
        for (auto& rig : rigs)
            row.push_back (reductionAt (*rig, compThresholdDb + u));
        for (auto& rig : rigs)
            row.push_back (reportedAt (*rig, compThresholdDb + u, false));
        comp.row (row);
        if (u == -5.0 || u == 0.0 || u == 5.0 || u == 15.0)
        {
            juce::String line ("compressor " + juce::String (u, 1) + " dB above threshold: reduction");
            for (int r = 0; r < 5; ++r)
                line << " " << ratioNames[r] << " " << juce::String (row[(size_t) r + 1], 2) << " (constant "
                     << juce::String (row[(size_t) r + 6], 2) << ")";
            figures.push_back (line.toStdString());
        }
    }

    const double limThresholdDb = -14.0; // "+4 dBu"
    CsvFile lim (folder.getChildFile ("static-limiter.csv"), { "level_above_threshold_db", "gr", "constant" });
    ProcessorRig limiter (rate, 480, { { "compIn", 0.0f }, { "limThr", 0.0f }, { "limFast", 1.0f }, { "limRec", 0.0f } });
    for (double u = -6.0; u <= 12.001; u += 0.25)
    {
        const double gr = reductionAt (limiter, limThresholdDb + u);
        const double constant = reportedAt (limiter, limThresholdDb + u, true);
        lim.row ({ u, gr, constant });
        if (u == 0.0 || u == 1.0 || u == 10.0)
            figures.push_back ("limiter " + juce::String (u, 1).toStdString() + " dB above threshold: reduction " +
                               juce::String (gr, 2).toStdString() + " (constant " + juce::String (constant, 2).toStdString() + ")");
    }
    return figures;
}
} // namespace measure
