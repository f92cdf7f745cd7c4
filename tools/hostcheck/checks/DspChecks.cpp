// The signal path as a host hears it: external keying from a stereo
// side-chain reaches the designed gain reduction, and the latency the unit
// reports is the delay an impulse actually takes.
#include "tools/hostcheck/Checks.h"

#include <cmath>

namespace
{
// Sets a parameter by its host-visible name to a normalised value from 0 to 1. A missing name
// gives false rather than a failed check, so callers can join many settings and report once.
bool setByName (juce::AudioPluginInstance& instance, const juce::String& name, float normalised)
{
    if (auto* p = PluginSession::findParameter (instance, name))
    {
        p->setValueNotifyingHost (normalised);
        return true;
    }
    return false;
}

// Root mean square of v from index from to the end. from must be less than v.size(): at equality
// the division is 0 / 0, and beyond it the unsigned subtraction wraps.
double rms (const std::vector<float>& v, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        sum += (double) v[i] * v[i];
    return std::sqrt (sum / (double) (v.size() - from));
}

/** Plays a -30 dBFS 1 kHz tone on both main channels and a steady key on
    the side-chain for a second; returns the main output's level change in
    dB over the last quarter second, per channel. */
std::array<double, 2> levelChange (juce::AudioPluginInstance& instance, float key0, float key1)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    const float amplitude = std::pow (10.0f, -30.0f / 20.0f);
    std::vector<float> in, out[2];
    juce::AudioBuffer<float> buffer (4, block);
    juce::MidiBuffer midi;
    // Whole blocks are played, so the run is 94 blocks or 48128 samples, slightly over a second.
    for (int start = 0; start < (int) rate; start += block)
    {
        for (int i = 0; i < block; ++i)
        {
            const float s = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (start + i) / rate);
            buffer.setSample (0, i, s);
            buffer.setSample (1, i, s);
            buffer.setSample (2, i, key0);
            buffer.setSample (3, i, key1);
            in.push_back (s);
        }
        instance.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            out[c].insert (out[c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + block);
    }
    // The first three quarters, 36096 samples, are left out so that the attack and the start-up
    // delay do not count. Over a steady tone the level does not depend on latency, so input and
    // output need no alignment. A silent output gives minus infinity, which fails the caller's
    // tolerance.
    const size_t from = in.size() * 3 / 4;
    return { 20.0 * std::log10 (rms (out[0], from) / rms (in, from)), 20.0 * std::log10 (rms (out[1], from) / rms (in, from)) };
}

