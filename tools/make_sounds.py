#!/usr/bin/python3
"""Synthesises the game's sound effects and its looping music track.

Writes assets/Sounds/Effects/<name>.wav (44100 Hz), and the music loops (22050 Hz)
assets/Sounds/Musics/Music0.wav (calm, between matches) and Music1.wav (livelier, during a
match), all mono 16-bit. Pure standard library; every random source has a fixed seed,
so running it twice gives byte-identical files.
"""

import math
import os
import random
import struct
import wave

EFFECT_RATE = 44100
MUSIC_RATE = 22050
TAU = 2.0 * math.pi

PEAK_LIMIT = 10 ** (-1.5 / 20)      # every clip peaks below -1.5 dBFS
EFFECT_LOUDNESS = 10 ** (-15 / 20)  # RMS of the loudest 50 ms of each effect
MUSIC_PEAK = 10 ** (-4 / 20)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EFFECTS_DIR = os.path.join(ROOT, "assets", "Sounds", "Effects")
MUSICS_DIR = os.path.join(ROOT, "assets", "Sounds", "Musics")


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12.0)


# ---------------------------------------------------------------- building blocks

class Track:
    """A mono buffer of floats that voices are added into."""

    def __init__(self, seconds, rate=EFFECT_RATE):
        self.rate = rate
        self.data = [0.0] * int(round(seconds * rate))

    def add(self, start, samples, gain=1.0, wrap=False):
        offset = int(round(start * self.rate))
        size = len(self.data)
        for i, v in enumerate(samples):
            j = offset + i
            if wrap:
                j %= size
            elif j >= size:
                break
            self.data[j] += v * gain


def tone(rate, seconds, freq, partials=((1, 1.0),), attack=0.003, decay=0.2,
         partial_decay=None, sweep_to=None, release=0.006):
    """Additive tone with exponential decay. `partials` are (ratio, level) pairs;
    `partial_decay` optionally gives each partial its own decay time; `sweep_to` glides
    the pitch exponentially over the tone; `release` fades the tail so it never clicks."""
    n = int(seconds * rate)
    out = [0.0] * n
    nyquist = rate * 0.45
    highest = max(freq, sweep_to or freq)
    for k, (ratio, level) in enumerate(partials):
        if highest * ratio >= nyquist:
            continue
        tau = partial_decay[k] if partial_decay else decay
        phase = 0.0
        for i in range(n):
            t = i / rate
            f = freq
            if sweep_to is not None:
                f = freq * (sweep_to / freq) ** (t / seconds)
            f *= ratio
            phase += TAU * f / rate
            env = min(1.0, t / attack, (seconds - t) / release) * math.exp(-t / tau)
            out[i] += level * env * math.sin(phase)
    return out


def fm_bell(rate, seconds, freq, ratio=3.5, index=2.0, decay=0.4, index_decay=0.15,
            attack=0.002):
    """Two-operator FM: a bright strike that mellows as the modulation index falls."""
    n = int(seconds * rate)
    out = [0.0] * n
    for i in range(n):
        t = i / rate
        mod = index * math.exp(-t / index_decay) * math.sin(TAU * freq * ratio * t)
        env = min(1.0, t / attack, (seconds - t) / 0.006) * math.exp(-t / decay)
        out[i] = env * math.sin(TAU * freq * t + mod)
    return out


def brass(rate, seconds, freq, level=1.0, attack=0.03, release=0.12, vibrato=0.0):
    """Band-limited saw whose brightness follows its envelope, for fanfare notes."""
    n = int(seconds * rate)
    out = [0.0] * n
    harmonics = [h for h in range(1, 12) if freq * h < rate * 0.45]
    phase = 0.0
    for i in range(n):
        t = i / rate
        env = min(1.0, t / attack) * min(1.0, max(0.0, (seconds - t) / release))
        f = freq * (1.0 + vibrato * math.sin(TAU * 5.0 * t) * min(1.0, t / 0.2))
        phase += TAU * f / rate
        bright = 0.35 + 0.65 * env
        s = 0.0
        for h in harmonics:
            s += math.sin(phase * h) / h * bright ** (h - 1)
        out[i] = level * env * s
    return out


