// The host's bypass through the built LV2 bundle's lv2:enabled port, in a
// lilv host of our own (bench/peers/lv2_bench_host.c): once faded the
// output is the input delayed by the latency the port reports, and neither
// switch clicks.
#include "tests/support/SwitchResidual.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

struct Stereo
{
    std::vector<float> left, right;
    std::uint32_t rate = 0;
};

void putLe32 (std::ofstream& f, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        f.put ((char) (v >> (8 * i)));
}

/** A stereo 32-bit float WAV, as the host reads it. */
void writeWav (const fs::path& path, const Stereo& a)
{
    std::ofstream f (path, std::ios::binary);
    const auto frames = (std::uint32_t) a.left.size();
    f.write ("RIFF", 4);
    putLe32 (f, 36 + frames * 8);
    f.write ("WAVEfmt ", 8);
    putLe32 (f, 16);
    putLe32 (f, 3 | 2u << 16);
    putLe32 (f, a.rate);
    putLe32 (f, a.rate * 8);
    putLe32 (f, 8 | 32u << 16);
    f.write ("data", 4);
    putLe32 (f, frames * 8);
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        const float frame[2] = { a.left[i], a.right[i] };
        f.write ((const char*) frame, sizeof frame);
    }
}

/** The host's own output file: a 44-byte header, then float frames. */
Stereo readWav (const fs::path& path, std::uint32_t rate)
{
    std::ifstream f (path, std::ios::binary);
    std::vector<char> bytes ((std::istreambuf_iterator<char> (f)), std::istreambuf_iterator<char>());
    Stereo a;
    a.rate = rate;
    for (size_t at = 44; at + 8 <= bytes.size(); at += 8)
    {
        float frame[2];
        std::memcpy (frame, bytes.data() + at, sizeof frame);
        a.left.push_back (frame[0]);
        a.right.push_back (frame[1]);
    }
    return a;
}

std::string quoted (const std::string& s) { return "'" + s + "'"; }

class Lv2HostBypass : public ::testing::TestWithParam<std::uint32_t>
{
};
} // namespace

TEST_P (Lv2HostBypass, KeepsTheLatencyAndFadesWithoutAClick)
{
    const std::uint32_t rate = GetParam();
    constexpr int block = 512;
    const float amplitude = 0.25f;

    // The bundle alone in a folder of its own, found through LV2_PATH.
    const fs::path dir = fs::temp_directory_path() / ("orvane-lv2-bypass-" + std::to_string (rate) + "-" + std::to_string (::getpid()));
    fs::remove_all (dir);
    fs::create_directories (dir / "lv2");
    fs::copy (ORVANE_LV2_BUNDLE, dir / "lv2" / "orvane.lv2", fs::copy_options::recursive);

    Stereo tone;
    tone.rate = rate;
    for (std::uint32_t i = 0; i < (std::uint32_t) (1.5 * rate); ++i)
    {
        const float s = amplitude * (float) std::sin (2.0 * 3.14159265358979323846 * 1000.0 * i / rate);
        tone.left.push_back (s);
        tone.right.push_back (s);
    }
    writeWav (dir / "in.wav", tone);

    // Enabled, then disabled (the host's bypass) from 0.5 s, enabled again from 1 s.
    const std::string command = "LV2_PATH=" + quoted ((dir / "lv2").string()) + " " + quoted (ORVANE_LV2_HOST) +
                                " --uri https://halvenor.example/plugins/orvane-corlith --block " + std::to_string (block) + " --input " +
                                quoted ((dir / "in.wav").string()) + " --output " + quoted ((dir / "out.wav").string()) +
                                " --set enabled=1 --set-at 0.5 enabled=0 --set-at 1.0 enabled=1 > " +
                                quoted ((dir / "report.txt").string());
    ASSERT_EQ (std::system (command.c_str()), 0) << command;

    int latency = -1;
    std::ifstream report (dir / "report.txt");
    for (std::string line; std::getline (report, line);)
        if (line.rfind ("latency_frames=", 0) == 0)
            latency = std::stoi (line.substr (15));
    EXPECT_EQ (latency, 49);
    const auto out = readWav (dir / "out.wav", rate);
    ASSERT_EQ (out.left.size(), tone.left.size());

    // The host changes the port from the first block at or after the time.
    auto blockAt = [rate] (double seconds) { return ((size_t) (seconds * rate) + block - 1) / block * block; };
    const size_t onFrom = blockAt (0.5), offFrom = blockAt (1.0);
    const size_t settled = onFrom + (size_t) std::ceil (0.02 * rate);
    int differing = 0;
    for (const auto* channel : { &out.left, &out.right })
        for (size_t i = settled; i < offFrom; ++i)
            differing += (*channel)[i] != tone.left[i - (size_t) latency] ? 1 : 0;
    EXPECT_EQ (differing, 0) << "samples of the bypassed output that are not the delayed input";

    const double on = switchcheck::residualDb (out.left, rate, (size_t) (0.4 * rate), (size_t) (0.7 * rate), amplitude);
    const double off = switchcheck::residualDb (out.left, rate, (size_t) (0.9 * rate), (size_t) (1.2 * rate), amplitude);
    EXPECT_LT (on, -60.0);
    EXPECT_LT (off, -60.0);
    std::printf ("LV2 at %u Hz: latency %d, residual of bypass on %.1f dB, off %.1f dB\n", rate, latency, on, off);
    fs::remove_all (dir);
}

INSTANTIATE_TEST_SUITE_P (Rates, Lv2HostBypass, ::testing::Values (44100u, 48000u),
                          [] (const ::testing::TestParamInfo<std::uint32_t>& info) { return std::to_string (info.param) + "Hz"; });
