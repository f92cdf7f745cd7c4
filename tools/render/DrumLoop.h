#pragma once

// A drum pattern synthesised from swept sines and shaped noise: kick, snare
// and hi-hats at 120 BPM with a few louder accents, so a compressor has
// transients to catch and decays to release into. The same seed gives the
// same samples on every machine.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace drumloop
{
/** A small, fixed random sequence (xorshift), uniform in [-1, 1). */
class Noise
{
public:
    float next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) (state >> 8) / 8388608.0f - 1.0f;
    }

private:
    std::uint32_t state = 0x9e3779b9u;
};

struct Hit
{
    double time; // seconds
    int voice;   // 0 kick, 1 snare, 2 closed hat
    float level; // linear
};

inline std::vector<Hit> pattern (double seconds)
{
    std::vector<Hit> hits;
    const double sixteenth = 0.125; // 120 BPM
    for (int step = 0; step * sixteenth < seconds; ++step)
    {
        const double t = step * sixteenth;
        const int inBar = step % 16;
        const int bar = step / 16;
        if (inBar == 0 || inBar == 8 || (inBar == 10 && bar % 2 == 1) || (inBar == 14 && bar % 4 == 3))
            hits.push_back ({ t, 0, inBar == 0 ? 1.0f : 0.8f });
        if (inBar == 4 || inBar == 12)
            hits.push_back ({ t, 1, bar % 4 == 3 && inBar == 12 ? 1.0f : 0.75f });
        hits.push_back ({ t, 2, inBar % 4 == 0 ? 0.4f : inBar % 2 == 0 ? 0.28f : 0.16f });
    }
    return hits;
}

/** Two channels of `seconds` at `rate`; the hats sit a little left, the
    snare a little right. Peaks near -6 dBFS. */
inline std::vector<std::vector<float>> render (double rate, double seconds)
{
    const size_t length = (size_t) (rate * seconds);
    std::vector<std::vector<float>> out (2, std::vector<float> (length, 0.0f));
    Noise noise;
    const double twoPi = 6.283185307179586;

    for (const auto& hit : pattern (seconds))
    {
        const size_t start = (size_t) (hit.time * rate);
        const size_t span = std::min (length - std::min (length, start), (size_t) (rate * 0.6));
        double phase = 0.0;
        float lowpassed = 0.0f, previous = 0.0f;
        for (size_t i = 0; i < span; ++i)
        {
            const double t = (double) i / rate;
            float s = 0.0f, pan = 0.5f;
            switch (hit.voice)
            {
                case 0: // kick: a sine falling from 150 Hz to 45 Hz, with a click
                {
                    const double frequency = 45.0 + 105.0 * std::exp (-t * 30.0);
                    phase += twoPi * frequency / rate;
                    s = (float) (std::sin (phase) * std::exp (-t * 7.0) + 0.3 * noise.next() * std::exp (-t * 400.0));
                    break;
                }
                case 1: // snare: a 190 Hz body under bright noise
                {
                    phase += twoPi * 190.0 / rate;
                    const float n = noise.next();
                    lowpassed += 0.5f * (n - lowpassed);
                    s = (float) (0.5 * std::sin (phase) * std::exp (-t * 25.0) + 0.8 * lowpassed * std::exp (-t * 14.0));
                    pan = 0.62f;
                    break;
                }
                default: // closed hat: noise through a first difference (a high-pass)
                {
                    const float n = noise.next();
                    s = (float) ((n - previous) * 0.6 * std::exp (-t * 28.0));
                    previous = n;
                    pan = 0.35f;
                    break;
                }
            }
            s *= hit.level * 0.4f;
            out[0][start + i] += s * std::sqrt (2.0f * (1.0f - pan));
            out[1][start + i] += s * std::sqrt (2.0f * pan);
        }
    }
    return out;
}
} // namespace drumloop