def noise(rng, count):
    return [rng.uniform(-1.0, 1.0) for _ in range(count)]


def bandpass(samples, rate, centre, q=1.0, centre_to=None):
    """Chamberlin state-variable band-pass; `centre_to` sweeps the centre exponentially."""
    low = band = 0.0
    out = [0.0] * len(samples)
    n = max(1, len(samples))
    for i, x in enumerate(samples):
        fc = centre if centre_to is None else centre * (centre_to / centre) ** (i / n)
        f = 2.0 * math.sin(math.pi * min(fc, rate * 0.2) / rate)
        high = x - low - band / q
        band += f * high
        low += f * band
        out[i] = band
    return out


def highpass(samples, rate, cutoff):
    a = math.exp(-TAU * cutoff / rate)
    out = [0.0] * len(samples)
    prev_x = prev_y = 0.0
    for i, x in enumerate(samples):
        prev_y = a * (prev_y + x - prev_x)
        prev_x = x
        out[i] = prev_y
    return out


def lowpass(samples, rate, cutoff):
    a = math.exp(-TAU * cutoff / rate)
    out = [0.0] * len(samples)
    y = 0.0
    for i, x in enumerate(samples):
        y = (1.0 - a) * x + a * y
        out[i] = y
    return out


def shaped(samples, rate, attack=0.001, decay=0.05, hold=0.0):
    out = [0.0] * len(samples)
    for i, x in enumerate(samples):
        t = i / rate
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if t > hold:
            env *= math.exp(-(t - hold) / decay)
        out[i] = x * env
    return out


def sparkle(rate, rng, seconds, count, low=2500.0, high=6000.0, level=0.25):
    """A scatter of tiny high bell pings."""
    track = Track(seconds, rate)
    for _ in range(count):
        start = rng.uniform(0.0, seconds * 0.7)
        freq = rng.uniform(low, high)
        track.add(start, tone(rate, 0.12, freq, decay=0.03, attack=0.001),
                  level * rng.uniform(0.5, 1.0))
    return track.data


# ---------------------------------------------------------------- finishing

def finish_effect(samples, rate):
    """Removes DC, fades both ends, then levels the clip: the loudest 50 ms reach
    EFFECT_LOUDNESS unless that would push the peak over PEAK_LIMIT."""
    data = highpass(samples, rate, 25.0)
    fade_in = int(0.002 * rate)
    fade_out = int(0.012 * rate)
    for i in range(min(fade_in, len(data))):
        data[i] *= i / fade_in
    for i in range(min(fade_out, len(data))):
        data[-1 - i] *= i / fade_out
    window = int(0.05 * rate)
    squares = [v * v for v in data]
    running = sum(squares[:window])
    loudest = running
    for i in range(window, len(squares)):
        running += squares[i] - squares[i - window]
        loudest = max(loudest, running)
    rms = math.sqrt(max(loudest, 1e-12) / window)
    peak = max(abs(v) for v in data)
    gain = min(EFFECT_LOUDNESS / rms, PEAK_LIMIT / peak)
    return [v * gain for v in data]


def write_wav(path, samples, rate):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = bytearray()
    for v in samples:
        frames += struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(rate)
        f.writeframes(bytes(frames))


# ---------------------------------------------------------------- effects

R = EFFECT_RATE


def sfx_button():
    """A short soft pop for every interface button."""
    t = Track(0.08)
    t.add(0.0, tone(R, 0.08, 1500.0, partials=((1, 1.0), (2, 0.2)), attack=0.0008,
                    decay=0.014, sweep_to=520.0))
    rng = random.Random(11)
    t.add(0.0, shaped(highpass(noise(rng, int(0.01 * R)), R, 3000.0), R, decay=0.0015), 0.35)
    return t.data


