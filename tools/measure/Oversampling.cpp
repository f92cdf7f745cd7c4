// The frequency response of the oversampling alone: an impulse through the
// unit with power off (the dry path still passes the up- and down-sampling
// filters), at the common host rates; the latency is taken out.
#include "CsvFile.h"
#include "Measurements.h"
#include "ProcessorRig.h"

#include <cmath>

namespace measure
{
Figures measureOversampling (const juce::File& folder)
{
    Figures figures;
    constexpr int order = 15, size = 1 << order;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        ProcessorRig rig (rate, 512, { { "power", 0.0f } });
        // The impulse comes late enough that the filters' ringing before it stays in the window.
        const auto trace = rig.run ([] (int n) { return n == 1024 ? 1.0f : 0.0f; }, size);

        std::vector<float> spectrum ((size_t) size * 2, 0.0f);
        std::copy (trace.output.begin(), trace.output.end(), spectrum.begin());
        juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (spectrum.data());

        CsvFile csv (folder.getChildFile ("oversampling-" + juce::String ((int) rate) + ".csv"), { "frequency_hz", "gain_db" });
        double worstPassband = 0.0, minus3 = 0.0;
        for (int k = 1; k <= size / 2; ++k)
        {
            const double f = k * rate / size, db = 20.0 * std::log10 (spectrum[(size_t) k] + 1e-12);
            csv.row ({ f, db });
            if (f <= 20000.0)
                worstPassband = std::max (worstPassband, std::abs (db));
            if (minus3 == 0.0 && db < -3.0)
                minus3 = f;
        }
        figures.push_back ("oversampling at " + juce::String (rate / 1000.0, 1).toStdString() + " kHz: latency " +
                           std::to_string (rig.latency()) + " samples, passband within " + juce::String (worstPassband, 4).toStdString() +
                           " dB up to 20 kHz, -3 dB at " + std::to_string ((int) minus3) + " Hz, " +
                           juce::String (20.0 * std::log10 (spectrum[(size_t) size / 2] + 1e-12), 1).toStdString() + " dB at Nyquist");
    }
    return figures;
}
} // namespace measure
