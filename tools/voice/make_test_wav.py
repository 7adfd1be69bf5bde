#!/usr/bin/env python3
"""Writes the speaker test sound: a rising three-note chime (C5, E5, G5, each with two overtones and a
soft decay), 1.5 s of 16 kHz mono 16-bit PCM. Deterministic: the same bytes on every run."""
import math
import struct
import sys
import wave

RATE = 16000
NOTES = (523.25, 659.25, 783.99)
NOTE_SECONDS = 0.5
PEAK = 12000


def samples():
    out = []
    for n, hz in enumerate(NOTES):
        for i in range(int(NOTE_SECONDS * RATE)):
            t = i / RATE
            attack = min(1.0, t / 0.01)
            decay = math.exp(-4.0 * t)
            v = (math.sin(2 * math.pi * hz * t) + 0.3 * math.sin(4 * math.pi * hz * t) +
                 0.1 * math.sin(6 * math.pi * hz * t)) / 1.4
            out.append(int(round(PEAK * attack * decay * v)))
    return out


def main(path):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", s) for s in samples()))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "Test.wav")