def sfx_press_button():
    """A chunky arcade button: a low thunk with a plastic click on top."""
    t = Track(0.2)
    t.add(0.0, tone(R, 0.2, 240.0, partials=((1, 1.0), (2, 0.35)), attack=0.001,
                    decay=0.045, sweep_to=95.0))
    t.add(0.0, tone(R, 0.06, 880.0, partials=((1, 0.6), (3, 0.2), (5, 0.1)), attack=0.0008,
                    decay=0.012, sweep_to=600.0))
    rng = random.Random(12)
    t.add(0.0, shaped(bandpass(noise(rng, int(0.02 * R)), R, 2400.0, q=2.0), R,
                      decay=0.003), 0.9)
    return t.data


MARIMBA = ((1, 1.0), (3.93, 0.28), (2, 0.12))


def marimba(rate, freq, seconds=0.45, decay=0.16):
    return tone(rate, seconds, freq, partials=MARIMBA, attack=0.002,
                partial_decay=(decay, decay * 0.18, decay * 0.5))


def sfx_win_step():
    """Two bright notes going up, for a question survived."""
    t = Track(0.55)
    t.add(0.0, marimba(R, midi(76)), 0.8)
    t.add(0.09, marimba(R, midi(83), seconds=0.46, decay=0.2))
    t.add(0.09, fm_bell(R, 0.4, midi(95), ratio=2.0, index=1.2, decay=0.09), 0.25)
    return t.data


def sfx_applaud():
    """A small crowd clapping: many short band-passed noise bursts."""
    seconds = 1.2
    rng = random.Random(13)
    t = Track(seconds)
    clap_len = int(0.025 * R)
    for _ in range(170):
        start = rng.uniform(0.0, seconds - 0.3) ** 1.15
        burst = shaped(noise(rng, clap_len), R, attack=0.0004, decay=rng.uniform(0.004, 0.008))
        burst = bandpass(burst, R, rng.uniform(900.0, 2600.0), q=1.4)
        t.add(start, burst, rng.uniform(0.4, 1.0))
    wash = lowpass(highpass(noise(rng, len(t.data)), R, 500.0), R, 3500.0)
    t.add(0.0, wash, 0.12)
    for i in range(len(t.data)):
        time = i / R
        env = min(1.0, time / 0.06) * min(1.0, max(0.0, (seconds - time) / 0.45))
        t.data[i] *= env
    return t.data


def sfx_equal():
    """Two identical mellow notes: nothing changes."""
    t = Track(0.65)
    for start in (0.0, 0.2):
        t.add(start, fm_bell(R, 0.45, midi(67), ratio=1.0, index=1.4, decay=0.16,
                             index_decay=0.05))
        t.add(start, tone(R, 0.45, midi(55), decay=0.14), 0.5)
    return t.data


def square_ish(rate, seconds, freq, decay):
    return tone(rate, seconds, freq, partials=((1, 1.0), (3, 0.3), (5, 0.14), (7, 0.07)),
                attack=0.001, decay=decay)


def sfx_coin():
    """The classic two-step coin chime."""
    t = Track(0.42)
    t.add(0.0, square_ish(R, 0.075, midi(83), decay=0.2), 0.8)
    t.add(0.07, square_ish(R, 0.35, midi(88), decay=0.12))
    t.add(0.07, tone(R, 0.3, midi(100), decay=0.06), 0.2)
    return t.data


def sfx_bonus():
    """A power-up: quick rising arpeggio over a swelling whoosh, ending in sparkles."""
    seconds = 0.75
    t = Track(seconds)
    for k, note in enumerate((72, 76, 79, 84, 88)):
        t.add(0.05 * k, tone(R, 0.35, midi(note), partials=((1, 1.0), (2, 0.25), (3, 0.1)),
                             attack=0.002, decay=0.1), 0.7)
    rng = random.Random(14)
    whoosh = bandpass(noise(rng, int(0.35 * R)), R, 500.0, q=2.5, centre_to=4000.0)
    t.add(0.0, shaped(whoosh, R, attack=0.25, decay=0.05, hold=0.25), 0.5)
    t.add(0.25, sparkle(R, rng, 0.5, 9), 1.0)
    return t.data


