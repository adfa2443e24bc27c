"""The sixteen sound effects, synthesised and encoded to mp3 with lame."""

import os
import shutil
import subprocess
import tempfile
import wave

import numpy as np

RATE = 44100


def _t(dur):
    return np.arange(int(RATE * dur)) / RATE


def _env(n, attack=0.005, release=0.03, curve=None, edge=True):
    # at a file's edges a ramp of at least 4 ms in and 20 ms out: an abrupt start or stop clicks
    e = np.ones(n)
    if edge:
        attack, release = max(attack, 0.004), max(release, 0.02)
    a, r = max(1, int(RATE * attack)), max(1, int(RATE * release))
    e[:a] *= np.linspace(0, 1, a)
    e[-r:] *= np.linspace(1, 0, r) ** 2
    if curve is not None:
        e *= curve
    return e


def _decay(n, k):
    return np.exp(-np.arange(n) / RATE * k)


def _lowpass(x, cutoff):
    """One-pole low-pass whose cutoff (Hz, scalar or per sample) may sweep."""
    cut = np.broadcast_to(np.asarray(cutoff, dtype=float), x.shape)
    alpha = 1 - np.exp(-2 * np.pi * cut / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += alpha[i] * (x[i] - acc)
        y[i] = acc
    return y


def _bandnoise(rng, n, lo, hi):
    x = rng.standard_normal(n)
    return _lowpass(x, hi) - _lowpass(x, lo)


def _tone(freq, dur, shape="sine"):
    t = _t(dur)
    f = np.broadcast_to(np.asarray(freq, dtype=float), t.shape)
    ph = 2 * np.pi * np.cumsum(f) / RATE
    if shape == "square":
        return np.sign(np.sin(ph)) * 0.6
    if shape == "tri":
        return 2 / np.pi * np.arcsin(np.sin(ph))
    if shape == "saw":
        return 2 * ((ph / (2 * np.pi)) % 1.0) - 1
    return np.sin(ph)


def _norm(x, peak=0.8):
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


def sfx_wing(rng):
    n = int(RATE * 0.16)
    x = _bandnoise(rng, n, np.linspace(300, 900, n), np.linspace(2500, 5000, n))
    return x * _env(n, 0.01, 0.05, np.sin(np.linspace(0, np.pi, n)) ** 1.5)


def sfx_point(rng):
    a = _tone(988, 0.09, "tri") * _env(int(RATE * 0.09), 0.002, 0.02)
    b = _tone(1319, 0.22, "tri") * _env(int(RATE * 0.22), 0.002, 0.12, _decay(int(RATE * 0.22), 9))
    return np.concatenate([a, b])


def sfx_hit(rng):
    n = int(RATE * 0.22)
    thud = _tone(np.linspace(180, 60, n), 0.22) * _decay(n, 18)
    crack = _bandnoise(rng, n, 400, 4000) * _decay(n, 40) * 0.8
    return (thud + crack) * _env(n, 0.001, 0.04)


def sfx_die(rng):
    n = int(RATE * 0.55)
    x = _tone(np.geomspace(700, 110, n), 0.55, "square") * 0.5
    x = _lowpass(x, 2500)
    return x * _env(n, 0.005, 0.12, _decay(n, 2.5))


def sfx_swooshing(rng):
    n = int(RATE * 0.36)
    cut = 600 + 3400 * np.sin(np.linspace(0, np.pi, n))
    x = _bandnoise(rng, n, cut * 0.25, cut)
    return x * _env(n, 0.02, 0.08, np.sin(np.linspace(0, np.pi, n)) ** 2)


def sfx_through(rng):
    n = int(RATE * 0.26)
    x = _tone(np.linspace(300, 900, n), 0.26, "tri") * 0.6
    x += _bandnoise(rng, n, 800, 3000) * 0.5
    return x * _env(n, 0.005, 0.06, _decay(n, 7))


def sfx_swing(rng):
    n = int(RATE * 0.2)
    cut = np.linspace(1500, 6000, n)
    x = _bandnoise(rng, n, cut * 0.3, cut)
    return x * _env(n, 0.01, 0.04, np.sin(np.linspace(0, np.pi, n)) ** 3)


def sfx_grass(rng):
    n = int(RATE * 0.32)
    x = _bandnoise(rng, n, 1500, 7000)
    am = 0.6 + 0.4 * np.abs(np.sin(np.linspace(0, 14 * np.pi, n)))
    return x * am * _env(n, 0.01, 0.08, _decay(n, 6))


def sfx_bunt(rng):
    n = int(RATE * 0.15)
    x = _tone(520, 0.15) * 0.7 + _tone(780, 0.15) * 0.3
    return x * _env(n, 0.001, 0.03, _decay(n, 35))


def sfx_crack(rng):
    n = int(RATE * 0.24)
    x = _bandnoise(rng, n, 1200, 9000) * _decay(n, 45)
    x += _tone(1400, 0.24) * _decay(n, 30) * 0.5
    return x * _env(n, 0.0005, 0.04)


def sfx_explo(rng):
    n = int(RATE * 0.9)
    x = rng.standard_normal(n)
    x = _lowpass(x, np.geomspace(3500, 150, n)) * 3
    x += _tone(np.linspace(90, 40, n), 0.9) * _decay(n, 5) * 0.8
    return x * _env(n, 0.002, 0.2, _decay(n, 4))


def sfx_electric(rng):
    n = int(RATE * 0.5)
    x = _tone(110 + 6 * np.sin(np.linspace(0, 40, n)), 0.5, "saw")
    x *= 0.5 + 0.5 * (np.sin(np.linspace(0, 2 * np.pi * 30, n)) > 0)
    x = _lowpass(x + _bandnoise(rng, n, 2000, 6000) * 0.4, 4000)
    return x * _env(n, 0.005, 0.08)


def sfx_turn(rng):
    n = int(RATE * 0.24)
    x = _tone(np.linspace(1100, 850, n) + 40 * np.sin(np.linspace(0, 60, n)), 0.24, "saw") * 0.5
    x = _lowpass(x, 3000) + _bandnoise(rng, n, 2000, 6000) * 0.3
    return x * _env(n, 0.01, 0.06)


def sfx_launch(rng):
    n = int(RATE * 0.42)
    x = _tone(np.geomspace(180, 720, n), 0.42, "tri") * 0.6
    x += _bandnoise(rng, n, np.linspace(300, 1500, n), np.linspace(1500, 6000, n)) * 0.6
    return x * _env(n, 0.01, 0.1, np.linspace(0.4, 1, n))


def wheel(rng):
    # ratchet ticks that slow down like the wheel
    dur = 6.0
    n = int(RATE * dur)
    x = np.zeros(n)
    tick_n = int(RATE * 0.018)
    tick = _tone(2200, 0.018) * _decay(tick_n, 260) + _bandnoise(rng, tick_n, 2000, 8000) * \
        _decay(tick_n, 400) * 0.6
    tick *= _env(tick_n, 0.001, 0.004, edge=False)
    t = 0.02
    gap = 0.035
    while t < dur - 0.05:
        i = int(t * RATE)
        x[i:i + tick_n] += tick[:max(0, min(tick_n, n - i))]
        t += gap
        gap *= 1.035
    return x * _env(n, 0.001, 0.05)


def fireworks(rng):
    n = int(RATE * 1.1)
    boom_n = int(RATE * 0.35)
    x = np.zeros(n)
    boom = _lowpass(rng.standard_normal(boom_n), np.geomspace(4000, 200, boom_n)) * _decay(boom_n, 10) * 3
    x[:boom_n] += boom
    for _ in range(40):
        i = int(rng.uniform(0.15, 1.0) * RATE)
        m = int(RATE * 0.012)
        if i + m < n:
            x[i:i + m] += _bandnoise(rng, m, 2500, 9000) * _decay(m, 300) * rng.uniform(0.3, 0.9)
    return x * _env(n, 0.002, 0.15)


SOUNDS = [sfx_through, sfx_die, sfx_hit, sfx_point, sfx_swooshing, sfx_wing, sfx_swing, sfx_grass,
          sfx_bunt, sfx_crack, sfx_explo, sfx_electric, sfx_turn, sfx_launch, wheel, fireworks]


def write_sounds(out):
    lame = shutil.which("lame")
    if not lame:
        raise SystemExit("asset generator: lame is missing (apt-get install lame)")
    with tempfile.TemporaryDirectory() as tmp:
        for seed, fn in enumerate(SOUNDS):
            rng = np.random.default_rng(1000 + seed)
            x = _norm(fn(rng), 0.85)
            pcm = (np.clip(x, -1, 1) * 32767).astype("<i2")
            wav = os.path.join(tmp, fn.__name__ + ".wav")
            with wave.open(wav, "wb") as w:
                w.setnchannels(1)
                w.setsampwidth(2)
                w.setframerate(RATE)
                w.writeframes(pcm.tobytes())
            dest = os.path.join(out, fn.__name__ + ".mp3")
            subprocess.run([lame, "--quiet", "--noreplaygain", "-m", "m", "-b", "96", "-q", "2",
                            wav, dest], check=True)
