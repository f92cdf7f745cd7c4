#pragma once

#include "editor/Panel.h"

#include <algorithm>
#include <cmath>

namespace orvane
{
/** The meter needle's ballistics: a damped spring that the reading pulls on,
    integrated in sub-steps of at most 2 ms. Natural frequency 13.5 rad/s at a
    damping ratio of 0.78, so it rises and falls with a slight overshoot; stops
    at -0.6 and 22 dB absorb motion towards them. */
struct NeedleSpring
{
    static constexpr float stiffness = 182.25f; // 1/s^2
    static constexpr float damping = 21.06f;    // 1/s
    static constexpr float lowStop = -0.6f;     // dB
    static constexpr float highStop = 22.0f;    // dB
    static constexpr double maxStepSeconds = 0.002;

    float target = 0.0f;   // dB the needle is pulled towards
    float position = 0.0f; // dB, within [lowStop, highStop]
    float velocity = 0.0f; // dB per second

    void advance (double seconds)
    {
        if (!(seconds > 0.0))
            return;
        const int n = std::max (1, (int) std::ceil (seconds / maxStepSeconds));
        const float h = (float) (seconds / n);
        // A reading that is not a number pulls towards rest; +inf pins the needle.
        const float goal = std::isnan (target) ? 0.0f : std::clamp (target, 0.0f, highStop);
        for (int i = 0; i < n; ++i)
        {
            const float a = (goal - position) * stiffness - velocity * damping;
            velocity += a * h;
            position += h * velocity;
            if (position < lowStop)
            {
                position = lowStop;
                velocity = std::max (velocity, 0.0f);
            }
            else if (position > highStop)
            {
                position = highStop;
                velocity = std::min (velocity, 0.0f);
            }
        }
    }

    /** The needle angle in degrees clockwise from up for a position in dB:
        linear between the printed marks, the end segments extended. */
    static float angleFor (float db)
    {
        int segment = 0;
        while (segment < 4 && db > Panel::meterMarkDb[segment + 1])
            ++segment;
        const float db0 = Panel::meterMarkDb[segment], db1 = Panel::meterMarkDb[segment + 1];
        const float a0 = Panel::meterMarkAngles[segment], a1 = Panel::meterMarkAngles[segment + 1];
        return a0 + (a1 - a0) * (db - db0) / (db1 - db0);
    }
};
} // namespace orvane