def sfx_buy():
    """A cash-register ring: a metallic clack, then a bright bell chord."""
    t = Track(0.75)
    rng = random.Random(15)
    clack = [0.0] * int(0.05 * R)
    for freq in (3150.0, 4120.0, 5310.0, 6890.0):
        for i, v in enumerate(tone(R, 0.05, freq, attack=0.0005, decay=0.008)):
            clack[i] += v * 0.3
    t.add(0.0, clack)
    t.add(0.0, shaped(highpass(noise(rng, int(0.02 * R)), R, 2000.0), R, decay=0.003), 0.5)
    for note in (88, 92, 95):
        t.add(0.06, fm_bell(R, 0.68, midi(note), ratio=3.5, index=1.5, decay=0.22), 0.4)
    return t.data


def sfx_select():
    """A quick confirming blip, two notes up."""
    t = Track(0.3)
    t.add(0.0, tone(R, 0.12, midi(79), partials=((1, 1.0), (2, 0.3)), decay=0.05), 0.8)
    t.add(0.07, tone(R, 0.22, midi(86), partials=((1, 1.0), (2, 0.3)), decay=0.07))
    return t.data


def sfx_key_take():
    """A magical key: jingling metal and a glockenspiel run going up."""
    seconds = 0.85
    t = Track(seconds)
    rng = random.Random(16)
    for k in range(7):
        start = 0.02 + k * 0.035 + rng.uniform(0.0, 0.01)
        for freq in (rng.uniform(3000, 3600), rng.uniform(4400, 5200), rng.uniform(6100, 7000)):
            t.add(start, tone(R, 0.08, freq, attack=0.0005, decay=0.018), 0.12)
    for k, note in enumerate((84, 88, 91, 96)):
        t.add(0.08 + 0.07 * k, fm_bell(R, 0.55, midi(note), ratio=2.0, index=1.0, decay=0.18),
              0.45)
    t.add(0.3, sparkle(R, rng, 0.5, 6, level=0.18), 1.0)
    return t.data


def sfx_gift_open():
    """Ribbon and paper: a rising rustle, a pop, then a happy arpeggio."""
    seconds = 1.0
    t = Track(seconds)
    rng = random.Random(17)
    rustle = bandpass(noise(rng, int(0.26 * R)), R, 1200.0, q=1.2, centre_to=5000.0)
    t.add(0.0, shaped(rustle, R, attack=0.2, decay=0.02, hold=0.22), 0.55)
    t.add(0.24, tone(R, 0.1, 900.0, partials=((1, 1.0), (2, 0.25)), attack=0.0008,
                     decay=0.02, sweep_to=300.0))
    for k, note in enumerate((79, 83, 86, 91)):
        t.add(0.3 + 0.065 * k, marimba(R, midi(note), seconds=0.5, decay=0.18), 0.6)
    t.add(0.45, sparkle(R, rng, 0.5, 8, level=0.2), 1.0)
    return t.data


def sfx_trophy():
    """A short brass fanfare: three pickups and a long held chord."""
    seconds = 1.2
    t = Track(seconds)
    for k, note in enumerate((67, 72, 76)):
        t.add(0.11 * k, brass(R, 0.1, midi(note), attack=0.012, release=0.04), 0.55)
    for note, level in ((79, 0.55), (76, 0.3), (72, 0.3)):
        t.add(0.33, brass(R, 0.85, midi(note), level=level, attack=0.03, release=0.4,
                          vibrato=0.006))
    rng = random.Random(18)
    t.add(0.33, sparkle(R, rng, 0.6, 8, level=0.12), 1.0)
    return t.data


