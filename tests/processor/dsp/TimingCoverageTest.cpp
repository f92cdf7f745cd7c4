// How fast the two sections grab and let go, timed on the published
// gain-reduction reading, and one instance moved between sample rates the
// way a host moves it.
#include "tests/processor/dsp/DspRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dsptest;

namespace
{
// One reading per host block of 8 samples: a sixth of a millisecond at 48 kHz.
constexpr int hostBlock = 8;

/** Plays `signal` on both main channels in small host blocks and returns
    channel 1's total reading after each block. */
std::vector<float> readingsOf (Rig& rig, const std::vector<float>& signal)
{
    juce::AudioBuffer<float> buffer (4, hostBlock); // stereo main, silent stereo side-chain
    juce::MidiBuffer midi;
    std::vector<float> readings;
    for (size_t start = 0; start + hostBlock <= signal.size(); start += hostBlock)
    {
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, signal.data() + start, hostBlock);
        rig->processBlock (buffer, midi);
        readings.push_back (rig->grReadings[0].total.load());
    }
    return readings;
}

/** Fractional block index at which f(reading) first reaches `level`, with f
    rising over the stretch; linear between the two blocks either side.
    Not a number if it never gets there. */
template <typename F> double firstReach (const std::vector<float>& readings, F f, double level)
{
    for (size_t k = 1; k < readings.size(); ++k)
    {
        const double b = f (readings[k]);
        if (b >= level)
        {
            const double a = f (readings[k - 1]);
            return (double) (k - 1) + (level - a) / (b - a);
        }
    }
    return std::numeric_limits<double>::quiet_NaN();
}

struct TimingCase
{
    const char* section; // "comp" or "lim"
    int fast;            // attack switch
    int recovery;        // recovery choice 0-3
    double rate;
    double attackSeconds, recoverySeconds; // as the faceplate labels them
};

class FollowerTiming : public ::testing::TestWithParam<TimingCase>
{
};

// A 4 kHz tone is a whole number of samples per period at both rates, so
// its detector envelope is the same in every period.
constexpr double toneHz = 4000.0;
} // namespace

