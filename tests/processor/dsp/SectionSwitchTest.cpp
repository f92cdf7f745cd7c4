// Switching Compress In or Limit In while the section takes 10 to 21 dB off
// a steady 1 kHz tone: the reduction and the make-up move over 20 ms, so
// neither switch clicks.
#include "tests/processor/dsp/DspRig.h"
#include "tests/support/CaseName.h"
#include "tests/support/SwitchResidual.h"

#include <gtest/gtest.h>

using namespace dsptest;

namespace
{
struct SwitchCase
{
    const char* what;
    const char* section; // "compIn" or "limIn"
    float from, to;
    // Value for the link control: 1 links the channels, 0 leaves them independent.
    int stereo;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo (const SwitchCase& c, std::ostream* os) { *os << c.what; }

class SectionSwitch : public ::testing::TestWithParam<SwitchCase>
{
};
} // namespace

TEST_P (SectionSwitch, FadesTheGainChangeWithoutAClick)
{
    const auto c = GetParam();
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    const float amplitude = dbToGain (-1.0);

    Rig rig;
    neutral (rig);
    rig.set ("stereo", (float) c.stereo);
    // The compressor at -12 dBu and 3:1 with 10 dB of make-up, the limiter
    // at its lowest threshold: on a -1 dBFS tone the compressor takes 19 dB
    // off, the limiter 13 dB.
    rig.setBoth ("compThr", 4);
    rig.setBoth ("ratio", 2);
    rig.setBoth ("gain", 5);
    rig.setBoth ("limThr", 0);
    // Set before preparing, so the section starts settled in its old position and the only switch
    // in the run is the one at switchAt.
    rig.setBoth (c.section, c.from);
    rig.prepare (rate, block);

    // Integer division rounds down to whole blocks: 48000 becomes 93 blocks, 47616 samples. The
    // switch below falls at block 46, sample 23552, so it coincides with the start of a host
    // block.
    const int length = (int) (1.0 * rate) / block * block;
    const auto tone = sine (1000.0, rate, length, amplitude);
    const int switchAt = length / 2 / block * block;
    std::vector<float> out[2];
    float reductionIn = 0.0f;
    juce::AudioBuffer<float> buffer (4, block);
    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += block)
    {
        // Written before the block is processed, so the fade cannot begin earlier than sample
        // switchAt of the output.
        if (start == switchAt)
            rig.setBoth (c.section, c.to);
        // Processing is in place, so the buffer holds the last output. Clearing it also keeps the
        // side-chain channels 2 and 3 silent.
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, tone.data() + start, block);
        rig->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out[ch].insert (out[ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + block);
        // The peak over the whole run serves both directions: switching out shows its reduction
        // before the switch, switching in after it.
        reductionIn = std::max (reductionIn, rig->grReadings[0].total.load());
    }

    // Guards against an empty pass: a section that barely reduces would have no gain change to
    // click.
    EXPECT_GE (reductionIn, 10.0f) << "the section reduces the tone";
    for (int ch = 0; ch < 2; ++ch)
    {
        // Skips the first 0.2 s, 9600 samples, where the section is still settling on the tone.
        // This figure is only printed for comparison, not tested.
        const double steady = switchcheck::residualDb (out[ch], rate, (size_t) (0.2 * rate), (size_t) switchAt, amplitude);
        // The window opens at the switch and runs to the end, so it holds the whole 20 ms fade,
        // even when latency delays it.
        const double switched = switchcheck::residualDb (out[ch], rate, (size_t) switchAt, (size_t) length, amplitude);
        EXPECT_LT (switched, -55.0) << c.what << ", channel " << ch + 1;
        std::printf ("%s, channel %d (%.1f dB of reduction in): residual %.1f dB (steady before %.1f dB)\n", c.what, ch + 1,
                     (double) reductionIn, switched, steady);
    }
}

// Unlinked, each section is switched both ways. Linked, the compressor is only switched in and the
// limiter only out.
INSTANTIATE_TEST_SUITE_P (Switches, SectionSwitch,
                          ::testing::Values (SwitchCase{ "compressor out", "compIn", 1.0f, 0.0f, 0 },
                                             SwitchCase{ "compressor in", "compIn", 0.0f, 1.0f, 0 },
                                             SwitchCase{ "limiter out", "limIn", 1.0f, 0.0f, 0 },
                                             SwitchCase{ "limiter in", "limIn", 0.0f, 1.0f, 0 },
                                             SwitchCase{ "compressor in, linked", "compIn", 0.0f, 1.0f, 1 },
                                             SwitchCase{ "limiter out, linked", "limIn", 1.0f, 0.0f, 1 }),
                          testutil::CaseName());
