"""Ninja: a runner jumping spike strips in a bamboo valley."""

import math
import random

from .. import style as S
from .. import creature as C
from .. import scenery as Y

ROLES = [
    ({"colour": "black", "hat": "band", "hat_colour": "red", "feet": "run", "feet_colour": "dark",
      "brows": True}, ("影子", "Shade")),
    ({"colour": "red", "hat": "band", "hat_colour": "white", "feet": "run", "feet_colour": "brown",
      "ears": "fox", "snout": "cream"}, ("火狐", "Blaze")),
    ({"colour": "sky", "hat": "band", "hat_colour": "gold", "feet": "run", "feet_colour": "navy",
      "ears": "bear", "belly": "white"}, ("雪熊", "Frost")),
]


def background(night):
    w, h = Y.BG_W, Y.BG_H
    rng = random.Random(51 + night)

    def paint(c):
        if night:
            Y.sky(c, w, h, "#141c3c", "#4a5c8c", "#2a3868")
            Y.stars(c, w, h * 0.5, rng, 60)
            S.shade(c, lambda c: S.ellipse(c, 220, 110, 46, 46), "cream")
        else:
            Y.sky(c, w, h, "#f4d6a0", "#fdf1d8", "#f8e2b8")
            S.fill(c, lambda c: S.ellipse(c, 220, 130, 52, 52), S.hexrgb("#f06a4a"), 0.9)
        Y.hills(c, w, h, 360, 70, "navy" if night else "tan", waves=1, phase=0.25)
        # pagoda on the far ridge
        px, py = 80, 300
        col = "dark" if night else "brown"
        for k in range(3):
            ww = 46 - k * 10
            S.shade(c, lambda c: c.rectangle(px - ww / 2 + 6, py - k * 26 - 18, ww - 12, 18), col, flat=True)
            S.shade(c, lambda c: S.poly(c, [(px - ww / 2 - 6, py - k * 26 - 16), (px + ww / 2 + 6, py - k * 26 - 16),
                                            (px + ww / 4, py - k * 26 - 28), (px - ww / 4, py - k * 26 - 28)]),
                    "red", flat=True)
        Y.hills(c, w, h, 420, 30, "teal" if night else "green", waves=2, phase=0.1)
        # bamboo, repeated either side so the piece tiles
        stalks = [(rng.uniform(0, w), rng.uniform(6, 10)) for _ in range(9)]
        for ox in (-w, 0, w):
            for x, sw in stalks:
                light, mid, dark = S.col("green" if not night else "teal")
                S.fill(c, lambda c: c.rectangle(x + ox, 0, sw, 470), dark if night else mid, 0.9)
                S.stroke(c, lambda c: c.rectangle(x + ox, -5, sw, 480), S.OUTLINE, 2)
                for y in range(20, 470, 48):
                    S.stroke(c, lambda c: (c.move_to(x + ox, y), c.line_to(x + ox + sw, y)), S.OUTLINE, 2)
                    S.fill(c, lambda c: S.ellipse(c, x + ox + sw + 9, y - 4, 10, 3), light, 0.9)
    return Y.opaque_bg(w, h, paint)


def spikes(w=362, h=28):
    """A low, wide strip of spikes; its base is the bottom edge. The deadly strip reaches 24 above
    the base, so the tips stand 24 high; across, the game samples the feet 20 either side of the
    figure's centre and the strip reaches 175 either side of the spikes', so a figure dies where its
    standing feet (15 either side) meet spikes 180 either side, teeth to the very ends."""
    def paint(c):
        S.shade(c, lambda c: S.rrect(c, 3, h - 12, w - 6, 11, 4), "dark")
        n = 12
        step = (w - 6) / n
        for i in range(n):
            x0 = 3 + i * step
            S.shade(c, lambda c: S.poly(c, [(x0, h - 10), (x0 + step / 2, h - 23), (x0 + step, h - 10)]), "grey")
    return S.draw(w, h, paint)


def build(g):
    for i in range(2):
        g.bg("ninja_bg_%d.png" % i, background(i == 1))
    g.add("ninja_ground.png", Y.ground(640, 270, "green", "brown", stripe="tan", seed=61), trim=False)
    g.add("ninja_obstacle.png", spikes())
    for r, (f, names) in enumerate(ROLES, 1):
        # feet on the bottom edge: the figure stands on its anchor (0.5, 0), where the game's foot
        # points are, and they spread about the game's 20 either side
        size, _, cy = C.fit(f, (0, 0, 84, 100), align=(0.5, 1), r=31)
        cx = 42 - 0.1 * size  # the feet sit 0.1 r ahead of the body
        frames = [C.figure(f, 84, 100, r=size, cx=cx, cy=cy, phase=p) for p in (0.0, 0.25, 0.5, 0.75)]
        g.role(r, frames, 0.1, names)
    g.story(["忍者在地上奔跑，", "点击屏幕跳起来。", "跳过地上的尖刺得分，", "只能在地面上起跳！"],
            ["The ninja runs along.", "Tap to jump.", "Clear the spikes", "to score a point.",
             "You can only jump from the ground!"])