// The follower is a one-pole: after a step it closes the gap as
// exp(-t / attack), and from silence it falls as exp(-t / recovery).
// Rising from 50 % to 90 % of the settled reduction takes attack * ln 5;
// falling from 2 dB to 2 / e^2 dB takes 2 * recovery. Both stretches come
// after the detector (0.2 ms up, 20 ms down) has reached its new level.
TEST_P (FollowerTiming, AttackAndRecoveryMatchTheFaceplate)
{
    const auto c = GetParam();
    const bool comp = juce::String (c.section) == "comp";
    Rig rig;
    neutral (rig);
    rig.setBoth (juce::String (c.section) + "In", 1);
    rig.setBoth (juce::String (c.section) + "Fast", (float) c.fast);
    rig.setBoth (juce::String (c.section) + "Rec", (float) c.recovery);
    rig.setBoth ("compThr", 7); // -6 dBu, -24 dBFS
    rig.setBoth ("ratio", 4);   // 6:1
    rig.setBoth ("limThr", 0);  // +4 dBu, -14 dBFS
    rig.prepare (c.rate, 512);

    // Compressor: 15 dB over a 6:1 threshold settles at 12.5 dB. Limiter:
    // 10 dB over its threshold settles at 9.95 dB.
    const float amplitude = comp ? dbToGain (-24.0 + 15.0) : dbToGain (-14.0 + 10.0);
    const double settledDb = comp ? 12.5 : 9.95;
    const int periods = (int) (0.2 * toneHz);
    auto signal = sine (toneHz, c.rate, (int) std::lround (periods * c.rate / toneHz), amplitude);
    signal.resize (signal.size() + (size_t) ((4.5 * c.recoverySeconds + 0.2) * c.rate), 0.0f);
    const auto readings = readingsOf (rig, signal);
    const size_t toneBlocks = (size_t) std::lround (periods * c.rate / toneHz) / hostBlock;

    const std::vector<float> rise (readings.begin(), readings.begin() + (std::ptrdiff_t) toneBlocks);
    const double settled = rise.back();
    // The detector's 0.2 ms attack does not quite reach the tone's peaks:
    // the settled reading is a few tenths of a dB short of the steady-level figure.
    ASSERT_NEAR (settled, settledDb - 0.25, 0.25);
    auto closed = [settled] (float r) { return -std::log (1.0 - r / settled); };
    const double attackBlocks = firstReach (rise, closed, std::log (10.0)) - firstReach (rise, closed, std::log (2.0));
    const double attack = attackBlocks * hostBlock / c.rate / std::log (5.0);

    const std::vector<float> fall (readings.begin() + (std::ptrdiff_t) toneBlocks, readings.end());
    auto fallen = [] (float r) { return -std::log ((double) r); };
    const double recoveryBlocks = firstReach (fall, fallen, 2.0 - std::log (2.0)) - firstReach (fall, fallen, -std::log (2.0));
    const double recovery = recoveryBlocks * hostBlock / c.rate / 2.0;

    RecordProperty ("attack_ms", juce::String (attack * 1000.0, 3).toStdString());
    RecordProperty ("recovery_ms", juce::String (recovery * 1000.0, 2).toStdString());
    // On a tone the detector itself needs a moment to reach the peaks, which
    // lengthens the measured attack by up to about 4 % (the most for 2 ms).
    EXPECT_NEAR (attack, c.attackSeconds, 0.05 * c.attackSeconds) << c.section << " attack";
    EXPECT_NEAR (recovery, c.recoverySeconds, 0.02 * c.recoverySeconds) << c.section << " recovery";
}

INSTANTIATE_TEST_SUITE_P (
    Table, FollowerTiming,
    ::testing::Values (TimingCase{ "comp", 1, 0, 48000.0, 0.003, 0.1 }, TimingCase{ "comp", 0, 1, 48000.0, 0.006, 0.4 },
                       TimingCase{ "comp", 1, 2, 192000.0, 0.003, 0.8 }, TimingCase{ "comp", 0, 3, 192000.0, 0.006, 1.5 },
                       TimingCase{ "lim", 1, 0, 48000.0, 0.002, 0.05 }, TimingCase{ "lim", 0, 1, 192000.0, 0.004, 0.1 },
                       TimingCase{ "lim", 1, 2, 192000.0, 0.002, 0.2 }, TimingCase{ "lim", 0, 3, 48000.0, 0.004, 0.8 }),
    [] (const ::testing::TestParamInfo<TimingCase>& info)
    {
        const auto& c = info.param;
        return std::string (c.section) + (c.fast == 1 ? "Fast" : "Slow") + "Recovery" + std::to_string (c.recovery) + "At" +
               std::to_string ((int) (c.rate / 1000.0)) + "k";
    });

// ---------------------------------------------------------------------------
// One instance, 48 kHz -> 192 kHz -> 48 kHz