def sfx_unlock():
    """A lock clacks open, then a ta-da chord rings out."""
    seconds = 1.1
    t = Track(seconds)
    rng = random.Random(19)
    for start in (0.0, 0.07):
        t.add(start, shaped(bandpass(noise(rng, int(0.03 * R)), R, 1800.0, q=3.0), R,
                            decay=0.004), 0.9)
        t.add(start, tone(R, 0.06, 180.0, decay=0.02, sweep_to=110.0), 0.5)
    for k, note in enumerate((72, 76, 79, 84)):
        t.add(0.16 + 0.05 * k, fm_bell(R, 0.9, midi(note), ratio=2.0, index=1.3, decay=0.3),
              0.35)
    t.add(0.2, tone(R, 0.85, midi(60), partials=((1, 1.0), (2, 0.3)), attack=0.02, decay=0.3),
          0.3)
    t.add(0.3, sparkle(R, rng, 0.7, 10, level=0.15), 1.0)
    return t.data


EFFECTS = {
    "button": sfx_button,
    "player-pressButton": sfx_press_button,
    "player-winStep": sfx_win_step,
    "applaud": sfx_applaud,
    "equal": sfx_equal,
    "coin": sfx_coin,
    "uibonuses-bonus": sfx_bonus,
    "player-buy": sfx_buy,
    "player-select": sfx_select,
    "uikey-keyTake": sfx_key_take,
    "uikey-giftOpen": sfx_gift_open,
    "uitrophies-trophyInGame": sfx_trophy,
    "uiunlock-unlock": sfx_unlock,
}


# ---------------------------------------------------------------- music

BPM = 80
BEAT = 60.0 / BPM
BARS = 8
MUSIC_SECONDS = BARS * 4 * BEAT  # 24 s

# (root for the bass, chord notes for the piano), one per bar
PROGRESSION = [
    (48, (60, 64, 67)),   # C
    (45, (57, 60, 64)),   # Am
    (41, (57, 60, 65)),   # F
    (43, (55, 59, 62)),   # G
    (48, (60, 64, 67)),   # C
    (45, (57, 60, 64)),   # Am
    (50, (57, 62, 65)),   # Dm
    (43, (55, 59, 62)),   # G
]

# (bar, start in eighths, note, length in eighths)
MELODY = [
    (0, 0, 76, 2), (0, 2, 79, 2), (0, 4, 81, 1), (0, 5, 79, 1), (0, 6, 76, 2),
    (1, 0, 72, 2), (1, 2, 76, 2), (1, 4, 74, 1), (1, 5, 72, 1), (1, 6, 69, 2),
    (2, 0, 69, 2), (2, 2, 72, 2), (2, 4, 77, 3), (2, 7, 76, 1),
    (3, 0, 74, 3), (3, 3, 76, 1), (3, 4, 74, 2), (3, 6, 71, 2),
    (4, 0, 76, 2), (4, 2, 79, 2), (4, 4, 84, 2), (4, 6, 79, 2),
    (5, 0, 81, 3), (5, 3, 79, 1), (5, 4, 76, 2), (5, 6, 72, 2),
    (6, 0, 74, 2), (6, 2, 77, 2), (6, 4, 81, 2), (6, 6, 79, 1), (6, 7, 77, 1),
    (7, 0, 74, 4), (7, 4, 71, 2), (7, 6, 67, 2),
]

# piano hits inside a bar: (start in beats, length in beats, level)
COMPING = [(0.0, 1.5, 1.0), (1.5, 1.0, 0.7), (3.0, 1.0, 0.8)]


def electric_piano(rate, seconds, freq, hold):
    """Soft FM electric piano; the note is damped after `hold` seconds."""
    n = int(seconds * rate)
    out = [0.0] * n
    for i in range(n):
        t = i / rate
        mod = 1.1 * math.exp(-t / 0.4) * math.sin(TAU * freq * t)
        env = min(1.0, t / 0.004, (seconds - t) / 0.01) * math.exp(-t / 1.1)
        if t > hold:
            env *= math.exp(-(t - hold) / 0.12)
        out[i] = env * (math.sin(TAU * freq * t + mod) + 0.08 * math.sin(TAU * 2 * freq * t))
    return out


