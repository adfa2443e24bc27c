"""Background pieces shared by the game themes: skies, clouds, hills, skylines, grounds, stars."""

import math
import random

import cairo

from . import style as S

BG_W, BG_H = 320, 568  # full-screen pictures are drawn at scale 2.0


def sky(c, w, h, top, bottom, mid=None):
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, *S.hexrgb(top))
    if mid:
        g.add_color_stop_rgb(0.55, *S.hexrgb(mid))
    g.add_color_stop_rgb(1, *S.hexrgb(bottom))
    c.rectangle(0, 0, w, h)
    c.set_source(g)
    c.fill()


def cloud_shape(c, x, y, s):
    for dx, dy, r in ((0, 0, 0.5), (0.45, -0.2, 0.42), (0.9, 0.02, 0.45), (0.45, 0.18, 0.45)):
        S.ellipse(c, x + dx * s, y + dy * s, r * s, r * s * 0.8)


def clouds(c, w, y0, y1, n, rng, alpha=0.9, size=(30, 60), tile=True):
    """Soft puffs; with tile each is also drawn one width left and right so pieces join."""
    for _ in range(n):
        x, y, s = rng.uniform(0, w), rng.uniform(y0, y1), rng.uniform(*size)
        for ox in ((-w, 0, w) if tile else (0,)):
            S.fill(c, lambda c: cloud_shape(c, x + ox, y + s * 0.12, s), (0.6, 0.75, 0.9), alpha * 0.5)
            S.fill(c, lambda c: cloud_shape(c, x + ox, y, s), (1, 1, 1), alpha)


def hills(c, w, h, base_y, amp, colour, waves=2, phase=0.0, outline=True):
    """A periodic hill line, so a piece tiles with itself horizontally."""
    def path(c):
        c.move_to(0, h + 5)
        for i in range(0, w + 1, 4):
            y = base_y - amp * (0.5 + 0.5 * math.sin(2 * math.pi * (i / w * waves + phase)))
            c.line_to(i, y)
        c.line_to(w, h + 5)
        c.close_path()
    def ridge(c):  # the top line only: outlined sides would show at every seam between pieces
        for i in range(0, w + 1, 4):
            y = base_y - amp * (0.5 + 0.5 * math.sin(2 * math.pi * (i / w * waves + phase)))
            (c.line_to if i else c.move_to)(i, y)
    light, mid, dark = S.col(colour)
    S.fill(c, path, mid)
    if outline:
        S.stroke(c, ridge, dark, 2.5)


def skyline(c, w, base_y, rng, colour, hmin=30, hmax=110, width=(22, 44), windows=True):
    x = -rng.uniform(0, 20)
    light, mid, dark = S.col(colour)
    while x < w:
        bw, bh = rng.uniform(*width), rng.uniform(hmin, hmax)
        S.fill(c, lambda c: c.rectangle(x, base_y - bh, bw, bh + 400), mid)
        S.stroke(c, lambda c: c.rectangle(x, base_y - bh, bw, bh + 400), dark, 2)
        if windows:
            for wy in range(int(base_y - bh + 8), int(base_y), 14):
                for wx in range(int(x + 5), int(x + bw - 6), 10):
                    S.fill(c, lambda c: c.rectangle(wx, wy, 5, 7), light, 0.8)
        x += bw + rng.uniform(-2, 6)


def stars(c, w, h, rng, n=60, alpha=(0.4, 1.0), big=0.15):
    for _ in range(n):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        if rng.random() < big:
            r = rng.uniform(2.5, 4.5)
            S.fill(c, lambda c: S.star(c, x, y, r, r * 0.4), (1, 1, 0.85), rng.uniform(*alpha))
        else:
            r = rng.uniform(0.6, 1.6)
            S.fill(c, lambda c: S.ellipse(c, x, y, r, r), (1, 1, 1), rng.uniform(*alpha))


def ground(w, h, top, body, stripe=None, grass=True, seed=1, edge=14):
    """A ground strip exactly w wide whose pattern repeats every 40 px, so copies w - 1 apart join."""
    def paint(c):
        S.fill(c, lambda c: c.rectangle(0, 0, w, h), S.col(body)[1])
        if stripe:
            for x in range(-80, w + 80, 40):
                S.fill(c, lambda c: S.poly(c, [(x, edge + 4), (x + 20, edge + 4), (x - 10, h), (x - 30, h)]),
                       S.col(stripe)[1], 0.55)
        rng = random.Random(seed)
        for _ in range(int(w * h / 900)):
            x, y = rng.uniform(0, w), rng.uniform(edge + 10, h)
            S.fill(c, lambda c: S.ellipse(c, x, y, 3, 2), S.col(body)[2], 0.5)
        S.fill(c, lambda c: c.rectangle(0, 0, w, edge), S.col(top)[1])
        S.fill(c, lambda c: c.rectangle(0, 0, w, edge * 0.35), S.col(top)[0])
        if grass:
            for x in range(0, w, 16):
                S.fill(c, lambda c: S.poly(c, [(x, edge), (x + 8, edge + 9), (x + 16, edge)]), S.col(top)[1])
            S.stroke(c, lambda c: (c.move_to(0, edge + 1), [c.line_to(x + d, edge + 1 + (9 if d == 8 else 0))
                                                             for x in range(0, w, 16) for d in (8, 16)]),
                     S.col(top)[2], 2)
        S.fill(c, lambda c: c.rectangle(0, 0, w, S.LINE), S.OUTLINE)
    return S.draw(w, h, paint)


_BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def opaque_bg(w, h, paint):
    """A fully opaque picture, ordered-dithered so the engine's 4-4-4-4 textures show no bands."""
    import numpy as np
    from PIL import Image
    img = S.draw(w, h, paint)
    a = np.asarray(img.convert("RGB"), dtype=np.int16)
    bayer = (np.array(_BAYER, dtype=np.int16) - 7.5) * 17 / 16
    tile = np.tile(bayer, (h // 4 + 1, w // 4 + 1))[:h, :w, None]
    out = np.clip(np.rint(a + tile), 0, 255).astype(np.uint8)
    return Image.fromarray(out, "RGB").convert("RGBA")