namespace
{
/** Both sections working hard, linked, with 16 dB of make-up. */
void working (Rig& rig)
{
    rig.set ("stereo", 1);
    rig.setBoth ("compIn", 1);
    rig.setBoth ("limIn", 1);
    rig.setBoth ("compThr", 2);
    rig.setBoth ("limThr", 0);
    rig.setBoth ("compRec", 5);
    rig.setBoth ("limRec", 3);
    rig.setBoth ("compFast", 0);
    rig.setBoth ("gain", 8);
}

struct Stream
{
    int latency = 0, factor = 0;
    juce::AudioBuffer<float> out; // both main channels, the whole stream
    float largestSilentOutput = 0.0f, largestSilentReading = 0.0f;
    float largestToneError = 0.0f; // output against the input delayed by the reported latency
    float largestWorkingReading = 0.0f;
};

/** A stream as a host plays one: prepare at `rate`, then 0.1 s of silence,
    0.1 s of a 1 kHz tone with both sections out, and 1 s of drums with both
    sections working. The unit is left working hard. */
Stream play (Rig& rig, double rate)
{
    constexpr int block = 512;
    // Whole host blocks, so each part starts on a block of its own.
    auto blocksOf = [rate] (double seconds) { return (int) (seconds * rate) / block * block; };
    const int silence = blocksOf (0.1), toneLength = blocksOf (0.1), drumLength = blocksOf (1.0);
    const auto tone = sine (1000.0, rate, toneLength, 0.5f);
    const auto left = drums (rate, drumLength, 31), right = drums (rate, drumLength, 32);

    neutral (rig);
    rig.prepare (rate, block);

    Stream s;
    s.latency = rig->getLatencySamples();
    s.factor = rig->getOversampleFactor();
    s.out.setSize (2, silence + toneLength + drumLength);
    s.out.clear();
    for (int ch = 0; ch < 2; ++ch)
    {
        s.out.copyFrom (ch, silence, tone.data(), toneLength);
        s.out.copyFrom (ch, silence + toneLength, (ch == 0 ? left : right).data(), drumLength);
    }

    juce::AudioBuffer<float> buffer (4, block);
    juce::MidiBuffer midi;
    for (int start = 0; start < s.out.getNumSamples(); start += block)
    {
        if (start == silence + toneLength)
            working (rig);
        const int len = juce::jmin (block, s.out.getNumSamples() - start);
        buffer.setSize (4, len, false, false, true);
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, s.out, ch, start, len);
        rig->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            s.out.copyFrom (ch, start, buffer, ch, 0, len);

        const float reading = juce::jmax (rig->grReadings[0].total.load(), rig->grReadings[1].total.load());
        if (start + len <= silence)
            s.largestSilentReading = juce::jmax (s.largestSilentReading, reading);
        if (start >= silence + toneLength)
            s.largestWorkingReading = juce::jmax (s.largestWorkingReading, reading);
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < silence; ++i)
            s.largestSilentOutput = juce::jmax (s.largestSilentOutput, std::abs (s.out.getSample (ch, i)));
        // Skip the first 5 ms of the tone, where the oversampler's filters fill.
        for (int i = (int) (0.005 * rate); i < toneLength; ++i)
        {
            const float expected = i >= s.latency ? tone[(size_t) (i - s.latency)] : 0.0f;
            s.largestToneError = juce::jmax (s.largestToneError, std::abs (s.out.getSample (ch, silence + i) - expected));
        }
    }
    return s;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float d = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            d = std::max (d, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return d;
}
} // namespace

TEST (RateChange, OneInstanceMovedBetweenRatesPlaysLikeAFreshOne)
{
    Rig moved;
    for (double rate : { 48000.0, 192000.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        Rig fresh;
        const auto a = play (moved, rate);
        const auto b = play (fresh, rate);

        const bool oversampled = rate <= 100000.0;
        EXPECT_EQ (a.factor, oversampled ? 2 : 1);
        if (oversampled)
            EXPECT_GT (a.latency, 0);
        else
            EXPECT_EQ (a.latency, 0);
        // The reported latency is the delay the audio has: off by one
        // sample, a 1 kHz tone at half scale misses by 0.065 at 48 kHz.
        EXPECT_LT (a.largestToneError, 0.01f);

        // Nothing of the previous stream: no reduction held, no filter ringing.
        EXPECT_EQ (a.largestSilentReading, 0.0f);
        EXPECT_EQ (a.largestSilentOutput, 0.0f);
        EXPECT_GT (a.largestWorkingReading, 6.0f);

        EXPECT_EQ (a.latency, b.latency);
        EXPECT_EQ (largestDifference (a.out, b.out), 0.0f);
    }
}
