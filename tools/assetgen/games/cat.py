"""Cat: leap between swinging lamps under a dark ceiling."""

import math
import random

import cairo

from .. import style as S
from .. import creature as C
from .. import scenery as Y

ROLES = [
    ({"colour": "orange", "ears": "cat", "tail": "cat", "whiskers": True, "stripes": "brown", "belly": "cream"},
     ("橘子", "Tiger")),
    ({"colour": "black", "ears": "cat", "tail": "cat", "whiskers": True, "hat": "bow", "hat_colour": "pink"},
     ("小黑", "Inky")),
    ({"colour": "white", "ears": "cat", "tail": "cat", "whiskers": True, "hat": "crown", "belly": "pink"},
     ("雪球", "Snowy")),
]

# Catch geometry: the pivot sits 1356..1596 points up, the first lamp 460 points ahead of the box;
# a jump (1000 up, 2200 down, 400 across) crosses y 265..664 there, so the catch point must lie
# about 1010 below the pivot: 0.92 x height + 14 = 1010.
LAMP_W, LAMP_H = 120, 1083


def background():
    w, h = Y.BG_W, Y.BG_H

    def paint(c):
        Y.sky(c, w, h, "#1a1430", "#3a2a58", "#2a1f44")
        # brick wall; the pattern repeats every 40 px so tiles W - 1 apart join
        for row, y in enumerate(range(60, h, 20)):
            off = 20 if row % 2 else 0
            for x in range(-40 + off, w + 40, 40):
                S.stroke(c, lambda c: c.rectangle(x, y, 40, 20), (0.45, 0.35, 0.6), 1.5, 0.35)
        # two windows with a moonlit skyline
        for wx in (40, 200):
            S.fill(c, lambda c: c.rectangle(wx, 200, 84, 120), S.hexrgb("#243870"))
            S.fill(c, lambda c: S.ellipse(c, wx + 60, 228, 12, 12), S.hexrgb("#fff3c0"))
            for bx, bh in ((wx + 4, 40), (wx + 22, 62), (wx + 44, 34), (wx + 62, 50)):
                S.fill(c, lambda c: c.rectangle(bx, 320 - bh, 18, bh), S.hexrgb("#141a36"))
            S.stroke(c, lambda c: (c.rectangle(wx, 200, 84, 120), c.move_to(wx + 42, 200), c.line_to(wx + 42, 320),
                                   c.move_to(wx, 260), c.line_to(wx + 84, 260)), S.col("brown")[1], 6)
            S.stroke(c, lambda c: c.rectangle(wx - 3, 197, 90, 126))
        # ceiling beam
        S.shade(c, lambda c: c.rectangle(-5, 0, w + 10, 44), "brown", flat=True)
        for x in range(0, w, 40):
            S.stroke(c, lambda c: (c.move_to(x, 0), c.line_to(x, 44)), S.col("brown")[2], 2)
        # floorboards
        S.fill(c, lambda c: c.rectangle(0, 480, w, 88), S.col("brown")[2])
        for x in range(0, w, 40):
            S.stroke(c, lambda c: (c.move_to(x, 480), c.line_to(x - 20, h)), S.OUTLINE, 2, 0.6)
        S.stroke(c, lambda c: (c.move_to(0, 480), c.line_to(w, 480)))
    return Y.opaque_bg(w, h, paint)


def box():
    w, h = 176, 124

    def paint(c):
        S.shade(c, lambda c: c.rectangle(6, 22, w - 12, h - 26), "tan")
        S.shade(c, lambda c: S.poly(c, [(6, 22), (30, 4), (w - 30, 4), (w - 6, 22)]), "tan", flat=True)
        S.fill(c, lambda c: c.rectangle(w / 2 - 14, 22, 28, h - 26), S.col("tan")[0], 0.6)
        S.stroke(c, lambda c: c.rectangle(6, 22, w - 12, h - 26))
        S.stroke(c, lambda c: (c.move_to(40, 70), c.line_to(60, 90), c.move_to(60, 70), c.line_to(40, 90)),
                 S.col("brown")[2], 3)
    return S.draw(w, h, paint)


