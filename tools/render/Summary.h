#pragma once

#include "tools/render/LevelTrace.h"
#include "tools/render/PluginSettings.h"

#include <ostream>
#include <vector>

/** One channel's figures for the whole file, in dB. */
struct ChannelSummary
{
    float inputPeakDb, inputRmsDb, outputPeakDb, outputRmsDb;
    float largestReductionDb, averageReductionDb; // over the windows the trace could measure
};

std::vector<ChannelSummary> summarise (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                                       const LevelTrace& trace);

/** What the run was: files, format, block, latency and the settings used. */
struct RenderFacts
{
    juce::File input, output, plot;
    double sampleRate = 0.0;
    int inputFrames = 0, blockSize = 0, latency = 0, tail = 0, bits = 32;
    bool sidechain = false;
};

void printSummary (std::ostream& out, const RenderFacts& facts, const AppliedSettings& settings,
                   const std::vector<ChannelSummary>& channels);

/** Each channel's make-up gain in dB as the settings give it: the channel's
    "gain" when its compressor is in and neither it nor the unit is
    bypassed, else 0. */
std::vector<float> makeupGains (const AppliedSettings& settings, int channels);
