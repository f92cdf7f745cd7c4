/*
 * Turns a finished render into the figures and text shown to the user. Whole-file peak and RMS
 * come from the two buffers, gain reduction from the trace's windows, and make-up gain from the
 * display texts of the settings, not from the audio. Printing measures nothing: it takes the
 * finished channel figures and writes the run's facts, the settings table and the level table,
 * with the padding helpers keeping the columns aligned.
 */
#include "tools/render/Summary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <map>
#include <sstream>

namespace
{
std::string fixed (double value, int decimals = 1)
{
    std::ostringstream s;
    s << std::fixed << std::setprecision (decimals) << value;
    return s.str();
}

// Levels at or below the trace's floor print as "-inf dB", so silence doesn't appear as a real
// measurement.
std::string decibels (float db) { return db <= LevelTrace::floorDb ? std::string ("-inf dB") : fixed (db) + " dB"; }

std::string padded (const juce::String& text, int width)
{
    auto s = text.toStdString();
    const int length = juce::String (text).length(); // characters, not bytes
    // At least one space is added even when the text fills its column: a 24-character name in a
    // width of 24 takes 25 and shifts the rest of its row.
    return s + std::string ((size_t) std::max (1, width - length), ' ');
}

std::string rightAligned (const std::string& text, int width)
{
    // Counts bytes, which equal characters for the ASCII headings and figures passed in.
    return std::string ((size_t) std::max (1, width - (int) text.size()), ' ') + text;
}

void printSettings (std::ostream& out, const AppliedSettings& settings)
{
    // Per-channel controls side by side ("Compress Ratio 1" and "... 2"),
    // the unit's own switches on one line.
    std::vector<juce::String> order;
    // The map sorts by name, so `order` separately keeps the sequence in which the controls first
    // appeared.
    std::map<juce::String, std::array<juce::String, 2>> pairs;
    juce::StringArray unitWide;
    for (const auto& control : settings.controls)
    {
        const bool perChannel = control.id.endsWith ("_1") || control.id.endsWith ("_2");
        if (!perChannel)
        {
            unitWide.add (control.name + ": " + control.text);
            continue;
        }
        // Drops the space and the digit, so "Compress Ratio 1" and "Compress Ratio 2" share the
        // key "Compress Ratio". This relies on the display name ending in two such characters
        // whenever the id ends in _1 or _2.
        const auto name = control.name.dropLastCharacters (2);
        if (pairs.find (name) == pairs.end())
            order.push_back (name);
        // A control present for one channel only leaves the other cell an empty string.
        pairs[name][control.id.endsWith ("_1") ? 0 : 1] = control.text;
    }

    out << "  settings" << (settings.presetName.isNotEmpty() ? " (preset \"" + settings.presetName.toStdString() + "\")" : std::string())
        << "\n";
    out << "    " << padded ("", 24) << padded ("channel 1", 36) << "channel 2\n";
    for (const auto& name : order)
        out << "    " << padded (name, 24) << padded (pairs[name][0], 36) << pairs[name][1] << "\n";
    out << "    " << unitWide.joinIntoString ("   ") << "\n";
}
} // namespace