void checkExternalKeying (PluginSession& session, Report& report)
{
    struct Case
    {
        const char* what;
        float external, key0, key1;
        double expected0, expected1;
    };
    // Compressor 6:1 at -6 dBu (-24 dBFS), fast attack, no make-up, limiter
    // out, channels unlinked: a steady key at -9 dBFS settles at 12.5 dB.
    const float key = std::pow (10.0f, -9.0f / 20.0f);
    // The key is 15 dB over the threshold; at 6:1 a sixth of that remains, 2.5 dB, so the
    // reduction is 12.5 dB. The tone itself lies 6 dB under the threshold, so any reduction must
    // come from the key. The last case also shows that the unlinked channels do not affect each
    // other.
    const Case cases[] = {
        { "internal: the -30 dBFS tone is below the knee", 0.0f, key, key, 0.0, 0.0 },
        { "external, both side-chain channels keyed", 1.0f, key, key, -12.5, -12.5 },
        { "external, only side-chain channel 2 keyed", 1.0f, 0.0f, key, 0.0, -12.5 },
    };

    for (const auto& c : cases)
    {
        // A new instance per case, so no gain reduction or setting carries over from the last one.
        auto instance = session.createInstance (48000.0, 512);
        if (instance == nullptr)
            return report.check (false, "an instance for the keying check", session.getError()), void();
        if (!report.check (PluginSession::useStereoWithStereoSidechain (*instance), "stereo in and out with a stereo side-chain"))
            return;

        bool found = setByName (*instance, "External Control", c.external) && setByName (*instance, "Stereo Link", 0.0f);
        for (auto ch : { "1", "2" })
        {
            const juce::String n (ch);
            // Normalised values are index / (count - 1): 7 / 15 is the eighth of 16 thresholds,
            // "-6 dBu", and 1 is the last ratio, "6:1". Fast attack matters because the key is a
            // constant level, and the slow setting's text names a 100 Hz side-chain high-pass,
            // which would remove it. Once one name is missing, the && chain skips the remaining
            // settings.
            found = found && setByName (*instance, "Compress In " + n, 1.0f) && setByName (*instance, "Limit In " + n, 0.0f) &&
                    setByName (*instance, "Compress Attack Fast " + n, 1.0f) &&
                    setByName (*instance, "Compress Threshold " + n, 7.0f / 15.0f) && setByName (*instance, "Compress Ratio " + n, 1.0f) &&
                    setByName (*instance, "Compress Gain " + n, 0.0f) && setByName (*instance, "Compress Recovery " + n, 0.0f);
        }
        report.check (found, "the keying controls are found by name");
        PluginSession::pumpMessages (50);
        PluginSession::prepare (*instance, 48000.0, 512);

        const auto change = levelChange (*instance, c.key0, c.key1);
        report.info (juce::String (c.what) + ": " + juce::String (change[0], 2) + " dB, " + juce::String (change[1], 2) + " dB");
        report.near (change[0], c.expected0, 0.2, juce::String (c.what) + ", channel 1 level change");
        report.near (change[1], c.expected1, 0.2, juce::String (c.what) + ", channel 2 level change");
        instance->releaseResources();
    }
}

void checkLatencyIsTheImpulseDelay (PluginSession& session, Report& report)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        auto instance = session.createInstance (rate, 256);
        if (instance == nullptr)
            return;
        PluginSession::useStereoWithStereoSidechain (*instance);
        setByName (*instance, "Power", 0.0f); // the path is then the oversampler alone
        PluginSession::pumpMessages (50);
        PluginSession::prepare (*instance, rate, 256);
        // Above 100 kHz the expected latency is 0, so this condition would never come true; the
        // wait is made only at the lower rates.
        if (rate <= 100000.0) // oversampled: the latency the plug-in reports is not 0
            PluginSession::waitFor ([&] { return instance->getLatencySamples() > 0; });
        const int latency = instance->getLatencySamples();

        juce::AudioBuffer<float> buffer (4, 256);
        juce::MidiBuffer midi;
        std::vector<float> out;
        for (int b = 0; b < 8; ++b)
        {
            // Cleared every time because processBlock has left its output in the buffer, which
            // would otherwise be fed back in.
            buffer.clear();
            if (b == 4)
                buffer.setSample (0, 10, 1.0f); // after the power ramp has settled
            instance->processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
        }
        // Compared by magnitude, so an inverted impulse is still located; the unity gain check
        // below then rejects its sign. On a tie the earliest sample wins.
        size_t peak = 0;
        for (size_t i = 0; i < out.size(); ++i)
            if (std::abs (out[i]) > std::abs (out[peak]))
                peak = i;
        // The impulse went in at sample 4 * 256 + 10 = 1034 of the 2048 recorded, so a peak at
        // 1034 means no delay, and delays up to 1013 samples can be seen.
        const int delay = (int) peak - (4 * 256 + 10);
        report.info (juce::String (rate) + " Hz: reported latency " + juce::String (latency) + ", impulse delayed by " +
                     juce::String (delay) + ", peak " + juce::String (out[peak], 4));
        report.equal (delay, latency, "impulse delay equals the reported latency at " + juce::String (rate) + " Hz");
        report.check (std::abs (out[peak] - 1.0f) < 0.05f, "the impulse passes at unity gain at " + juce::String (rate) + " Hz");
        if (rate > 100000.0)
            report.equal (latency, 0, "no latency without oversampling");
        instance->releaseResources();
    }
}

RegisterChecks keying ("8 signal path: external keying", checkExternalKeying);
RegisterChecks latency ("9 signal path: latency", checkLatencyIsTheImpulseDelay);
} // namespace
