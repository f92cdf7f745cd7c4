#pragma once

// The faceplate's fixed geometry, in panel units (1920 x 415, one unit = two
// pixels of panel.png). The artwork script (tools/artwork/scene.py) reads
// this file too, so every printed knob, slot, socket and window lies under the
// widget that moves over it. Keep each value as a plain literal on one line.

namespace Panel
{
constexpr float width = 1920.0f;
constexpr float height = 415.0f;

// Knob centres, [channel][knob index]: limiter threshold, limiter recovery,
// compressor threshold, compressor recovery, make-up gain, ratio.
constexpr float knob[2][6][2] = {
    { { 171.0f, 118.0f }, { 305.5f, 118.0f }, { 572.5f, 118.0f }, { 697.5f, 118.0f }, { 818.0f, 118.0f }, { 940.5f, 118.0f } },
    { { 172.0f, 311.0f }, { 306.5f, 311.0f }, { 572.5f, 311.0f }, { 697.5f, 311.0f }, { 818.0f, 311.0f }, { 940.5f, 311.0f } },
};

// Bat toggle centres, [channel][toggle index]: limiter in, limiter attack,
// compressor in, compressor attack, bypass, stereo (row 1) / external (row 2).
constexpr float toggle[2][6][2] = {
    { { 407.75f, 115.0f }, { 463.5f, 115.0f }, { 1038.5f, 115.0f }, { 1094.25f, 115.0f }, { 1173.25f, 115.0f }, { 1241.5f, 115.0f } },
    { { 407.75f, 307.62f }, { 463.5f, 307.62f }, { 1038.5f, 307.62f }, { 1094.25f, 307.62f }, { 1173.25f, 307.62f }, { 1241.5f, 307.62f } },
};

// Meter faces (x, y, width, height), [channel].
constexpr float face[2][4] = { { 1321.0f, 60.0f, 187.0f, 83.0f }, { 1527.5f, 172.5f, 187.0f, 83.0f } };

// LED socket centres: x per column, y per row for the upper (red) and lower (green) sockets.
constexpr float ledX[2] = { 1204.5f, 1270.5f };
constexpr float ledTop[2] = { 92.5f, 285.5f };
constexpr float ledBottom[2] = { 128.5f, 321.0f };

// The power lamp's image rectangle (x, y, width, height) and its round, clickable face.
constexpr float lampRect[4] = { 1734.0f, 165.0f, 92.0f, 92.0f };
constexpr float lampCentre[2] = { 1777.5f, 208.25f };
constexpr float lampRadius = 40.0f;

// Detents per knob kind; each equals its parameter's number of choices.
constexpr int steps[6] = { 12, 6, 16, 6, 11, 5 };

// Pointer angle of each detent, degrees clockwise from straight up. They follow
// the printed scales, so they are not evenly spaced.
constexpr float knobAngles[6][16] = {
    { -153.5f, -122.2f, -92.3f, -63.2f, -35.5f, -9.0f, 16.5f, 41.5f, 66.4f, 91.7f, 117.9f, 145.4f, 0.0f, 0.0f, 0.0f, 0.0f },
    { -69.7f, -38.9f, -9.8f, 18.0f, 45.2f, 72.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { -128.0f, -109.0f, -90.6f, -72.2f, -54.6f, -36.9f, -20.3f, -4.0f, 12.0f, 27.6f, 43.2f, 58.8f, 74.3f, 90.2f, 106.4f, 123.1f },
    { -69.6f, -39.1f, -10.1f, 17.7f, 44.9f, 72.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { -83.6f, -65.0f, -47.1f, -29.6f, -12.9f, 3.7f, 19.9f, 36.0f, 51.9f, 67.9f, 84.2f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { -55.3f, -24.9f, 4.0f, 31.9f, 59.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
};

// Knob pointer: from radius 2 to radius 23 around the centre. Hits count within 37.5.
constexpr float pointerInner = 2.0f;
constexpr float pointerTip = 23.0f;
constexpr float knobHitRadius = 37.5f;

// Needle: pivot relative to the face's top-left corner (below the window),
// length, and the window's inside (x, y, width, height) relative to the face.
constexpr float needlePivot[2] = { 88.7f, 113.5f };
constexpr float needleLength = 95.0f;
constexpr float meterWindow[4] = { 2.0f, 8.5f, 183.0f, 73.5f };

// Needle calibration: the angle (degrees clockwise from up) at the scale marks
// 0, 4, 8, 12, 16 and 20 dB; between marks the angle is linear in dB and the
// last segment continues beyond 20 dB.
constexpr float meterMarkDb[6] = { 0.0f, 4.0f, 8.0f, 12.0f, 16.0f, 20.0f };
constexpr float meterMarkAngles[6] = { -42.7f, -26.3f, -4.8f, 11.7f, 27.7f, 43.2f };
} // namespace Panel
