// The processor against the plain reference beside it (GoldenReference.h),
// host block by host block, through random controls that change between
// blocks (links, keys, power, bypass, sections in and out, every recovery),
// random block sizes (empty ones, and longer than announced), mono and
// stereo, every side-chain layout, at oversampled and plain rates. The
// exact path (the C library's log and exp, the framework's oversampler)
// must give the reference's output and readings bit for bit; the fast path,
// on four lanes and on the widest, within the tolerance measured below.
#include "tests/golden/GoldenReference.h"
#include "tests/processor/dsp/DspRig.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace dsptest;

namespace
{
// Measured over these cases on both widths: the fast path's worst output
// difference is 9.5e-7 of full scale (at 48 kHz, mono) and its worst reading
// difference 3.8e-6 dB (at 48 kHz in blocks of one); the bounds leave ten
// and twenty-five times that.
constexpr float fastOutputTolerance = 1e-5f;
constexpr float fastReadingToleranceDb = 1e-4f;
// Every case must compress and limit at least this hard somewhere, or it
// proves little.
constexpr float leastLargestReductionDb = 2.0f;

struct Case
{
    const char* what;
    double rate;
    int mainChannels, sidechainChannels, maxBlock;
    unsigned seed;
    bool nonFinite;
};

const Case cases[] = {
    { "stereo 48k, stereo key", 48000.0, 2, 2, 512, 1, false },  { "stereo 44.1k, mono key", 44100.0, 2, 1, 256, 2, false },
    { "stereo 96k, no key bus", 96000.0, 2, 0, 64, 3, false },   { "stereo 192k, stereo key", 192000.0, 2, 2, 480, 4, false },
    { "mono 48k, mono key", 48000.0, 1, 1, 128, 5, false },      { "mono 176.4k, stereo key", 176400.0, 1, 2, 333, 6, false },
    { "stereo 48k, blocks of one", 48000.0, 2, 2, 1, 7, false }, { "stereo 48k, NaN and Inf", 48000.0, 2, 2, 200, 8, true },
    { "stereo 192k, NaN and Inf", 192000.0, 2, 1, 97, 9, true },
};

const char* const controlNames[] = { "limThr", "limRec", "limIn",  "limFast",  "compThr", "compRec",
                                     "gain",   "ratio",  "compIn", "compFast", "bypass" };
const int controlCounts[] = { 12, 6, 2, 2, 16, 6, 11, 5, 2, 2, 2 };

float* fieldOf (golden::ChannelControls& c, int index)
{
    float* fields[] = { &c.limThr, &c.limRec, &c.limIn,  &c.limFast,  &c.compThr, &c.compRec,
                        &c.gain,   &c.ratio,  &c.compIn, &c.compFast, &c.bypass };
    return fields[index];
}

/** Moves a few controls at random; the sections and power stay in more
    often than not, so there is something to compare. */
void randomise (golden::Controls& controls, std::mt19937& gen, int howMany)
{
    std::uniform_int_distribution<int> which (0, 13);
    for (int k = 0; k < howMany; ++k)
    {
        const int w = which (gen);
        if (w >= 11)
        {
            float* global[] = { &controls.stereo, &controls.external, &controls.power };
            *global[w - 11] = std::uniform_int_distribution<int> (0, 3) (gen) == 0 ? 0.0f : 1.0f;
            if (w == 12)
                *global[1] = 1.0f - *global[1];
            continue;
        }
        const int channel = std::uniform_int_distribution<int> (0, 1) (gen);
        *fieldOf (controls.channel[channel], w) = (float) std::uniform_int_distribution<int> (0, controlCounts[w] - 1) (gen);
    }
}

void apply (Rig& rig, const golden::Controls& controls)
{
    rig.set ("stereo", controls.stereo);
    rig.set ("external", controls.external);
    rig.set ("power", controls.power);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 11; ++i)
        {
            golden::ChannelControls values = controls.channel[c];
            rig.set (juce::String (controlNames[i]) + "_" + juce::String (c + 1), *fieldOf (values, i));
        }
}

/** Loud, changing material: drums and noise in level steps from -40 to +12 dBFS. */
std::vector<float> material (double rate, int length, unsigned seed)
{
    auto v = drums (rate, length, seed);
    const auto hiss = noise (length, 1.0f, seed + 100);
    std::mt19937 gen (seed);
    std::uniform_real_distribution<float> level (-40.0f, 12.0f);
    const int step = (int) (rate * 0.05);
    float gain = 1.0f;
    for (int i = 0; i < length; ++i)
    {
        if (i % step == 0)
            gain = dbToGain (level (gen));
        v[(size_t) i] = gain * (v[(size_t) i] + 0.3f * hiss[(size_t) i]);
    }
    return v;
}

struct Path
{
    const char* name;
    bool exact, fourLanes;
};

struct Worst
{
    float output = 0.0f, reading = 0.0f;
    float largestComp = 0.0f, largestLim = 0.0f; // the reference's readings
};

