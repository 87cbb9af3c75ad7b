#!/usr/bin/env python3
"""Writes the bundled notification sounds: short synthesised tones, our own work."""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def tone(notes, decay):
    """notes: (frequency, start s, length s); a plucked envelope with harmonics."""
    total = max(start + length for _, start, length in notes)
    samples = [0.0] * (int(total * RATE) + 2)
    for freq, start, length in notes:
        first = int(start * RATE)
        for i in range(int(length * RATE)):
            t = i / RATE
            env = math.exp(-t * decay) * min(1.0, t * 400)
            value = math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t)
            samples[first + i] += 0.35 * env * value
    return samples


SOUNDS = {
    "notification_sound_string": tone([(659.3, 0, 0.5), (987.8, 0.12, 0.5)], 7),
    "notification_sound_blip": tone([(1318.5, 0, 0.15)], 25),
    "notification_sound_bell": tone([(880.0, 0, 0.8), (1760.0, 0, 0.8)], 5),
    "startdong": tone([(523.3, 0, 0.6), (392.0, 0.18, 0.6)], 6),
    "success_chime": tone([(523.3, 0, 0.35), (659.3, 0.1, 0.35), (784.0, 0.2, 0.5)], 8),
    "break_chime": tone([(784.0, 0, 0.4), (587.3, 0.15, 0.5)], 7),
}


def main(directory):
    out = Path(directory)
    out.mkdir(parents=True, exist_ok=True)
    for name, samples in SOUNDS.items():
        with wave.open(str(out / f"{name}.wav"), "wb") as f:
            f.setnchannels(1)
            f.setsampwidth(2)
            f.setframerate(RATE)
            f.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources/sounds")
