// One number for everything the signal path produces: a 64-bit FNV-1a hash
// of every output sample, every gain-reduction reading and the side-chain
// level and activity after every block, over rates from 44.1 to 192 kHz,
// the exact and fast paths on four and eight lanes, mono and stereo, every
// side-chain layout, links, keys, power, bypass and section switches
// automated between blocks, non-finite samples and blocks of 1 to 512
// samples (and empty ones). A change that must leave the sound as it was
// must leave the hash as it was:
//
//   orvane_output_hash          prints the hash, then the number of cases
#include "processor/shell/PluginProcessor.h"
#include "tests/support/ParamHelpers.h"
#include "tests/support/TempHome.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace
{
struct Hash
{
    std::uint64_t value = 14695981039346656037ull;

    void add (const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*> (data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
    void add (float f) { add (&f, sizeof f); }
};

const char* const channelControls[] = { "limThr", "limRec", "limIn",  "limFast",  "compThr", "compRec",
                                        "gain",   "ratio",  "compIn", "compFast", "bypass" };
const int choiceCounts[] = { 12, 6, 2, 2, 16, 6, 11, 5, 2, 2, 2 };

/** Sets one control, per-channel or global, to a random value. */
void moveOne (OrvaneCorlithAudioProcessor& p, std::mt19937& gen)
{
    const int which = std::uniform_int_distribution<int> (0, 13) (gen);
    if (which >= 11)
    {
        const char* const global[] = { "stereo", "external", "power" };
        testutil::setPlain (p, global[which - 11], (float) std::uniform_int_distribution<int> (0, 1) (gen));
        return;
    }
    const juce::String id = juce::String (channelControls[which]) + "_" + juce::String (std::uniform_int_distribution<int> (1, 2) (gen));
    testutil::setPlain (p, id, (float) std::uniform_int_distribution<int> (0, choiceCounts[which] - 1) (gen));
}

/** Loud material in level steps, with a non-finite sample now and then. */
float sampleAt (std::mt19937& gen, int i, double rate, float& level)
{
    if (i % (int) (rate * 0.03) == 0)
        level = std::pow (10.0f, std::uniform_real_distribution<float> (-45.0f, 12.0f) (gen) / 20.0f);
    if (i % 9973 == 4000)
        return i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : -std::numeric_limits<float>::infinity();
    const float beat = (float) std::exp (-(double) (i % (int) (rate / 2)) / rate * 15.0) *
                       (float) std::sin (2.0 * juce::MathConstants<double>::pi * 60.0 * i / rate);
    return level * (0.8f * beat + 0.3f * std::uniform_real_distribution<float> (-1.0f, 1.0f) (gen));
}

void runCase (Hash& hash, double rate, int mainChannels, int keyChannels, int path, unsigned seed)
{
    TempHome home;
    OrvaneCorlithAudioProcessor p;
    juce::AudioProcessor::BusesLayout layout;
    const auto main = mainChannels == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
    layout.inputBuses.add (main);
    layout.inputBuses.add (keyChannels == 0   ? juce::AudioChannelSet::disabled()
                           : keyChannels == 1 ? juce::AudioChannelSet::mono()
                                              : juce::AudioChannelSet::stereo());
    layout.outputBuses.add (main);
    p.setBusesLayout (layout);
    p.setExactMath (path == 0);
    p.setFourLanesOnly (path == 1);

    std::mt19937 gen (seed);
    for (auto id : { "compIn_1", "compIn_2", "limIn_1", "limIn_2" })
        testutil::setPlain (p, id, 1.0f);
    for (int k = 0; k < 10; ++k)
        moveOne (p, gen);
    testutil::setPlain (p, "power", 1.0f);
    const int maxBlock = 512;
    p.setRateAndBufferSizeDetails (rate, maxBlock);
    p.prepareToPlay (rate, maxBlock);

    const int total = (int) (rate * 0.5);
    float levels[4]{ 1, 1, 1, 1 };
    juce::MidiBuffer midi;
    for (int done = 0; done < total;)
    {
        const int n = std::uniform_int_distribution<int> (0, 8) (gen) == 0 ? std::uniform_int_distribution<int> (0, 3) (gen)
                                                                           : std::uniform_int_distribution<int> (1, maxBlock) (gen);
        if (std::uniform_int_distribution<int> (0, 4) (gen) == 0)
            moveOne (p, gen);
        juce::AudioBuffer<float> buffer (mainChannels + keyChannels, n);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, sampleAt (gen, done + i, rate, levels[ch]));
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < mainChannels; ++ch)
            hash.add (buffer.getReadPointer (ch), sizeof (float) * (size_t) n);
        for (const auto& r : p.grReadings)
        {
            hash.add (r.total.load());
            hash.add (r.comp.load());
            hash.add (r.lim.load());
        }
        hash.add (p.sidechainLevelDb.load());
        hash.add (p.sidechainActive.load() ? 1.0f : 0.0f);
        done += n;
    }
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    Hash hash;
    int cases = 0;
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int path = 0; path < 3; ++path) // exact, fast on four lanes, fast on the widest
            for (const auto& [mainChannels, keyChannels] :
                 { std::pair (2, 2), std::pair (2, 1), std::pair (2, 0), std::pair (1, 1), std::pair (1, 0) })
                runCase (hash, rate, mainChannels, keyChannels, path, (unsigned) ++cases);
    std::printf ("%016llx over %d cases\n", (unsigned long long) hash.value, cases);
    return 0;
}
