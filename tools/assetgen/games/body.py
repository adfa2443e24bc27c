"""Body: keep a little critter on a winding stepping-stone path over a river."""

import math
import random

from .. import style as S
from .. import creature as C
from .. import scenery as Y


def background():
    """Repeats vertically: the copies scroll down with the path."""
    w, h = Y.BG_W, Y.BG_H
    rng = random.Random(141)

    def paint(c):
        S.fill(c, lambda c: c.rectangle(0, 0, w, h), S.hexrgb("#1f5f9a"))
        for _ in range(60):
            x, y, l = rng.uniform(0, w), rng.uniform(0, h), rng.uniform(8, 22)
            for oy in (-h, 0, h):
                S.stroke(c, lambda c: (c.move_to(x, y + oy), c.curve_to(x + l / 3, y + oy - 3, x + 2 * l / 3, y + oy + 3,
                                                                         x + l, y + oy)), (0.6, 0.85, 1.0), 1.5, 0.5)
        for _ in range(8):
            x, y, s = rng.uniform(0, w), rng.uniform(0, h), rng.uniform(6, 10)
            for oy in (-h, 0, h):
                S.shade(c, lambda c: S.ellipse(c, x, y + oy, s * 1.6, s), "green", flat=True)
    return Y.opaque_bg(w, h, paint)


def block():
    s = 70

    def paint(c):
        S.fill(c, lambda c: c.rectangle(0, 0, s, s), S.col("tan")[2])
        S.shade(c, lambda c: S.rrect(c, 2, 2, s - 4, s - 8, 8), "tan", outline=False)
        S.fill(c, lambda c: S.rrect(c, 8, 6, s - 16, 8, 4), (1, 1, 1), 0.35)
        for x, y in ((20, 30), (46, 44), (30, 52)):
            S.fill(c, lambda c: S.ellipse(c, x, y, 4, 3), S.col("tan")[2], 0.6)
        S.stroke(c, lambda c: c.rectangle(1, 1, s - 2, s - 2), S.OUTLINE, 2)
    return S.draw(s, s, paint)


BUGS = [
    (dict(shell="red", spots="black", head="black"), ("瓢虫", "Dotty")),
    (dict(shell="green", spots=None, head="lime", turtle=True), ("小龟", "Shelly")),
    (dict(shell="purple", spots=None, head="navy", horn=True), ("甲虫", "Rhino")),
]


# The game counts only a 24 x 24 box around the figure as touching the path, so the shell fills
# that box, corners and all, centred on the frame, and only the legs and head reach past it.
BUG_SCALE = 0.7
SHELL_HALF = 16  # before the scale, outline included: 12 points


def bug(p, phase, w=60, h=60):
    """A critter seen from above, heading up the screen."""
    cx, cy = w / 2, h / 2 - 2  # the shell's centre, 2 below, is the frame's

    def paint(c):
        c.translate(w / 2, h / 2)
        c.scale(BUG_SCALE, BUG_SCALE)
        c.translate(-w / 2, -h / 2)
        for side in (-1, 1):
            for k in range(3):
                a = math.sin(2 * math.pi * phase + k * 2.1 + (side > 0) * math.pi) * 4
                y0 = cy - 8 + k * 9
                S.stroke(c, lambda c: (c.move_to(cx + side * 10, y0), c.line_to(cx + side * 22, y0 + a - 3)),
                         S.OUTLINE, 4)
        hr = 8 if not p.get("turtle") else 7
        S.shade(c, lambda c: S.ellipse(c, cx, cy - 18, hr, hr), p["head"])
        if p.get("horn"):
            S.shade(c, lambda c: S.poly(c, [(cx - 4, cy - 24), (cx, cy - 36), (cx + 4, cy - 24)]), "navy", flat=True)
        for sx in (-1, 1):
            S.fill(c, lambda c: S.ellipse(c, cx + sx * 3.5, cy - 21, 2.4, 2.4), (1, 1, 1))
        S.shade(c, lambda c: S.rrect(c, w / 2 - SHELL_HALF + 1, h / 2 - SHELL_HALF + 1, 2 * SHELL_HALF - 2,
                                     2 * SHELL_HALF - 2, 6), p["shell"])
        if p.get("turtle"):
            S.stroke(c, lambda c: S.poly(c, [(cx, cy - 8), (cx + 8, cy - 2), (cx + 6, cy + 9), (cx - 6, cy + 9),
                                             (cx - 8, cy - 2)]), S.col("green")[2], 2)
        else:
            S.stroke(c, lambda c: (c.move_to(cx, cy - 16), c.line_to(cx, cy + 20)), S.OUTLINE, 2)
        if p.get("spots"):
            for x, y in ((-8, -4), (8, -4), (-7, 9), (7, 9)):
                S.fill(c, lambda c: S.ellipse(c, cx + x, cy + y, 3.5, 3.5), S.OUTLINE)
    return S.draw(w, h, paint)


def build(g):
    g.bg("body_bg.png", background())
    g.add("body_block.png", block(), trim=False)
    for r, (p, names) in enumerate(BUGS, 1):
        frames = [bug(p, ph) for ph in (0.0, 0.33, 0.66)]
        g.role(r, frames, 0.1, names)
    g.story(["石头小路不停往下移动。", "拖动小虫走在石头上，", "掉进河里会损失一条命。", "坚持越久分数越高！"],
            ["The stepping stones scroll down.", "Drag the critter to stay", "on the stones: the river",
             "costs a life.", "Score by staying on the path!"])
