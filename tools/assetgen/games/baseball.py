"""Baseball: swing at thrown balls, let the bombs pass."""

import math
import random

import cairo

from .. import style as S
from .. import creature as C
from .. import scenery as Y

ROLES = [
    ({"colour": "brown", "ears": "bear", "snout": "tan", "hat": "cap", "hat_colour": "red"}, ("熊大", "Bruno")),
    ({"colour": "white", "ears": "bunny", "hat": "helmet", "hat_colour": "blue"}, ("兔兔", "Hops")),
    ({"colour": "grey", "ears": "mouse", "snout": "pink", "hat": "cap", "hat_colour": "green",
      "brows": True}, ("鼠王", "Slugger")),
]

FW, FH = 180, 190       # the batter stands centred at (105, ground + 94): feet on the frame's bottom
R, CX, CY = 40, 70, 138
SWING = [-35, -80, 20, 58, -35]  # bat angle per frame (degrees from straight up, clockwise)
# A ball is struck when it is within 48 across of the point 20 ahead of and 10 below the batter,
# at any height: at the swing's flat frame the bat's end reaches that far, 68 ahead and 10 below.
BAT = 65


def background():
    w, h = Y.BG_W, Y.BG_H
    rng = random.Random(111)

    def paint(c):
        Y.sky(c, w, h, "#16204a", "#3a5a9a", "#2a3a72")
        Y.stars(c, w, 140, rng, 30)
        for lx in (50, 270):  # floodlights
            S.fill(c, lambda c: S.poly(c, [(lx - 20, 70), (lx + 20, 70), (lx + 90, 330), (lx - 90, 330)]),
                   (1, 1, 0.85), 0.08)
            S.shade(c, lambda c: S.rrect(c, lx - 22, 50, 44, 24, 4), "grey", flat=True)
            for k in range(3):
                S.fill(c, lambda c: S.ellipse(c, lx - 12 + k * 12, 62, 5, 5), S.hexrgb("#fff6c0"))
        # stands full of fans
        S.shade(c, lambda c: c.rectangle(-5, 230, w + 10, 110), "navy", flat=True)
        for row in range(5):
            for x in range(6 + (row % 2) * 8, w, 16):
                col = rng.choice(["red", "yellow", "sky", "pink", "white", "orange"])
                S.fill(c, lambda c: S.ellipse(c, x, 246 + row * 20, 5, 6), S.col(col)[1])
        S.shade(c, lambda c: c.rectangle(-5, 334, w + 10, 16), "green", flat=True)
        # the field: the ground line is 394 px down this picture
        S.fill(c, lambda c: c.rectangle(0, 350, w, h - 350), S.col("green")[1])
        for x in range(0, w, 40):
            S.fill(c, lambda c: c.rectangle(x, 350, 20, 44), S.col("green")[0], 0.4)
        S.fill(c, lambda c: c.rectangle(0, 394, w, h - 394), S.col("tan")[1])
        S.stroke(c, lambda c: (c.move_to(0, 394), c.line_to(w, 394)), S.col("tan")[2], 3)
        S.shade(c, lambda c: S.poly(c, [(40, 404), (70, 398), (100, 404), (70, 410)]), "white", flat=True)
    return Y.opaque_bg(w, h, paint)


def bat(c, angle):
    a = math.radians(angle)
    hx, hy = CX + R * 0.55, CY + R * 0.2
    ex, ey = hx + math.sin(a) * BAT, hy - math.cos(a) * BAT
    S.stroke(c, lambda c: (c.move_to(hx, hy), c.line_to(ex, ey)), S.OUTLINE, 15)
    S.stroke(c, lambda c: (c.move_to(hx, hy), c.line_to(ex, ey)), S.col("tan")[1], 9)
    mx, my = hx + math.sin(a) * BAT * 0.42, hy - math.cos(a) * BAT * 0.42
    S.stroke(c, lambda c: (c.move_to(mx, my), c.line_to(ex, ey)), S.OUTLINE, 21)
    S.stroke(c, lambda c: (c.move_to(mx, my), c.line_to(ex, ey)), S.col("brown")[1], 14)
    S.shade(c, lambda c: S.ellipse(c, hx, hy, 9, 9), "skin", flat=True)