std::vector<ChannelSummary> summarise (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                                       const LevelTrace& trace)
{
    std::vector<ChannelSummary> result;
    // The output's channel number also indexes the input and the trace, so both need at least as
    // many channels.
    for (int c = 0; c < output.getNumChannels(); ++c)
    {
        const auto rms = [] (const juce::AudioBuffer<float>& b, int ch)
        {
            double sum = 0.0;
            for (int i = 0; i < b.getNumSamples(); ++i)
                sum += (double) b.getSample (ch, i) * b.getSample (ch, i);
            // The divisor is at least 1, so an empty buffer gives an RMS of 0 rather than a
            // division by zero.
            return levelDb (std::sqrt (sum / std::max (1, b.getNumSamples())));
        };
        // The braces zero every field, so the largest reduction starts at 0 and can't go negative.
        ChannelSummary s{};
        s.inputPeakDb = levelDb (input.getMagnitude (c, 0, input.getNumSamples()));
        s.inputRmsDb = rms (input, c);
        s.outputPeakDb = levelDb (output.getMagnitude (c, 0, output.getNumSamples()));
        s.outputRmsDb = rms (output, c);

        double sum = 0.0;
        int measured = 0;
        // NaN windows are left out of both figures. Windows of 2.0, NaN and -0.3 give a maximum of
        // 2.0 and an average of 1.7 / 2 = 0.85.
        for (float gr : trace.reductionDb[(size_t) c])
            if (!std::isnan (gr))
            {
                s.largestReductionDb = std::max (s.largestReductionDb, gr);
                sum += gr;
                ++measured;
            }
        s.averageReductionDb = measured > 0 ? (float) (sum / measured) : 0.0f;
        result.push_back (s);
    }
    return result;
}

std::vector<float> makeupGains (const AppliedSettings& settings, int channels)
{
    std::vector<float> gains;
    // Any text but "Off" counts as powered, while compIn_ must read exactly "In". Changing these
    // display texts in the plug-in changes the result here.
    const bool powered = settings.textOf ("power") != "Off";
    for (int c = 1; c <= channels; ++c)
    {
        // Parameter ids count channels from 1; the returned vector counts from 0.
        const juce::String n (c);
        const bool compressing = powered && settings.textOf ("compIn_" + n) == "In" && settings.textOf ("bypass_" + n) != "Bypass";
        // getFloatValue reads the leading number and ignores what follows, so "3.5 dB" gives 3.5.
        gains.push_back (compressing ? settings.textOf ("gain_" + n).getFloatValue() : 0.0f);
    }
    return gains;
}

void printSummary (std::ostream& out, const RenderFacts& facts, const AppliedSettings& settings,
                   const std::vector<ChannelSummary>& channels)
{
    out << "Orvane Corlith: " << facts.input.getFullPathName() << " -> " << facts.output.getFullPathName() << "\n";
    out << "  " << fixed (facts.sampleRate, 0) << " Hz, " << (channels.size() == 1 ? "mono" : "stereo") << ", "
        << fixed (facts.inputFrames / facts.sampleRate, 2) << " s" << (facts.sidechain ? ", keyed from the side-chain file" : "")
        << "; blocks of " << facts.blockSize << "; latency " << facts.latency << " frames taken out; tail of " << facts.tail
        << " frames kept; written as " << (facts.bits == 32 ? std::string ("32-bit float") : std::to_string (facts.bits) + "-bit")
        << " WAV\n";
    printSettings (out, settings);

    out << "  " << padded ("channel", 9);
    for (const char* heading : { "in peak", "in RMS", "out peak", "out RMS", "GR max", "GR avg" })
        out << rightAligned (heading, 11);
    out << "\n";
    for (size_t c = 0; c < channels.size(); ++c)
    {
        const auto& s = channels[c];
        out << "  " << padded (juce::String ((int) c + 1), 9);
        // These values must stay in the order of the headings above, as only position ties a
        // figure to its column.
        for (float db : { s.inputPeakDb, s.inputRmsDb, s.outputPeakDb, s.outputRmsDb, s.largestReductionDb, s.averageReductionDb })
            out << rightAligned (decibels (db), 11);
        out << "\n";
    }
    out << "  (levels in dBFS; gain reduction in " << fixed (LevelTrace::windowSeconds * 1000.0, 0)
        << " ms windows: input level less output level, make-up gain added back; the average is over windows above "
        << fixed (LevelTrace::quietestMeasurableDb, 0) << " dBFS)\n";
    // A default-constructed File stands for a run without a plot.
    if (facts.plot != juce::File())
        out << "  plot: " << facts.plot.getFullPathName() << "\n";
    out << std::flush;
}
