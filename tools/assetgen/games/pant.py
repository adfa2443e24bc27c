"""Pants: jet-powered trousers rising between rock pillars over alien dunes."""

import math
import random

import cairo

from .. import style as S
from .. import creature as C
from .. import scenery as Y

ROLES = [
    ({"colour": "orange", "belly": "cream", "ears": "bear"}, "blue", ("阿橙", "Rusty")),
    ({"colour": "lime", "belly": "cream", "hat": "cap", "hat_colour": "red"}, "red", ("绿豆", "Pip")),
    ({"colour": "purple", "ears": "cat", "hat": "crown", "whiskers": True}, "gold", ("紫王", "Duke")),
]

THEMES = [
    dict(top="#3a2a6e", mid="#8a4fa0", bottom="#f2a6a0", dune="pink", dune2="purple", seed=31),
    dict(top="#1f6f78", mid="#53b8a8", bottom="#d8f2d0", dune="teal", dune2="green", seed=32),
    dict(top="#6e2424", mid="#c0553a", bottom="#f6c27a", dune="orange", dune2="red", seed=33),
]


def background(t):
    w, h = Y.BG_W, Y.BG_H
    rng = random.Random(t["seed"])

    def paint(c):
        Y.sky(c, w, h, t["top"], t["bottom"], t["mid"])
        Y.stars(c, w, h * 0.45, rng, 40, (0.3, 0.8))
        # two moons
        S.shade(c, lambda c: S.ellipse(c, 230, 110, 34, 34), "cream")
        S.shade(c, lambda c: S.ellipse(c, 90, 170, 14, 14), "tan")
        Y.clouds(c, w, 200, 330, 5, rng, 0.35)
        # mesas, repeated either side so the piece tiles
        mesas = [(rng.uniform(0, w), rng.uniform(30, 60), rng.uniform(50, 110)) for _ in range(4)]
        for ox in (-w, 0, w):
            for x, mh, mw in mesas:
                S.shade(c, lambda c: S.poly(c, [(x + ox - mw / 2 - 14, 440), (x + ox - mw / 2, 420 - mh),
                                                (x + ox + mw / 2, 420 - mh), (x + ox + mw / 2 + 14, 440)]),
                        t["dune2"], flat=True)
        Y.hills(c, w, h, 430, 28, t["dune"], waves=3, phase=0.2)
        Y.hills(c, w, h, 470, 18, t["dune2"], waves=2, phase=0.6)
    return Y.opaque_bg(w, h, paint)


def pillar(w=132, h=640, colour="tan"):
    """A rock pillar with a capstone at its open (top) end, as wide as the pillar: the figure dies
    the same distance from it at every height, so the pillar shows that edge all the way down."""
    light, mid, dark = S.col(colour)
    side = 3

    def paint(c):
        g = cairo.LinearGradient(side, 0, w - side, 0)
        g.add_color_stop_rgb(0, *dark)
        g.add_color_stop_rgb(0.3, *light)
        g.add_color_stop_rgb(1, *dark)
        c.rectangle(side, 40, w - 2 * side, h)
        c.set_source(g)
        c.fill()
        for y in range(70, h, 46):
            S.stroke(c, lambda c: (c.move_to(side, y), c.line_to(w - side, y + 8)), dark, 2.5)
            S.fill(c, lambda c: S.ellipse(c, 40 + (y * 7) % 50, y + 20, 6, 4), dark, 0.6)
        S.stroke(c, lambda c: (c.move_to(side, 40), c.line_to(side, h + 5), c.move_to(w - side, 40),
                               c.line_to(w - side, h + 5)))
        S.shade(c, lambda c: S.rrect(c, 2, 2, w - 4, 44, 10), colour)
        S.fill(c, lambda c: S.rrect(c, 14, 8, w - 60, 8, 4), (1, 1, 1), 0.4)
    return S.draw(w, h, paint)


# The pillars reach 65 either side of a pair's centre all the way down and the gap's edges are 118 from it;
# the figure dies within 120 across and beyond 100 up or down, and on the ground at half its frame's
# height. So it flies lying down: 110 long and 38 high, head first, the jets trailing behind.
FW, FH = 112, 40
HEAD_BOX = (62, 1, 111, 39)


def pants_frame(f, pants, phase):
    w, h = FW, FH
    r, cx, cy = C.fit(f, HEAD_BOX, align=(1, 0.5))
    back, top, bottom = 22, 9, 31
    front = cx - r * 0.3

    def flames(c):
        for ly in (top + 6, bottom - 6):
            k = 1.0 + 0.2 * math.sin(2 * math.pi * phase + ly)
            tip = back - 17 * k
            S.fill(c, lambda c: (c.move_to(back + 1, ly - 6), c.curve_to(back - 8 * k, ly - 5, tip + 4, ly - 1, tip, ly),
                                 c.curve_to(tip + 4, ly + 1, back - 8 * k, ly + 5, back + 1, ly + 6)),
                   S.hexrgb("#ff8a2a"))
            S.fill(c, lambda c: S.ellipse(c, back - 5 * k, ly, 6 * k, 3), S.hexrgb("#fff2a0"))

    def trousers(c):
        mid = (top + bottom) / 2
        path = lambda c: S.poly(c, [(front, top), (front, bottom), (back, bottom), (back, mid + 2),
                                    (back + 16, mid), (back, mid - 2), (back, top)])
        S.shade(c, path, pants)
        S.fill(c, lambda c: c.rectangle(front - 9, top, 7, bottom - top), S.col(pants)[2])
        S.stroke(c, lambda c: c.rectangle(front - 9, top, 7, bottom - top), width=2)
        S.shade(c, lambda c: S.rrect(c, front - 9, mid - 4, 7, 8, 2), "gold", flat=True)

    def under(c):
        flames(c)
        trousers(c)
    return C.figure(f, w, h, r=r, cx=cx, cy=cy, phase=phase, under=under)


def build(g):
    for i, t in enumerate(THEMES):
        g.bg("pant_bg_%d.png" % i, background(t))
    g.add("pant_ground.png", Y.ground(640, 200, "pink", "purple", stripe="navy", grass=False, seed=41), trim=False)
    g.add("pant_pipe.png", pillar(), trim=False)
    for r, (f, pants, names) in enumerate(ROLES, 1):
        frames = [pants_frame(f, pants, p) for p in (0.0, 0.33, 0.66)]
        g.role(r, frames, 0.08, names)
    g.story(["按住屏幕向上飞，", "松开就会下落。", "穿过石柱的空隙得分，", "别碰到石柱和地面！"],
            ["Hold to rise,", "let go to fall.", "Pass between the pillars", "to score a point.",
             "Don't touch pillars or ground!"])
