"""Throw: drop from a sky tube into baskets floating past on the sea."""

import math
import random

import cairo

from .. import style as S
from .. import creature as C
from .. import scenery as Y

ROLES = [
    ({"colour": "black", "belly": "white", "beak": True, "wings": True, "wing_colour": "black",
      "feet": "stand"}, ("企鹅", "Waddles")),
    ({"colour": "orange", "ears": "cat", "whiskers": True, "feet": "stand", "belly": "cream"}, ("喵喵", "Mittens")),
    ({"colour": "grey", "shape": "square", "hat": "antenna", "hat_colour": "red", "feet": "stand",
      "feet_colour": "dark"}, ("机器人", "Bolt")),
]


def background():
    w, h = Y.BG_W, Y.BG_H
    rng = random.Random(161)

    def paint(c):
        Y.sky(c, w, h, "#6cc6f4", "#e6f8ff", "#b6e6fb")
        S.fill(c, lambda c: S.ellipse(c, 250, 80, 34, 34), S.hexrgb("#fff3b0"), 0.95)
        Y.clouds(c, w, 60, 330, 6, rng, 0.9, tile=False)
        S.fill(c, lambda c: c.rectangle(0, 430, w, h - 430), S.col("blue")[1])
        S.shade(c, lambda c: S.poly(c, [(20, 430), (60, 404), (110, 430)]), "green", flat=True)
        S.fill(c, lambda c: c.rectangle(0, 430, w, 6), S.col("sky")[0])
    return Y.opaque_bg(w, h, paint)


def waves():
    """The sea in front of the baskets, standing on the bottom edge; 4 columns wider on each side
    than the window, like the backgrounds, so the death shake bares no edge."""
    w, h = Y.BG_W + 8, 130

    def paint(c):
        def wave(c, y0, amp):
            c.move_to(0, h + 2)
            for x in range(0, w + 1, 4):
                c.line_to(x, y0 + amp * math.sin(2 * math.pi * x / 64))
            c.line_to(w, h + 2)
            c.close_path()
        S.fill(c, lambda c: wave(c, 20, 6), S.col("sky")[1])
        S.stroke(c, lambda c: (c.move_to(0, 20), [c.line_to(x, 20 + 6 * math.sin(2 * math.pi * x / 64))
                                                  for x in range(0, w + 1, 4)]), S.OUTLINE, 2.5)
        S.fill(c, lambda c: wave(c, 60, 5), S.col("blue")[1])
        for x in range(8, w, 32):
            S.fill(c, lambda c: S.ellipse(c, x, 16, 5, 3), (1, 1, 1), 0.9)
    return S.draw(w, h, paint)


# Short enough that the score label above the pipe stays clear of its top rim, tall enough
# to hold the 90-point figure waiting 65 points above its foot.
TUBE_W, TUBE_H = 132, 180


def tube(front):
    w, h = TUBE_W, TUBE_H

    def paint(c):
        if front:
            # glass front: rims solid, the middle see-through so the role shows inside
            S.fill(c, lambda c: c.rectangle(14, 24, w - 28, h - 48), (0.8, 0.95, 1.0), 0.25)
            S.fill(c, lambda c: c.rectangle(24, 30, 8, h - 60), (1, 1, 1), 0.6)
            S.stroke(c, lambda c: (c.move_to(14, 24), c.line_to(14, h - 24), c.move_to(w - 14, 24),
                                   c.line_to(w - 14, h - 24)), S.OUTLINE, 3)
            for y in (2, h - 26):
                S.shade(c, lambda c: S.rrect(c, 4, y, w - 8, 24, 6), "orange")
        else:
            S.fill(c, lambda c: c.rectangle(14, 24, w - 28, h - 48), S.col("navy")[1], 0.55)
            S.fill(c, lambda c: S.ellipse(c, w / 2, 26, w / 2 - 14, 8), S.col("navy")[2], 0.8)
    return S.draw(w, h, paint)


def basket():
    """Hung by its top edge at the rim's line: a figure is caught with its feet up to 64 below it
    and 64 either side of the centre, so the rim is 128 wide along the top."""
    w, h = 132, 100
    rim = S.LINE / 2

    def paint(c):
        S.shade(c, lambda c: S.poly(c, [(10, 10), (w - 10, 10), (w - 26, h - 4), (26, h - 4)]), "brown")
        for k in range(1, 4):
            y = 10 + k * (h - 14) / 4
            S.stroke(c, lambda c: (c.move_to(10 + k * 4, y), c.line_to(w - 10 - k * 4, y)), S.col("brown")[2], 2.5)
        for x in range(28, w - 20, 16):
            S.stroke(c, lambda c: (c.move_to(x, 12), c.line_to(x + (w / 2 - x) * 0.2, h - 6)), S.col("tan")[1], 2)
        S.shade(c, lambda c: S.rrect(c, 2 + rim, rim, w - 4 - 2 * rim, 16, 8), "tan")
    return S.draw(w, h, paint)


def airship():
    w, h = 96, 60

    def paint(c):
        S.shade(c, lambda c: S.ellipse(c, 48, 24, 40, 18), "pink")
        S.shade(c, lambda c: S.poly(c, [(10, 24), (0, 10), (0, 38)]), "purple", flat=True)
        S.shade(c, lambda c: S.rrect(c, 36, 42, 26, 12, 4), "tan", flat=True)
        S.stroke(c, lambda c: (c.move_to(40, 42), c.line_to(42, 38), c.move_to(58, 42), c.line_to(56, 38)), width=2)
    return S.draw(w, h, paint)


def build(g):
    g.bg("throw_bg.png", background())
    g.add("throw_bg1.png", waves())
    g.add("throw_pipe.png", tube(True), trim=False)
    g.add("throw_pipecover.png", tube(False), trim=False)
    g.add("throw_busket.png", basket())
    g.add("throw_ship.png", airship())
    g.add("throw_miss.png", S.caption_pair("MISS!", "没投中", 56, "#ff5a4a", stroke_px=6))
    for r, (f, names) in enumerate(ROLES, 1):
        # feet on the bottom edge: the role stands on its anchor (0.5, 0)
        frames = [C.figure(f, 84, 90, r=28 - k, cx=42, cy=55 + k, phase=k * 0.5) for k in (0, 1)]
        g.role(r, frames, 0.15, names)
    g.story(["小家伙在管子里等待，", "篮子从右边漂过来，", "点击屏幕让它掉下去，", "落进篮子得一分！"],
            ["Wait in the tube while", "a basket floats by,", "then tap to drop in.",
             "One point per catch;", "a miss costs a life!"])