def pad(rate, seconds, freqs):
    """A warm chord that swells in and out over one bar; neighbours overlap."""
    n = int(seconds * rate)
    out = [0.0] * n
    for k, freq in enumerate(freqs):
        for detune in (0.998, 1.002):
            f = freq * detune
            phase = 0.7 * k
            for i in range(n):
                phase += TAU * f / rate
                out[i] += math.sin(phase) + 0.15 * math.sin(2 * phase)
    for i in range(n):
        out[i] *= math.sin(math.pi * i / n) ** 2
    return out


def make_music():
    rate = MUSIC_RATE
    track = Track(MUSIC_SECONDS, rate)
    bar_len = 4 * BEAT
    for bar, (root, chord) in enumerate(PROGRESSION):
        bar_start = bar * bar_len
        for beat, length, level in COMPING:
            hold = length * BEAT
            for note in chord:
                track.add(bar_start + beat * BEAT,
                          electric_piano(rate, hold + 0.5, midi(note), hold),
                          0.09 * level, wrap=True)
        for beat, note in ((0.0, root), (2.0, root + 7), (3.5, root + 12)):
            length = 1.9 * BEAT if beat < 3 else 0.45 * BEAT
            track.add(bar_start + beat * BEAT,
                      tone(rate, length + 0.15, midi(note), partials=((1, 1.0), (2, 0.25)),
                           attack=0.01, decay=0.6, release=0.15),
                      0.22, wrap=True)
        track.add(bar_start - 0.5 * bar_len,
                  pad(rate, 2 * bar_len, [midi(n + 12) for n in chord]), 0.012, wrap=True)
    eighth = BEAT / 2
    for bar, slot, note, length in MELODY:
        track.add(bar * bar_len + slot * eighth,
                  marimba(rate, midi(note), seconds=length * eighth + 0.6, decay=0.3),
                  0.16, wrap=True)
    rng = random.Random(20)
    shaker_len = int(0.09 * rate)
    for step in range(BARS * 8):
        level = 0.05 if step % 2 else 0.025
        hit = shaped(highpass(noise(rng, shaker_len), rate, 5000.0), rate,
                     attack=0.004, decay=0.018)
        track.add(step * eighth, hit, level, wrap=True)
    mean = sum(track.data) / len(track.data)
    data = [v - mean for v in track.data]
    peak = max(abs(v) for v in data)
    return [v * MUSIC_PEAK / peak for v in data]


# ---------------------------------------------------------------- match music

MATCH_BPM = 128
MATCH_BEAT = 60.0 / MATCH_BPM
MATCH_BARS = 8
MATCH_SECONDS = MATCH_BARS * 4 * MATCH_BEAT  # 15 s

# Am F C G, twice: (root for the bass, chord notes for the stabs)
MATCH_PROGRESSION = [
    (45, (57, 60, 64)),
    (41, (57, 60, 65)),
    (48, (60, 64, 67)),
    (43, (55, 59, 62)),
] * 2

# A bouncing lead in eighths: (bar, start in eighths, note, length in eighths)
MATCH_MELODY = [
    (0, 0, 76, 1), (0, 1, 72, 1), (0, 2, 76, 1), (0, 3, 79, 2), (0, 6, 76, 1), (0, 7, 74, 1),
    (1, 0, 72, 1), (1, 1, 69, 1), (1, 2, 72, 1), (1, 3, 77, 2), (1, 6, 76, 1), (1, 7, 72, 1),
    (2, 0, 79, 1), (2, 1, 76, 1), (2, 2, 79, 1), (2, 3, 84, 2), (2, 6, 83, 1), (2, 7, 79, 1),
    (3, 0, 81, 2), (3, 2, 79, 1), (3, 3, 74, 3), (3, 6, 71, 1), (3, 7, 74, 1),
    (4, 0, 76, 1), (4, 1, 72, 1), (4, 2, 76, 1), (4, 3, 79, 2), (4, 6, 81, 1), (4, 7, 79, 1),
    (5, 0, 77, 1), (5, 1, 76, 1), (5, 2, 77, 1), (5, 3, 81, 2), (5, 6, 79, 1), (5, 7, 77, 1),
    (6, 0, 76, 1), (6, 1, 79, 1), (6, 2, 84, 2), (6, 4, 83, 1), (6, 5, 79, 1), (6, 6, 76, 2),
    (7, 0, 74, 2), (7, 2, 71, 1), (7, 3, 74, 1), (7, 4, 79, 4),
]