/** Runs one case through a processor on the given path and the reference. */
Worst compare (const Case& c, const Path& path)
{
    const int length = (int) (c.rate * 0.6);
    std::vector<std::vector<float>> input, key;
    for (int ch = 0; ch < c.mainChannels; ++ch)
        input.push_back (material (c.rate, length, c.seed * 10 + (unsigned) ch));
    for (int ch = 0; ch < c.sidechainChannels; ++ch)
        key.push_back (material (c.rate, length, c.seed * 10 + 5 + (unsigned) ch));
    if (c.nonFinite)
        for (int i = length / 7; i < length; i += length / 5)
        {
            input[0][(size_t) i] = std::numeric_limits<float>::quiet_NaN();
            input.back()[(size_t) i + 3] = std::numeric_limits<float>::infinity();
            if (!key.empty())
            {
                key[0][(size_t) i + 11] = -std::numeric_limits<float>::infinity();
                key.back()[(size_t) i + 13] = 1.0e30f; // finite, but far above any real key
            }
        }

    Rig rig;
    const Set sidechainSet = c.sidechainChannels == 0 ? Set::disabled() : (c.sidechainChannels == 1 ? Set::mono() : Set::stereo());
    EXPECT_TRUE (rig.layout (c.mainChannels == 2 ? Set::stereo() : Set::mono(), sidechainSet));
    rig->setExactMath (path.exact);
    rig->setFourLanesOnly (path.fourLanes);

    std::mt19937 gen (c.seed);
    golden::Controls controls;
    randomise (controls, gen, 20);
    controls.power = 1.0f;
    for (auto& channel : controls.channel)
        channel.compIn = channel.limIn = 1.0f;
    apply (rig, controls);
    rig.prepare (c.rate, c.maxBlock);
    golden::Reference reference;
    reference.prepare (c.rate, c.maxBlock, controls);

    Worst worst;
    std::uniform_int_distribution<int> blockLength (0, 2 * c.maxBlock + 3);
    for (int start = 0; start < length;)
    {
        const int n = std::min (length - start, blockLength (gen));
        if (std::uniform_int_distribution<int> (0, 5) (gen) == 0)
        {
            randomise (controls, gen, 3);
            apply (rig, controls);
        }
        juce::AudioBuffer<float> hostBuffer (c.mainChannels + c.sidechainChannels, n), main (c.mainChannels, n),
            sidechain (c.sidechainChannels, n);
        for (int ch = 0; ch < c.mainChannels; ++ch)
        {
            hostBuffer.copyFrom (ch, 0, input[(size_t) ch].data() + start, n);
            main.copyFrom (ch, 0, input[(size_t) ch].data() + start, n);
        }
        for (int ch = 0; ch < c.sidechainChannels; ++ch)
        {
            hostBuffer.copyFrom (c.mainChannels + ch, 0, key[(size_t) ch].data() + start, n);
            sidechain.copyFrom (ch, 0, key[(size_t) ch].data() + start, n);
        }
        juce::MidiBuffer midi;
        rig->processBlock (hostBuffer, midi);
        reference.process (main, c.sidechainChannels > 0 ? &sidechain : nullptr, controls);

        for (int ch = 0; ch < c.mainChannels; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float got = hostBuffer.getSample (ch, i), want = main.getSample (ch, i);
                if (path.exact && std::memcmp (&got, &want, sizeof got) != 0)
                {
                    ADD_FAILURE() << c.what << ", " << path.name << ": channel " << ch << " sample " << start + i << " is " << got
                                  << ", the reference " << want;
                    return worst;
                }
                worst.output = std::max (worst.output, std::abs (got - want));
            }
        if (n > 0)
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto& r = rig->grReadings[(size_t) ch];
                const auto w = reference.reading (ch);
                const float got[] = { r.total.load(), r.comp.load(), r.lim.load() }, want[] = { w.total, w.comp, w.lim };
                for (int f = 0; f < 3; ++f)
                {
                    if (path.exact && got[f] != want[f])
                    {
                        ADD_FAILURE() << c.what << ", " << path.name << ": reading " << f << " of channel " << ch << " after sample "
                                      << start + n << " is " << got[f] << ", the reference " << want[f];
                        return worst;
                    }
                    worst.reading = std::max (worst.reading, std::abs (got[f] - want[f]));
                }
                worst.largestComp = std::max (worst.largestComp, w.comp);
                worst.largestLim = std::max (worst.largestLim, w.lim);
            }
        start += n;
    }
    return worst;
}

const Path paths[] = { { "exact", true, false }, { "fast, four lanes", false, true }, { "fast, widest lanes", false, false } };

} // namespace

class Golden : public ::testing::TestWithParam<Case>
{
};

TEST_P (Golden, EveryPathAgreesWithTheReference)
{
    for (const auto& path : paths)
    {
        const Worst w = compare (GetParam(), path);
        EXPECT_GE (w.largestComp, leastLargestReductionDb) << GetParam().what;
        EXPECT_GE (w.largestLim, leastLargestReductionDb) << GetParam().what;
        if (path.exact)
            continue;
        EXPECT_LE (w.output, fastOutputTolerance) << GetParam().what << ", " << path.name;
        EXPECT_LE (w.reading, fastReadingToleranceDb) << GetParam().what << ", " << path.name;
        std::printf ("%s, %s: worst output %.3g, worst reading %.3g dB\n", GetParam().what, path.name, w.output, w.reading);
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, Golden, ::testing::ValuesIn (cases),
                          [] (const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string (info.index); });
