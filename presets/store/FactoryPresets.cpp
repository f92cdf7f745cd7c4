#include "presets/store/FactoryPresets.h"

// Every row sets both channels alike. Columns: name, category, compressor
// threshold (dBu), ratio index, compressor recovery index, make-up gain (dB),
// compressor in, compressor fast, limiter threshold (dBu), limiter recovery
// index, limiter in, limiter fast, stereo link.
const std::array<FactoryPreset, numFactoryPresets> factory{ {
    { "Init", "Init", -6.0f, 1, 4, 4.0f, true, false, 10.0f, 1, true, false, true },
    { "Mix Bus Glue", "Mix Bus", -10.0f, 1, 4, 2.0f, true, false, 15.0f, 4, false, false, true },
    { "Mix Bus Gentle", "Mix Bus", -6.0f, 0, 5, 2.0f, true, false, 15.0f, 4, false, false, true },
    { "Mix Bus Punch", "Mix Bus", -8.0f, 2, 1, 4.0f, true, false, 14.0f, 1, true, true, true },
    { "Mix Bus Tape Glue", "Mix Bus", -6.0f, 1, 3, 2.0f, true, false, 13.0f, 5, true, false, true },
    { "Transparent Leveller", "Mix Bus", -4.0f, 0, 5, 2.0f, true, false, 15.0f, 5, false, false, true },
    { "Drum Bus Glue", "Drums", -12.0f, 2, 4, 4.0f, true, false, 14.0f, 1, false, false, true },
    { "Drum Bus Smash", "Drums", -16.0f, 4, 0, 10.0f, true, true, 12.0f, 0, true, true, true },
    { "Room Mics Crush", "Drums", -20.0f, 4, 0, 14.0f, true, true, 10.0f, 0, true, true, true },
    { "Kick Control", "Drums", -8.0f, 3, 1, 4.0f, true, false, 12.0f, 1, false, false, false },
    { "Snare Crack", "Drums", -10.0f, 3, 0, 6.0f, true, false, 13.0f, 0, true, true, false },
    { "Parallel Crush", "Drums", -20.0f, 4, 0, 20.0f, true, true, 10.0f, 0, true, true, true },
    { "Bass DI Even", "Bass", -12.0f, 2, 2, 6.0f, true, true, 10.0f, 4, true, false, false },
    { "Bass Amp Thick", "Bass", -14.0f, 3, 4, 6.0f, true, false, 12.0f, 4, true, false, false },
    { "Lead Vocal Smooth", "Vocals", -12.0f, 2, 4, 6.0f, true, true, 10.0f, 4, true, true, false },
    { "Vocal Forward", "Vocals", -14.0f, 3, 1, 8.0f, true, true, 11.0f, 1, true, true, false },
    { "Backing Vocals Tuck", "Vocals", -10.0f, 3, 5, 4.0f, true, true, 12.0f, 4, true, false, true },
    { "Broadcast Voice", "Vocals", -16.0f, 4, 4, 10.0f, true, true, 10.0f, 0, true, true, false },
    { "Podcast Level", "Vocals", -14.0f, 2, 5, 8.0f, true, true, 11.0f, 4, true, true, false },
    { "Acoustic Guitar Even", "Instruments", -10.0f, 1, 2, 4.0f, true, false, 13.0f, 2, true, false, true },
    { "Electric Guitar Sustain", "Instruments", -16.0f, 4, 3, 10.0f, true, true, 12.0f, 3, true, false, true },
    { "Piano Gentle", "Instruments", -8.0f, 0, 5, 2.0f, true, false, 14.0f, 4, true, false, true },
    { "Strings Swell", "Instruments", -6.0f, 1, 3, 2.0f, true, false, 14.0f, 5, false, false, true },
    { "Synth Pad Glue", "Instruments", -10.0f, 1, 4, 2.0f, true, false, 14.0f, 4, false, false, true },
    { "Brass Tame", "Instruments", -8.0f, 3, 1, 4.0f, true, true, 12.0f, 1, true, true, true },
    { "Mastering Limit", "Mastering", -4.0f, 0, 5, 2.0f, true, false, 12.0f, 4, true, true, true },
    { "Loud Master", "Mastering", -8.0f, 1, 4, 4.0f, true, false, 11.0f, 4, true, true, true },
    { "Peak Limiter Only", "Mastering", -20.0f, 1, 4, 0.0f, false, false, 12.0f, 4, true, true, true },
    { "Brickwall Safety", "Mastering", -20.0f, 1, 4, 0.0f, false, false, 14.0f, 0, true, true, true },
    { "Dual Mono Tracks", "Special", -10.0f, 2, 4, 4.0f, true, false, 12.0f, 4, true, false, false },
    { "Side-Chain Pump", "Special", -10.0f, 4, 0, 4.0f, true, true, 14.0f, 0, false, true, true },
} };
