#pragma once

// How loud a switch clicks under a steady 1 kHz tone: what is left of the
// output above 5 kHz. A gain step spreads over the whole band; a 20 ms fade
// stays close to the tone, which the steep high-pass removes.
#include <algorithm>
#include <cmath>
#include <vector>

namespace switchcheck
{
/** An eighth-order Butterworth high-pass in double, as four biquads. */
class HighPass
{
public:
    HighPass (double cornerHz, double rate)
    {
        const double qs[] = { 0.50979558, 0.60134489, 0.89997622, 2.56291545 };
        const double w = 2.0 * 3.14159265358979323846 * cornerHz / rate;
        for (int s = 0; s < 4; ++s)
        {
            const double alpha = std::sin (w) / (2.0 * qs[s]), c = std::cos (w), a0 = 1.0 + alpha;
            stages[s] = { (1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0 };
        }
    }

    double step (double x)
    {
        for (auto& s : stages)
        {
            const double y = s.b0 * x + s.z1;
            s.z1 = s.b1 * x - s.a1 * y + s.z2;
            s.z2 = s.b2 * x - s.a2 * y;
            x = y;
        }
        return x;
    }

private:
    struct Stage
    {
        double b0, b1, b2, a1, a2, z1 = 0.0, z2 = 0.0;
    } stages[4];
};

/** The largest high-passed sample of `signal` from `from` to `to`, in dB
    relative to `amplitude`. The filter runs from the start. */
inline double residualDb (const std::vector<float>& signal, double rate, size_t from, size_t to, float amplitude)
{
    HighPass hp (5000.0, rate);
    double worst = 0.0;
    for (size_t i = 0; i < to && i < signal.size(); ++i)
    {
        const double y = hp.step (signal[i]);
        if (i >= from)
            worst = std::max (worst, std::abs (y));
    }
    return 20.0 * std::log10 (std::max (worst, 1e-12) / amplitude);
}
} // namespace switchcheck