def kick(rate):
    """A short sine thump falling from 140 Hz to 48 Hz."""
    n = int(0.22 * rate)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / rate
        phase += TAU * (48.0 + 92.0 * math.exp(-t / 0.035)) / rate
        out[i] = math.sin(phase) * math.exp(-t / 0.07) * min(1.0, t / 0.002)
    return out


def snare(rate, rng):
    body = tone(rate, 0.16, 190.0, partials=((1, 1.0), (1.5, 0.4)), attack=0.001, decay=0.05)
    rattle = shaped(bandpass(noise(rng, int(0.2 * rate)), rate, 3200.0, q=0.8), rate,
                    attack=0.001, decay=0.07)
    return [0.5 * a + b for a, b in zip(body + [0.0] * len(rattle), rattle)]


def make_match_music():
    rate = MUSIC_RATE
    track = Track(MATCH_SECONDS, rate)
    bar_len = 4 * MATCH_BEAT
    eighth = MATCH_BEAT / 2
    rng = random.Random(21)
    thump = kick(rate)
    hits = [snare(rate, rng) for _ in range(4)]
    for bar, (root, chord) in enumerate(MATCH_PROGRESSION):
        bar_start = bar * bar_len
        for beat in range(4):
            track.add(bar_start + beat * MATCH_BEAT, thump, 0.5, wrap=True)
            if beat % 2:
                track.add(bar_start + beat * MATCH_BEAT, hits[(bar + beat) % 4], 0.22, wrap=True)
            # chord stabs on the off-beats
            for note in chord:
                track.add(bar_start + beat * MATCH_BEAT + eighth,
                          electric_piano(rate, eighth + 0.3, midi(note), eighth * 0.8),
                          0.07, wrap=True)
        for step in range(8):
            note = root + (12 if step % 2 else 0)
            track.add(bar_start + step * eighth,
                      tone(rate, eighth * 0.9, midi(note), partials=((1, 1.0), (2, 0.35), (3, 0.12)),
                           attack=0.004, decay=0.18, release=0.03),
                      0.2, wrap=True)
    for bar, slot, note, length in MATCH_MELODY:
        track.add(bar * bar_len + slot * eighth,
                  fm_bell(rate, length * eighth + 0.35, midi(note), ratio=2.0, index=1.2, decay=0.22),
                  0.11, wrap=True)
    hat_len = int(0.05 * rate)
    for step in range(MATCH_BARS * 8):
        level = 0.06 if step % 2 else 0.03
        hit = shaped(highpass(noise(rng, hat_len), rate, 6500.0), rate, attack=0.001, decay=0.012)
        track.add(step * eighth, hit, level, wrap=True)
    mean = sum(track.data) / len(track.data)
    data = [v - mean for v in track.data]
    peak = max(abs(v) for v in data)
    return [v * MUSIC_PEAK / peak for v in data]


MUSICS = {
    "Music0": make_music,
    "Music1": make_match_music,
}


def main():
    for name, build in EFFECTS.items():
        write_wav(os.path.join(EFFECTS_DIR, name + ".wav"), finish_effect(build(), EFFECT_RATE),
                  EFFECT_RATE)
        print("wrote Sounds/Effects/%s.wav" % name)
    for name, build in MUSICS.items():
        write_wav(os.path.join(MUSICS_DIR, name + ".wav"), build(), MUSIC_RATE)
        print("wrote Sounds/Musics/%s.wav" % name)


if __name__ == "__main__":
    main()
