#pragma once

#include <array>

/** One factory preset. Both channels get the same settings. */
struct FactoryPreset
{
    const char* name;
    const char* category;
    float compThr; // dBu, even values -20 ... +10
    int ratio;     // ratio choice index
    int compRec;   // compressor recovery choice index
    float gain;    // dB, even values 0 ... 20
    bool compIn;
    bool compFast;
    float limThr; // dBu, whole values +4 ... +15
    int limRec;   // limiter recovery choice index
    bool limIn;
    bool limFast;
    bool stereo;
};

constexpr int numFactoryPresets = 31;

/** The factory table, row 0 "Init" first. */
extern const std::array<FactoryPreset, numFactoryPresets> factory;
