#!/usr/bin/env python3
"""Writes the benchmark's test audio: 60 s of stereo 32-bit float at 48 kHz.

0-30 s: pink noise (independent left and right) in six 5 s level steps,
        -36, -28, -20, -12, -20 and -28 dBFS RMS, so a compressor with its
        threshold near -26 dBFS sees signal below, at and well above it.
30-60 s: a drum pattern played from the sample files of Debian's
        hydrogen-drumkits ("The Black Pearl 1.0" kit, 16-bit 44.1 kHz WAVs,
        resampled here by linear interpolation), 120 bpm, panned into a
        stereo image, peaking at -1 dBFS.

The noise is seeded, so every run writes the same file. Standard library
only: the machine needs nothing beyond python3.

usage: make_bench_audio.py OUT.wav
"""

import array
import math
import os
import random
import struct
import sys
import wave

RATE = 48000
NOISE_SECONDS = 30
DRUM_SECONDS = 30
NOISE_STEPS_DBFS = [-36, -28, -20, -12, -20, -28]
KIT = "/usr/share/hydrogen/data/drumkits/The Black Pearl 1.0"


def pink_noise(frames, rng):
    """Paul Kellett's economy pink filter over white noise (within 0.5 dB of
    -3 dB/octave above 10 Hz at this rate)."""
    out = array.array("f", bytes(4 * frames))
    b0 = b1 = b2 = 0.0
    gauss = rng.gauss
    for i in range(frames):
        white = gauss(0.0, 1.0)
        b0 = 0.99765 * b0 + white * 0.0990460
        b1 = 0.96300 * b1 + white * 0.2965164
        b2 = 0.57000 * b2 + white * 1.0526913
        out[i] = b0 + b1 + b2 + white * 0.1848
    return out


def scale_to_rms(samples, start, end, rms_dbfs):
    seg = samples[start:end]
    rms = math.sqrt(sum(x * x for x in seg) / len(seg))
    gain = 10 ** (rms_dbfs / 20) / rms
    for i in range(start, end):
        samples[i] *= gain


def noise_section(rng):
    frames = NOISE_SECONDS * RATE
    step = frames // len(NOISE_STEPS_DBFS)
    channels = []
    for _ in range(2):
        noise = pink_noise(frames, rng)
        for k, level in enumerate(NOISE_STEPS_DBFS):
            scale_to_rms(noise, k * step, (k + 1) * step, level)
        channels.append(noise)
    return channels


def load_sample(name):
    """A kit sample as mono floats at RATE."""
    with wave.open(os.path.join(KIT, name + ".wav"), "rb") as w:
        assert w.getsampwidth() == 2, name
        n, ch, src_rate = w.getnframes(), w.getnchannels(), w.getframerate()
        raw = array.array("h", w.readframes(n))
    if sys.byteorder == "big":
        raw.byteswap()
    mono = [sum(raw[i * ch:(i + 1) * ch]) / (ch * 32768.0) for i in range(n)]
    ratio = src_rate / RATE
    length = int((n - 1) / ratio)
    out = []
    for i in range(length):
        pos = i * ratio
        j = int(pos)
        frac = pos - j
        out.append(mono[j] + (mono[j + 1] - mono[j]) * frac)
    return out


# One bar of 16 steps per voice: velocity layer per step, "" for a rest.
PATTERN = {
    "PearlKick": ["Hardest", "", "", "", "", "", "", "", "Hard", "", "Med", "", "", "", "", ""],
    "PearlSnare": ["", "", "", "", "Hardest", "", "", "", "", "", "", "", "Hard", "", "", "Soft"],
    "SabianHatClosed": ["Hard", "", "Med", "", "Hard", "", "Med", "", "Hard", "", "Med", "", "Hard", "", "", ""],
    "SabianHatOpen": ["", "", "", "", "", "", "", "", "", "", "", "", "", "", "Med", ""],
}
# Pan per voice, -1 left to +1 right (constant-power law below).
PAN = {"PearlKick": 0.0, "PearlSnare": -0.15, "SabianHatClosed": 0.45, "SabianHatOpen": 0.45, "SabianCrash": -0.4}


def drum_section():
    frames = DRUM_SECONDS * RATE
    left = [0.0] * frames
    right = [0.0] * frames
    step_frames = RATE * 60 // 120 // 4  # sixteenths at 120 bpm
    bars = frames // (16 * step_frames)
    cache = {}

    def hit(voice, layer, at):
        key = voice + "-" + layer
        if key not in cache:
            cache[key] = load_sample(key)
        angle = (PAN[voice] + 1) * math.pi / 4
        gl, gr = math.cos(angle), math.sin(angle)
        sample = cache[key][: frames - at]
        for i, x in enumerate(sample):
            left[at + i] += x * gl
            right[at + i] += x * gr

    for bar in range(bars):
        if bar % 4 == 0:
            hit("SabianCrash", "Hard" if bar % 8 == 0 else "Med", bar * 16 * step_frames)
        for voice, steps in PATTERN.items():
            for s, layer in enumerate(steps):
                if layer:
                    hit(voice, layer, (bar * 16 + s) * step_frames)
    peak = max(max(map(abs, left)), max(map(abs, right)))
    gain = 10 ** (-1 / 20) / peak
    return [array.array("f", (x * gain for x in left)), array.array("f", (x * gain for x in right))]


def write_float_wav(path, left, right):
    interleaved = array.array("f", bytes(8 * len(left)))
    interleaved[0::2] = left
    interleaved[1::2] = right
    if sys.byteorder == "big":
        interleaved.byteswap()
    data = interleaved.tobytes()
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt "
    header += struct.pack("<IHHIIHH", 16, 3, 2, RATE, RATE * 8, 8, 32)
    header += b"data" + struct.pack("<I", len(data))
    tmp = path + ".part"
    with open(tmp, "wb") as f:
        f.write(header)
        f.write(data)
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    rng = random.Random(20261214)
    noise = noise_section(rng)
    drums = drum_section()
    write_float_wav(sys.argv[1], noise[0] + drums[0], noise[1] + drums[1])


if __name__ == "__main__":
    main()
