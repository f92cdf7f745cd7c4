// Attack and recovery of both sections for every choice: a 1 kHz burst that
// brings about 10 dB of reduction, then silence, with the reduction read
// from the processor's published readings once per short block. "a1" and
// "a2" are shown after a short burst and after a long one, since what they
// do depends on how long the reduction lasted.
#include "CsvFile.h"
#include "Measurements.h"
#include "ProcessorRig.h"

#include <cmath>

namespace measure
{
namespace
{
constexpr double rate = 48000.0;
constexpr int block = 16; // a third of a millisecond between readings

struct Section
{
    const char* name;
    std::vector<Setting> setup; // about 10 dB of reduction from the burst
    double burstPeakDb;
    const char* attackId;
    const char* recoveryId;
    const char* recoveryNames[6];
    bool isLimiter;
};

const Section compressor{ "compressor",
                          { { "ratio", 4.0f }, { "compThr", 10.0f }, { "gain", 0.0f }, { "limIn", 0.0f } },
                          -18.0 + 12.0, // 12 dB above the threshold at 6:1
                          "compFast",
                          "compRec",
                          { "100 ms", "400 ms", "800 ms", "1500 ms", "a1", "a2" },
                          false };
const Section limiter{ "limiter",
                       { { "compIn", 0.0f }, { "limThr", 0.0f } },
                       -14.0 + 10.0, // 10 dB above the threshold
                       "limFast",
                       "limRec",
                       { "50 ms", "100 ms", "200 ms", "800 ms", "a1", "a2" },
                       true };

std::vector<float> reduction (const Section& s, const Trace& t) { return s.isLimiter ? t.limGrDb : t.compGrDb; }

// Time from the end of the burst until the reduction falls to 1/e of its value there.
double fallTime (const std::vector<float>& gr, size_t burstEnd)
{
    const double start = gr[burstEnd - 1];
    for (size_t i = burstEnd; i < gr.size(); ++i)
        if (gr[i] <= start / std::exp (1.0))
            return (double) (i - burstEnd + 1) * block / rate;
    return -1.0;
}

// Time from the onset until the reduction reaches 1 - 1/e of its settled value.
double riseTime (const std::vector<float>& gr, double settled)
{
    for (size_t i = 0; i < gr.size(); ++i)
        if (gr[i] >= settled * (1.0 - 1.0 / std::exp (1.0)))
            return (double) (i + 1) * block / rate;
    return -1.0;
}

juce::String ms (double seconds) { return juce::String (seconds * 1000.0, 1) + " ms"; }

void attack (const Section& s, const juce::File& folder, Figures& figures)
{
    CsvFile csv (folder.getChildFile (juce::String ("attack-") + s.name + ".csv"), { "time_ms", "gr_fast", "gr_slow" });
    std::vector<std::vector<float>> curves;
    for (float fast : { 1.0f, 0.0f })
    {
        ProcessorRig rig (rate, block, s.setup);
        rig.set (s.attackId, fast);
        rig.set (s.recoveryId, 0.0f);
        const auto length = (int) (0.06 * rate);
        curves.push_back (reduction (s, rig.run (sine (1000.0, s.burstPeakDb, rate), length)));
        const double settled = curves.back()[curves.back().size() - 1];
        figures.push_back (std::string (s.name) + (fast > 0.5f ? " fast" : " slow") + " attack: 63 % of " +
                           juce::String (settled, 2).toStdString() + " dB after " + ms (riseTime (curves.back(), settled)).toStdString());
    }
    for (size_t i = 0; i < curves[0].size(); ++i)
        csv.row ({ (double) (i + 1) * block / rate * 1000.0, curves[0][i], curves[1][i] });
}

void recovery (const Section& s, const juce::File& folder, Figures& figures)
{
    struct Run
    {
        int choice;
        double burstSeconds;
        std::string label;
    };
    std::vector<Run> runs;
    for (int c = 0; c < 4; ++c)
        runs.push_back ({ c, 1.0, s.recoveryNames[c] });
    for (int c = 4; c < 6; ++c)
    {
        runs.push_back ({ c, 0.05, std::string (s.recoveryNames[c]) + " after 50 ms" });
        runs.push_back ({ c, 3.0, std::string (s.recoveryNames[c]) + " after 3 s" });
    }

    const double after = 12.0;
    std::vector<std::vector<float>> curves;
    for (const auto& run : runs)
    {
        ProcessorRig rig (rate, block, s.setup);
        rig.set (s.recoveryId, (float) run.choice);
        const int burst = (int) (run.burstSeconds * rate);
        const auto tone = sine (1000.0, s.burstPeakDb, rate);
        const auto gr = reduction (s, rig.run ([&] (int n) { return n < burst ? tone (n) : 0.0f; }, burst + (int) (after * rate)));
        const auto end = (size_t) (burst / block);
        curves.emplace_back (gr.begin() + (long) end, gr.end());
        figures.push_back (std::string (s.name) + " recovery " + run.label + ": from " + juce::String (gr[end - 1], 2).toStdString() +
                           " dB to 1/e in " + ms (fallTime (gr, end)).toStdString());
    }

    std::vector<std::string> columns{ "time_s" };
    for (const auto& run : runs)
        columns.push_back (run.label);
    CsvFile csv (folder.getChildFile (juce::String ("recovery-") + s.name + ".csv"), columns, CsvFile::Header::legend);
    const size_t rows = curves[0].size();
    for (size_t i = 0; i < rows; i += (i < 3000 ? 1 : 6)) // finer while the fast choices move
    {
        std::vector<double> values{ (double) i * block / rate };
        for (const auto& c : curves)
            values.push_back (i < c.size() ? c[i] : 0.0f);
        csv.row (values);
    }
}
} // namespace

Figures measureTimeResponses (const juce::File& folder)
{
    Figures figures;
    for (const auto* s : { &compressor, &limiter })
    {
        attack (*s, folder, figures);
        recovery (*s, folder, figures);
    }
    return figures;
}
} // namespace measure
