// The harmonic colour against gain reduction: a steady 1 kHz sine driven ever
// further into one section (the other out, make-up 0 dB); the second and
// third harmonics of the output, relative to the fundamental, once settled.
#include "CsvFile.h"
#include "Measurements.h"
#include "ProcessorRig.h"

#include <cmath>

namespace measure
{
namespace
{
constexpr double rate = 48000.0;
constexpr int settle = 24000; // 0.5 s per level
constexpr int window = 4800;  // 100 whole cycles of 1 kHz

// Amplitude of the component at `frequency` over the window (a single DFT bin).
double amplitudeAt (const std::vector<float>& x, double frequency)
{
    double re = 0.0, im = 0.0;
    const double step = 2.0 * juce::MathConstants<double>::pi * frequency / rate;
    for (int i = 0; i < window; ++i)
    {
        const double v = x[(size_t) (settle - window + i)];
        re += v * std::cos (step * i);
        im -= v * std::sin (step * i);
    }
    return 2.0 * std::sqrt (re * re + im * im) / window;
}

double dbc (double harmonic, double fundamental) { return 20.0 * std::log10 (harmonic / fundamental + 1e-12); }

void sweep (const char* name, const std::vector<Setting>& setup, double fromDb, double toDb, bool limiterSection, const juce::File& folder,
            Figures& figures)
{
    CsvFile csv (folder.getChildFile (juce::String ("harmonics-") + name + ".csv"), { "input_peak_dbfs", "gr_db", "h2_dbc", "h3_dbc" });
    ProcessorRig rig (rate, 480, setup);
    for (double level = fromDb; level <= toDb + 0.001; level += 1.0)
    {
        const auto trace = rig.run (sine (1000.0, level, rate), settle);
        const double gr = (limiterSection ? trace.limGrDb : trace.compGrDb).back();
        const double h1 = amplitudeAt (trace.output, 1000.0);
        const double h2 = dbc (amplitudeAt (trace.output, 2000.0), h1);
        const double h3 = dbc (amplitudeAt (trace.output, 3000.0), h1);
        csv.row ({ level, gr, h2, h3 });
        if (std::abs (gr - 12.0) < 0.6 || std::abs (gr - 24.0) < 0.6 || level == fromDb)
            figures.push_back (std::string (name) + " at " + juce::String (gr, 1).toStdString() + " dB reduction: H2 " +
                               juce::String (h2, 1).toStdString() + " dBc, H3 " + juce::String (h3, 1).toStdString() + " dBc");
    }
}
} // namespace

Figures measureHarmonics (const juce::File& folder)
{
    Figures figures;
    sweep ("compressor",
           { { "ratio", 4.0f }, { "compThr", 0.0f }, { "gain", 0.0f }, { "compFast", 1.0f }, { "compRec", 0.0f }, { "limIn", 0.0f } },
           -44.0, -6.0, false, folder, figures);
    sweep ("limiter", { { "compIn", 0.0f }, { "limThr", 0.0f }, { "limFast", 1.0f }, { "limRec", 0.0f } }, -18.0, 12.0, true, folder,
           figures);
    return figures;
}
} // namespace measure
