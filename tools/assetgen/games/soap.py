"""Soap: keep a bubble afloat over a bath by tapping it."""

import math
import random

import cairo

from .. import style as S
from .. import creature as C
from .. import scenery as Y

ROLES = [
    ({"colour": "yellow", "beak": True, "wings": True, "wing_colour": "orange"}, ("小鸭", "Ducky")),
    ({"colour": "tan", "ears": "mouse", "belly": "cream", "whiskers": True}, ("仓鼠", "Nibbles")),
    ({"colour": "pink", "ears": "bear", "snout": "pink", "hat": "bow", "hat_colour": "sky"}, ("猪猪", "Bubba")),
]


def background():
    w, h = Y.BG_W, Y.BG_H
    rng = random.Random(101)

    def paint(c):
        S.fill(c, lambda c: c.rectangle(0, 0, w, h), S.hexrgb("#cfeef2"))
        for y in range(0, h, 32):
            for x in range(0, w, 32):
                S.fill(c, lambda c: S.rrect(c, x + 2, y + 2, 28, 28, 4), S.hexrgb("#e8fbfc"))
        # a shelf with bottles and a mirror
        S.shade(c, lambda c: S.rrect(c, 96, 70, 128, 150, 60), "sky", flat=True)
        S.fill(c, lambda c: S.rrect(c, 108, 82, 104, 126, 50), S.hexrgb("#f4feff"))
        S.fill(c, lambda c: S.poly(c, [(130, 100), (150, 100), (120, 180), (110, 170)]), (1, 1, 1), 0.9)
        S.shade(c, lambda c: c.rectangle(30, 260, 260, 12), "brown", flat=True)
        for x, col, hh in ((50, "pink", 44), (90, "lime", 34), (230, "purple", 50), (262, "orange", 30)):
            S.shade(c, lambda c: S.rrect(c, x, 260 - hh, 22, hh, 6), col)
        for _ in range(16):
            x, y, r = rng.uniform(10, w - 10), rng.uniform(290, 460), rng.uniform(4, 12)
            S.stroke(c, lambda c: S.ellipse(c, x, y, r, r), (1, 1, 1), 1.5, 0.9)
            S.fill(c, lambda c: S.ellipse(c, x - r * 0.3, y - r * 0.3, r * 0.25, r * 0.25), (1, 1, 1), 0.9)
        # the tub's far rim just above the water line
        S.shade(c, lambda c: S.rrect(c, -20, 380, w + 40, 30, 14), "white")
    return Y.opaque_bg(w, h, paint)


def water(w=640, h=360):
    """Bath water hanging from its top edge: see-through, so the bubble shows under it."""
    def paint(c):
        g = cairo.LinearGradient(0, 0, 0, h)
        g.add_color_stop_rgba(0, 0.35, 0.75, 0.95, 0.45)
        g.add_color_stop_rgba(1, 0.2, 0.5, 0.85, 0.6)
        c.rectangle(0, 14, w, h)
        c.set_source(g)
        c.fill()
        # foam crest; 64 px period so strips w apart join
        for x in range(-32, w + 64, 64):
            for dx, r in ((0, 18), (22, 14), (44, 16)):
                S.fill(c, lambda c: S.ellipse(c, x + dx, 16, r, r * 0.8), (1, 1, 1), 0.95)
        S.stroke(c, lambda c: (c.move_to(0, 28), c.line_to(w, 28)), (0.6, 0.85, 1.0), 3, 0.8)
        for x in range(16, w, 64):
            S.stroke(c, lambda c: (c.move_to(x, 80), c.curve_to(x + 10, 74, x + 20, 86, x + 30, 80)), (1, 1, 1), 2, 0.5)
    return S.draw(w, h, paint)


def bubble(d=172, radius=80):
    """The game's bubble is a circle of radius 80 against the walls and the floor: the rim's outer
    edge lies there."""
    def paint(c):
        r = radius - 1.25
        g = cairo.RadialGradient(d / 2, d / 2, r * 0.6, d / 2, d / 2, r)
        g.add_color_stop_rgba(0, 0.8, 0.95, 1, 0.08)
        g.add_color_stop_rgba(0.85, 0.75, 0.85, 1, 0.35)
        g.add_color_stop_rgba(1, 1, 0.7, 0.95, 0.7)
        S.ellipse(c, d / 2, d / 2, r, r)
        c.set_source(g)
        c.fill()
        S.stroke(c, lambda c: S.ellipse(c, d / 2, d / 2, r, r), (0.55, 0.7, 0.95), 2.5, 0.9)
        S.stroke(c, lambda c: c.arc(d / 2, d / 2, r * 0.8, math.pi * 1.1, math.pi * 1.45), (1, 1, 1), 7, 0.85)
        S.fill(c, lambda c: S.ellipse(c, d / 2 + r * 0.45, d / 2 + r * 0.5, 7, 7), (1, 1, 1), 0.8)
    return S.draw(d, d, paint)


def build(g):
    g.bg("soap_bg.png", background())
    g.add("soap_ground.png", water(), trim=False)
    g.add("soap_bubble.png", bubble(), trim=False)
    for r, (f, names) in enumerate(ROLES, 1):
        frames = [S.rotate(C.figure(f, 100, 100, r=30, cx=50, cy=52, phase=p), math.sin(p * 2 * math.pi) * 8)
                  for p in (0.0, 0.25, 0.5, 0.75)]
        g.role(r, frames, 0.15, names)
        g.add("soap_role%d_hit.png" % r, C.figure(f, 100, 100, r=30, cx=50, cy=52, mood="hurt"))
    g.story(["小家伙在泡泡里往下掉，", "点击泡泡把它弹上去，", "每点中一次得一分。", "泡泡碰到水底会损失一条命！"],
            ["The bubble keeps falling.", "Tap the bubble to bounce it up:", "one point per tap.",
             "Each touch of the bottom", "costs a life!"])
