"""Egg: slide the egg through the gaps of falling pipe pairs in a pastel kitchen sky."""

import math
import random

import cairo

from .. import style as S
from .. import creature as C
from .. import scenery as Y

# plump, so the egg fills more of the box the game tests it as
ROLES = [
    ({"colour": "white", "shape": "egg", "girth": 1.25}, ("蛋蛋", "Eggy")),
    ({"colour": "gold", "shape": "egg", "hat": "crown", "girth": 1.25}, ("金蛋", "Goldie")),
    ({"colour": "lime", "shape": "egg", "spots": "green", "ears": "horns", "girth": 1.25}, ("恐龙蛋", "Dino")),
]

# The egg dies when it comes within 104 of a pair's line and its centre is more than 8.35 off the
# gap's (gap edges 56.6 from the centre, the pipe's cap 2 in from its end, the pipe 92 thick):
# it is drawn 100 x 116, the box that touches the pipes exactly there.
FW, FH = 108, 124
BOX = (4, 4, 104, 120)


def background():
    """Repeats vertically: two copies h - 1 apart scroll down."""
    w, h = Y.BG_W, Y.BG_H
    rng = random.Random(81)

    def paint(c):
        S.fill(c, lambda c: c.rectangle(0, 0, w, h), S.hexrgb("#ffe9c8"))
        # diagonal gingham stripes with a period that divides the height
        for x in range(-h, w + h, 40):
            S.fill(c, lambda c: S.poly(c, [(x, 0), (x + 20, 0), (x + 20 + h, h), (x + h, h)]),
                   S.hexrgb("#ffd8a8"), 0.7)
        for _ in range(14):
            x, y, s = rng.uniform(20, w - 20), rng.uniform(0, h), rng.uniform(6, 12)
            for oy in (-h, 0, h):
                S.fill(c, lambda c: S.star(c, x, y + oy, s, s * 0.45), S.hexrgb("#ffffff"), 0.7)
    return Y.opaque_bg(w, h, paint)


def hpipe(w=560, h=96, colour="pink"):
    """A horizontal pipe with a cap at both ends, so it looks right on either side of a gap."""
    light, mid, dark = S.col(colour)

    def paint(c):
        g = cairo.LinearGradient(0, 8, 0, h - 8)
        g.add_color_stop_rgb(0, *dark)
        g.add_color_stop_rgb(0.25, *light)
        g.add_color_stop_rgb(0.6, *mid)
        g.add_color_stop_rgb(1, *dark)
        c.rectangle(30, 10, w - 60, h - 20)
        c.set_source(g)
        c.fill()
        S.stroke(c, lambda c: (c.move_to(30, 10), c.line_to(w - 30, 10), c.move_to(30, h - 10), c.line_to(w - 30, h - 10)))
        for x0 in (2, w - 40):
            g = cairo.LinearGradient(0, 2, 0, h - 2)
            g.add_color_stop_rgb(0, *dark)
            g.add_color_stop_rgb(0.25, *light)
            g.add_color_stop_rgb(0.6, *mid)
            g.add_color_stop_rgb(1, *dark)
            S.rrect(c, x0, 2, 38, h - 4, 6)
            c.set_source(g)
            c.fill()
            S.stroke(c, lambda c: S.rrect(c, x0, 2, 38, h - 4, 6))
        S.fill(c, lambda c: c.rectangle(44, 24, w - 88, 7), (1, 1, 1), 0.35)
    return S.draw(w, h, paint)


def cracked(f):
    w, h = FW, FH
    r, cx, cy = C.fit(f, BOX, mood="hurt")

    def extra(c):
        pts = [(cx - r * 1.0, cy - 4), (cx - 20, cy - 16), (cx - 8, cy + 2), (cx + 6, cy - 18), (cx + 20, cy),
               (cx + r * 1.0, cy - 10)]
        S.stroke(c, lambda c: (c.move_to(*pts[0]), [c.line_to(*p) for p in pts[1:]]), width=4)
        for dx, dy in ((-30, -40), (28, -34)):
            S.shade(c, lambda c: S.poly(c, [(cx + dx, cy + dy), (cx + dx + 14, cy + dy - 10), (cx + dx + 10, cy + dy + 8)]),
                    "white", flat=True)
    return C.figure(f, w, h, r=r, cx=cx, cy=cy, mood="hurt", extra=extra)


def build(g):
    g.bg("egg_bg.png", background())
    g.add("egg_pipe.png", hpipe(), trim=False)
    for r, (f, names) in enumerate(ROLES, 1):
        size, cx, cy = C.fit(f, BOX)
        frames = []
        for p in (0.0, 0.25, 0.5, 0.75):
            tilt = math.sin(2 * math.pi * p) * 4
            frames.append(S.rotate(C.figure(f, FW, FH, r=size, cx=cx, cy=cy, phase=p), tilt))
        g.role(r, frames, 0.12, names)
        if r == 1:
            g.add("egg_die.png", cracked(f))
    g.story(["水管成对从上方落下。", "拖动蛋蛋对准空隙，", "让它从中间穿过去。", "空隙很窄，要对准哦！"],
            ["Pipe pairs fall from above.", "Drag the egg so it", "slips through each gap.", "The gap is narrow:",
             "aim for the middle!"])
