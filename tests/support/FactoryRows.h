#pragma once

#include <array>

// The 31 factory programs written out by hand as the faceplate shows them:
// threshold and gain steps, choice indices and switches. Shared by the unit
// tests and the host check, and never computed from the plug-in's own table.
namespace factoryrows
{
struct Row
{
    int index;
    const char* name;
    const char* category;
    // compThr, ratio, compRec, gain, compIn, compFast, limThr, limRec, limIn, limFast, stereo
    std::array<float, 11> plainValues;
};

/** The per-channel identifiers in the order of `plainValues`; "stereo" is last. */
inline constexpr const char* bases[] = {
    "compThr", "ratio", "compRec", "gain", "compIn", "compFast", "limThr", "limRec", "limIn", "limFast"
};

inline constexpr Row rows[] = {
    { 0, "Init", "Init", { 7, 1, 4, 2, 1, 0, 6, 1, 1, 0, 1 } },
    { 1, "Mix Bus Glue", "Mix Bus", { 5, 1, 4, 1, 1, 0, 11, 4, 0, 0, 1 } },
    { 2, "Mix Bus Gentle", "Mix Bus", { 7, 0, 5, 1, 1, 0, 11, 4, 0, 0, 1 } },
    { 3, "Mix Bus Punch", "Mix Bus", { 6, 2, 1, 2, 1, 0, 10, 1, 1, 1, 1 } },
    { 4, "Mix Bus Tape Glue", "Mix Bus", { 7, 1, 3, 1, 1, 0, 9, 5, 1, 0, 1 } },
    { 5, "Transparent Leveller", "Mix Bus", { 8, 0, 5, 1, 1, 0, 11, 5, 0, 0, 1 } },
    { 6, "Drum Bus Glue", "Drums", { 4, 2, 4, 2, 1, 0, 10, 1, 0, 0, 1 } },
    { 7, "Drum Bus Smash", "Drums", { 2, 4, 0, 5, 1, 1, 8, 0, 1, 1, 1 } },
    { 8, "Room Mics Crush", "Drums", { 0, 4, 0, 7, 1, 1, 6, 0, 1, 1, 1 } },
    { 9, "Kick Control", "Drums", { 6, 3, 1, 2, 1, 0, 8, 1, 0, 0, 0 } },
    { 10, "Snare Crack", "Drums", { 5, 3, 0, 3, 1, 0, 9, 0, 1, 1, 0 } },
    { 11, "Parallel Crush", "Drums", { 0, 4, 0, 10, 1, 1, 6, 0, 1, 1, 1 } },
    { 12, "Bass DI Even", "Bass", { 4, 2, 2, 3, 1, 1, 6, 4, 1, 0, 0 } },
    { 13, "Bass Amp Thick", "Bass", { 3, 3, 4, 3, 1, 0, 8, 4, 1, 0, 0 } },
    { 14, "Lead Vocal Smooth", "Vocals", { 4, 2, 4, 3, 1, 1, 6, 4, 1, 1, 0 } },
    { 15, "Vocal Forward", "Vocals", { 3, 3, 1, 4, 1, 1, 7, 1, 1, 1, 0 } },
    { 16, "Backing Vocals Tuck", "Vocals", { 5, 3, 5, 2, 1, 1, 8, 4, 1, 0, 1 } },
    { 17, "Broadcast Voice", "Vocals", { 2, 4, 4, 5, 1, 1, 6, 0, 1, 1, 0 } },
    { 18, "Podcast Level", "Vocals", { 3, 2, 5, 4, 1, 1, 7, 4, 1, 1, 0 } },
    { 19, "Acoustic Guitar Even", "Instruments", { 5, 1, 2, 2, 1, 0, 9, 2, 1, 0, 1 } },
    { 20, "Electric Guitar Sustain", "Instruments", { 2, 4, 3, 5, 1, 1, 8, 3, 1, 0, 1 } },
    { 21, "Piano Gentle", "Instruments", { 6, 0, 5, 1, 1, 0, 10, 4, 1, 0, 1 } },
    { 22, "Strings Swell", "Instruments", { 7, 1, 3, 1, 1, 0, 10, 5, 0, 0, 1 } },
    { 23, "Synth Pad Glue", "Instruments", { 5, 1, 4, 1, 1, 0, 10, 4, 0, 0, 1 } },
    { 24, "Brass Tame", "Instruments", { 6, 3, 1, 2, 1, 1, 8, 1, 1, 1, 1 } },
    { 25, "Mastering Limit", "Mastering", { 8, 0, 5, 1, 1, 0, 8, 4, 1, 1, 1 } },
    { 26, "Loud Master", "Mastering", { 6, 1, 4, 2, 1, 0, 7, 4, 1, 1, 1 } },
    { 27, "Peak Limiter Only", "Mastering", { 0, 1, 4, 0, 0, 0, 8, 4, 1, 1, 1 } },
    { 28, "Brickwall Safety", "Mastering", { 0, 1, 4, 0, 0, 0, 10, 0, 1, 1, 1 } },
    { 29, "Dual Mono Tracks", "Special", { 5, 2, 4, 2, 1, 0, 8, 4, 1, 0, 0 } },
    { 30, "Side-Chain Pump", "Special", { 5, 4, 0, 2, 1, 1, 10, 0, 0, 1, 1 } },
};
} // namespace factoryrows