def batter(f, angle, mood=None, charred=False):
    f = dict(f, feet="stand", feet_colour="dark")
    img = C.figure(f, FW, FH, r=R, cx=CX, cy=CY, mood=mood, extra=lambda c: bat(c, angle) if angle is not None else None)
    if charred:
        img = S.tint(img, (40, 34, 40))

        def smoke(c):
            for dx, dy, r in ((60, 70, 16), (84, 52, 12), (44, 46, 10)):
                S.fill(c, lambda c: S.ellipse(c, dx, dy, r, r), (0.6, 0.6, 0.65), 0.85)
            for sx in (-1, 1):
                x0, y0 = CX + R * 0.22 + sx * R * 0.35, CY - R * 0.18
                for a, b in (((-5, -5), (5, 5)), ((5, -5), (-5, 5))):
                    S.stroke(c, lambda c: (c.move_to(x0 + a[0], y0 + a[1]), c.line_to(x0 + b[0], y0 + b[1])),
                             (1, 1, 1), 3)
        img = S.over(img, S.draw(FW, FH, smoke))
    return img


def ball():
    s = 38

    def paint(c):
        S.shade(c, lambda c: S.ellipse(c, s / 2, s / 2, 15, 15), "white")
        for sx in (-1, 1):
            S.stroke(c, lambda c: c.arc(s / 2 + sx * 20, s / 2, 13, math.pi * (0.72 if sx > 0 else -0.28),
                                        math.pi * (1.28 if sx > 0 else 0.28)), S.col("red")[1], 2)
    return S.draw(s, s, paint)


def bomb():
    """A round bomb; its fuse tip is at (30, 10) from the bottom-left, where the sparks are put."""
    s = 60

    def paint(c):
        S.shade(c, lambda c: S.ellipse(c, 30, 24, 21, 21), "black")
        S.shade(c, lambda c: S.rrect(c, 22, 40, 16, 8, 2), "grey", flat=True)
        S.stroke(c, lambda c: (c.move_to(30, 48), c.curve_to(30, 54, 32, 50, 30, 50)), S.col("tan")[2], 3)
        S.fill(c, lambda c: S.ellipse(c, 22, 16, 6, 5), (1, 1, 1), 0.5)
    return S.draw(s, s, paint)


def blast():
    s = 220
    rng = random.Random(113)

    def paint(c):
        g = cairo.RadialGradient(s / 2, s / 2, 8, s / 2, s / 2, s / 2)
        g.add_color_stop_rgba(0, 1, 1, 0.8, 1)
        g.add_color_stop_rgba(0.45, 1, 0.7, 0.2, 0.95)
        g.add_color_stop_rgba(1, 0.9, 0.25, 0.1, 0)
        S.star(c, s / 2, s / 2, s / 2 - 2, s * 0.3, 12, rng.uniform(0, 1))
        c.set_source(g)
        c.fill()
        S.fill(c, lambda c: S.star(c, s / 2, s / 2, s * 0.3, s * 0.18, 10), S.hexrgb("#fff6c0"))
    return S.draw(s, s, paint)


def build(g):
    g.bg("baseball_bg.png", background())
    g.add("baseball_ball.png", ball(), trim=False)
    g.add("baseball_bomb.png", bomb(), trim=False)
    g.add("baseball_miss.png", S.caption_pair("MISS!", "没打中", 56, "#ff5a4a", stroke_px=6))
    g.add("effect_bomb.png", blast(), trim=False)
    for r, (f, names) in enumerate(ROLES, 1):
        # frame 0 is the stance; the swing animation ends back in it
        frames = [batter(f, a) for a in SWING]
        g.role(r, frames, 0.02, names, icon_from=C.figure(f, 100, 100, r=36))
        g.add("baseball_role%d_explo.png" % r, batter(f, None, mood="hurt", charred=True))
    g.story(["球从右边飞来，", "点击屏幕挥棒击球，", "每击中一球得一分。", "漏掉一球损失一条命，", "冒火的炸弹千万别打！"],
            ["Balls fly in from the right.", "Tap to swing the bat:", "one point per hit.", "A missed ball costs a life.",
             "Never hit a lit bomb!"])