def lamp(on):
    w, h = LAMP_W, LAMP_H

    def paint(c):
        cx = w / 2
        # ceiling rose above the pivot (the pivot is 8 % down from the top)
        S.shade(c, lambda c: S.rrect(c, cx - 22, 40, 44, 26, 8), "dark")
        S.stroke(c, lambda c: (c.move_to(cx, 64), c.line_to(cx, h - 96)), S.OUTLINE, 6)
        S.stroke(c, lambda c: (c.move_to(cx, 64), c.line_to(cx, h - 96)), S.col("grey")[0], 2)
        # shade and bulb at the bottom
        if on:
            g = cairo.RadialGradient(cx, h - 18, 4, cx, h - 18, 56)
            g.add_color_stop_rgba(0, 1, 0.95, 0.6, 0.9)
            g.add_color_stop_rgba(1, 1, 0.9, 0.4, 0)
            c.rectangle(0, h - 80, w, 80)
            c.set_source(g)
            c.fill()
        S.shade(c, lambda c: S.ellipse(c, cx, h - 22, 16, 16), "yellow" if on else "grey")
        S.shade(c, lambda c: S.poly(c, [(cx - 14, h - 100), (cx + 14, h - 100), (cx + 52, h - 30), (cx - 52, h - 30)]),
                "red" if on else "purple")
        S.fill(c, lambda c: S.rrect(c, cx - 50, h - 36, 100, 8, 4), S.col("red" if on else "purple")[2])
    return S.draw(w, h, paint)


def light_shadow():
    """Half of the cone of light; the game puts it and its mirror under the lamp."""
    w, h = 230, 860

    def paint(c):
        g = cairo.LinearGradient(0, 0, 0, h)
        g.add_color_stop_rgba(0, 1, 0.92, 0.55, 0.42)
        g.add_color_stop_rgba(1, 1, 0.92, 0.55, 0)
        S.poly(c, [(w, 0), (w - 30, 0), (0, h), (w, h)])
        c.set_source(g)
        c.fill()
    return S.draw(w, h, paint)


def electric(frame):
    s = 110

    def paint(c):
        g = cairo.RadialGradient(s / 2, s / 2, 4, s / 2, s / 2, s / 2)
        g.add_color_stop_rgba(0, 1, 1, 0.6, 0.9 if frame == 0 else 0.6)
        g.add_color_stop_rgba(1, 1, 1, 0.4, 0)
        c.rectangle(0, 0, s, s)
        c.set_source(g)
        c.fill()
        rng = random.Random(90 + frame)
        for _ in range(6):
            a = rng.uniform(0, 2 * math.pi)
            pts = [(s / 2 + math.cos(a) * 18, s / 2 + math.sin(a) * 18)]
            for k in range(3):
                pts.append((pts[-1][0] + math.cos(a) * 10 + rng.uniform(-7, 7),
                            pts[-1][1] + math.sin(a) * 10 + rng.uniform(-7, 7)))
            S.stroke(c, lambda c: (c.move_to(*pts[0]), [c.line_to(*p) for p in pts[1:]]), S.hexrgb("#fff36a"), 3)
        # the shocked figure as an x-ray: dark body, white bones
        body = (lambda c: S.ellipse(c, s / 2, s / 2 + 4, 28, 26))
        S.fill(c, body, S.OUTLINE if frame == 0 else S.hexrgb("#fff7c0"))
        bone = (1, 1, 1) if frame == 0 else S.OUTLINE
        for sx in (-1, 1):
            S.fill(c, lambda c: S.poly(c, [(s / 2 + sx * 8, s / 2 - 18), (s / 2 + sx * 24, s / 2 - 40),
                                           (s / 2 + sx * 26, s / 2 - 14)]), S.OUTLINE if frame == 0 else S.hexrgb("#fff7c0"))
            S.fill(c, lambda c: S.ellipse(c, s / 2 + sx * 10, s / 2 - 4, 6, 7), bone)
        for k in range(3):
            S.stroke(c, lambda c: (c.move_to(s / 2 - 14, s / 2 + 10 + k * 6), c.line_to(s / 2 + 14, s / 2 + 10 + k * 6)),
                     bone, 2.5)
    return S.draw(s, s, paint)


def build(g):
    g.bg("cat_bg.png", background())
    g.add("cat_box.png", box())
    g.add("cat_lighton.png", lamp(True), trim=False)
    g.add("cat_lightoff.png", lamp(False), trim=False)
    g.add("cat_lightshadow.png", light_shadow(), trim=False)
    for i in range(2):
        g.add("cat_role_electric_%d.png" % i, electric(i), trim=False)
    for r, (f, names) in enumerate(ROLES, 1):
        frames = [C.figure(f, 104, 104, r=30, cx=56, cy=54, phase=p) for p in (0.0, 0.33, 0.66)]
        g.role(r, frames, 0.15, names)
        leap = C.figure(f, 110, 104, r=30, cx=58, cy=52, phase=0.2, mood="happy")
        g.add("cat_role%d_jump.png" % r, S.rotate(leap, -18))
    g.story(["小猫抓住摇晃的吊灯，", "点击屏幕跳向下一盏灯。", "灯闪烁时会漏电，", "赶快跳走！每抓住一盏得一分。"],
            ["Hang from the swinging lamps.", "Tap to leap to the next one.", "A flickering lamp",
             "will shock you: jump away!", "One point per lamp caught."])
