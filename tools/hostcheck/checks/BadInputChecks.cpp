// What a faulty host or upstream plug-in can hand the unit, through the
// real bundle: single wild samples on the main and side-chain inputs, and
// rates no machine runs at. The output stays finite and comes back to what
// a clean run gives.
#include "tools/hostcheck/Checks.h"

#include <cfloat>
#include <cmath>

namespace
{
constexpr int block = 512;
constexpr int spikeAt = 12000; // a quarter second in at 48 kHz

/** A -20 dBFS 1 kHz tone on every input for `seconds`, one sample of `spike`
    on channel 0 of the main input or of the side-chain; channel 0 of the
    output. The unit keys from the side-chain when the spike is there. */
std::vector<float> run (PluginSession& session, double rate, bool onSidechain, bool fastRecovery, float spike, double seconds)
{
    auto instance = session.createInstance (rate, block);
    if (instance == nullptr || !PluginSession::useStereoWithStereoSidechain (*instance))
        return {};
    auto set = [&instance] (const juce::String& id, float normalised)
    {
        if (auto* p = PluginSession::findParameterById (*instance, id))
            p->setValueNotifyingHost (normalised);
    };
    set ("external", onSidechain ? 1.0f : 0.0f);
    // The shortest recoveries (100 ms, 50 ms) in place of the default auto
    // recovery, whose slow follower lets go over 2 s.
    if (fastRecovery)
        for (auto ch : { "_1", "_2" })
        {
            set (juce::String ("compRec") + ch, 0.0f);
            set (juce::String ("limRec") + ch, 0.0f);
        }
    PluginSession::pumpMessages (50);
    PluginSession::prepare (*instance, rate, block);

    const float amplitude = 0.1f;
    const int length = (int) (seconds * rate);
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (4, block);
    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += block)
    {
        for (int i = 0; i < block; ++i)
        {
            const float s = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (start + i) / rate);
            for (int ch = 0; ch < 4; ++ch)
                buffer.setSample (ch, i, s);
            if (start + i == spikeAt)
                buffer.setSample (onSidechain ? 2 : 0, i, spike);
        }
        instance->processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }
    instance->releaseResources();
    return out;
}

/** The largest difference between two runs over [from, to) seconds after
    the spike, in dB of the tone's level (0.1), or -200 for none; +1000 for
    a non-finite sample. */
double worstDifferenceDb (const std::vector<float>& a, const std::vector<float>& b, double rate, double from, double to)
{
    double worst = 0.0;
    const auto first = (size_t) spikeAt + (size_t) (from * rate), last = juce::jmin (a.size(), (size_t) spikeAt + (size_t) (to * rate));
    for (size_t i = first; i < last && i < b.size(); ++i)
    {
        if (!std::isfinite (a[i]))
            return 1000.0;
        worst = juce::jmax (worst, (double) std::abs (a[i] - b[i]));
    }
    return worst > 0.0 ? 20.0 * std::log10 (worst / 0.1) : -200.0;
}

void checkSpikes (PluginSession& session, Report& report)
{
    // What enters is bounded at +60 dBFS: a larger spike gives the output a
    // spike there gives, sample for sample. From there on the detectors and
    // followers recover as their time constants say: with the shortest
    // recoveries (the slowest recurrence then lets go with 100 ms) a second
    // is ten time constants, and the output is the clean run's within
    // -60 dB of the tone; with the default auto recovery the reduction the
    // spike charged still lets go over the slow follower's 2 s, and half of
    // that is asked for.
    struct Setting
    {
        const char* what;
        bool fastRecovery;
        double lateLimitDb;
    };
    constexpr double seconds = 1.5;
    for (const auto& setting : { Setting{ "shortest recoveries", true, -60.0 }, Setting{ "default recoveries", false, -20.0 } })
        for (double rate : { 48000.0, 192000.0 })
            for (bool onSidechain : { false, true })
            {
                const juce::String where = juce::String (onSidechain ? "side-chain" : "main input") + " at " +
                                           juce::String (rate / 1000.0) + " kHz, " + setting.what;
                const auto clean = run (session, rate, onSidechain, setting.fastRecovery, 0.1f, seconds);
                const std::vector<float> atBound[2] = { run (session, rate, onSidechain, setting.fastRecovery, 1000.0f, seconds),
                                                        run (session, rate, onSidechain, setting.fastRecovery, -1000.0f, seconds) };
                if (!report.check (!clean.empty() && !atBound[0].empty() && !atBound[1].empty(), "the runs on the " + where))
                    continue;
                report.info (where +
                             ", one sample at +60 dBFS: " + juce::String (worstDifferenceDb (atBound[0], clean, rate, 0.0, 1.0), 1) +
                             " dB from the clean run in the first second, " +
                             juce::String (worstDifferenceDb (atBound[0], clean, rate, 1.0, seconds), 1) + " dB after");
                for (float spike : { 1.0e6f, -1.0e9f, 1.0e12f, -1.0e19f, 1.0e30f, FLT_MAX, -FLT_MAX })
                {
                    const auto spiked = run (session, rate, onSidechain, setting.fastRecovery, spike, seconds);
                    const double whole = worstDifferenceDb (spiked, clean, rate, 0.0, seconds);
                    const double late = worstDifferenceDb (spiked, clean, rate, 1.0, seconds);
                    const double fromBound = worstDifferenceDb (spiked, atBound[spike < 0.0f ? 1 : 0], rate, 0.0, seconds);
                    const juce::String what = where + ", one sample of " + juce::String (spike);
                    report.info (what + ": " + juce::String (whole, 1) + " dB from the clean run at worst, " + juce::String (late, 1) +
                                 " dB after 1 s");
                    report.check (whole < 1000.0, what + ": every output sample is finite");
                    report.check (fromBound < -190.0, what + ": the spike enters as one at 60 dBFS",
                                  juce::String (fromBound, 1) + " dB off");
                    report.check (late < setting.lateLimitDb, what + ": a second later the output is the clean run's",
                                  juce::String (late, 1) + " dB off");
                }
            }
}

void checkRates (PluginSession& session, Report& report)
{
    // A rate no host can mean is taken as 48 kHz: the output is that of a
    // unit prepared at 48 kHz, sample for sample.
    auto render = [&session] (double rate)
    {
        std::vector<float> out;
        auto instance = session.createInstance (48000.0, block);
        if (instance == nullptr || !PluginSession::useStereoWithStereoSidechain (*instance))
            return out;
        PluginSession::prepare (*instance, rate, block);
        juce::AudioBuffer<float> buffer (4, block);
        juce::MidiBuffer midi;
        for (int start = 0; start < 48000; start += block)
        {
            for (int i = 0; i < block; ++i)
                for (int ch = 0; ch < 4; ++ch)
                    buffer.setSample (ch, i, 0.5f * (float) std::sin (0.05 * (start + i)));
            instance->processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        }
        instance->releaseResources();
        return out;
    };
    const auto reference = render (48000.0);
    for (double rate : { -48000.0, 0.0, -1.0e-300, 1.0e300, (double) INFINITY, (double) NAN })
    {
        const auto out = render (rate);
        const bool finite = std::all_of (out.begin(), out.end(), [] (float x) { return std::isfinite (x); });
        report.check (finite && out == reference, "prepared at " + juce::String (rate) + " Hz, the unit runs as at 48 kHz");
    }
}

RegisterChecks spikes ("10 bad input: single wild samples", checkSpikes);
RegisterChecks rates ("11 bad input: sample rates no host means", checkRates);
} // namespace
