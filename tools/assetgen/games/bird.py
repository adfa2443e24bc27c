"""Bird: a flapper between pipe pairs over a scrolling town."""

import random

from .. import style as S
from .. import creature as C
from .. import scenery as Y

ROLES = [
    ({"colour": "yellow", "belly": "cream", "beak": True, "wings": True, "wing_colour": "orange",
      "tail": "feather", "tail_colour": "orange", "tail_reach": 1.25}, ("小黄", "Sunny")),
    ({"colour": "red", "belly": "tan", "beak": True, "beak_colour": "yellow", "wings": True, "hat": "tuft",
      "hat_colour": "red", "tail": "feather", "tail_colour": "red", "brows": True, "tail_reach": 1.25}, ("红冠", "Ruby")),
    ({"colour": "sky", "belly": "white", "beak": True, "wings": True, "wing_colour": "blue", "hat": "goggles",
      "tail": "feather", "tail_colour": "blue", "tail_reach": 1.25}, ("飞行员", "Ace")),
]

THEMES = [  # day, sunset, night
    dict(top="#5ec8f2", mid="#9fe0f5", bottom="#dff6f0", hill="green", hill2="lime", town="sky", seed=11),
    dict(top="#f07a4a", mid="#f8b65a", bottom="#ffe3a0", hill="orange", hill2="tan", town="purple", seed=12),
    dict(top="#101a40", mid="#243a78", bottom="#42609a", hill="navy", hill2="teal", town="dark", seed=13),
]


def background(t, night=False):
    w, h = Y.BG_W, Y.BG_H
    rng = random.Random(t["seed"])

    def paint(c):
        Y.sky(c, w, h, t["top"], t["bottom"], t["mid"])
        if night:
            Y.stars(c, w, h * 0.7, rng, 70)
            S.shade(c, lambda c: S.ellipse(c, 236, 96, 26, 26), "cream", flat=True)
        else:
            S.fill(c, lambda c: S.ellipse(c, 70, 90, 30, 30), S.hexrgb("#fff6c0"), 0.9)
        Y.clouds(c, w, 60, 300, 7, rng, 0.35 if night else 0.9)
        Y.hills(c, w, h, 395, 50, t["hill2"], waves=2, phase=0.1)
        # town skyline, repeated one width either side so the piece tiles
        blocks = []
        x = 0
        while x < w:
            bw, bh = rng.uniform(22, 40), rng.uniform(30, 90)
            blocks.append((x, bw, bh))
            x += bw + rng.uniform(0, 5)
        light, mid, dark = S.col(t["town"])
        for ox in (-w, 0, w):
            for x, bw, bh in blocks:
                S.fill(c, lambda c: c.rectangle(x + ox, 448 - bh, bw, bh + 200), mid)
                S.stroke(c, lambda c: c.rectangle(x + ox, 448 - bh, bw, bh + 200), dark, 2)
                for wy in range(int(448 - bh + 8), 440, 13):
                    for wx in range(int(x + ox + 5), int(x + ox + bw - 6), 9):
                        S.fill(c, lambda c: c.rectangle(wx, wy, 4, 6),
                               S.hexrgb("#ffe27a") if night else light, 0.85)
        Y.hills(c, w, h, 460, 22, t["hill"], waves=4, phase=0.3)
    return Y.opaque_bg(w, h, paint)


def pipe(w=104, h=640, colour="green"):
    """One pipe, its open end (the cap) at the top; copies are flipped for the upper pipe."""
    light, mid, dark = S.col(colour)

    def paint(c):
        import cairo
        body_x, body_w = 7, w - 14
        g = cairo.LinearGradient(body_x, 0, body_x + body_w, 0)
        g.add_color_stop_rgb(0, *dark)
        g.add_color_stop_rgb(0.25, *light)
        g.add_color_stop_rgb(0.55, *mid)
        g.add_color_stop_rgb(1, *dark)
        c.rectangle(body_x, 40, body_w, h - 40)
        c.set_source(g)
        c.fill()
        S.stroke(c, lambda c: (c.move_to(body_x, 40), c.line_to(body_x, h + 5), c.move_to(body_x + body_w, 40),
                               c.line_to(body_x + body_w, h + 5)))
        g = cairo.LinearGradient(2, 0, w - 2, 0)
        g.add_color_stop_rgb(0, *dark)
        g.add_color_stop_rgb(0.22, *light)
        g.add_color_stop_rgb(0.55, *mid)
        g.add_color_stop_rgb(1, *dark)
        S.rrect(c, 2, 2, w - 4, 42, 6)
        c.set_source(g)
        c.fill()
        S.stroke(c, lambda c: S.rrect(c, 2, 2, w - 4, 42, 6))
        S.fill(c, lambda c: c.rectangle(18, 8, 8, 30), (1, 1, 1), 0.35)
        S.fill(c, lambda c: c.rectangle(20, 50, 7, h - 50), (1, 1, 1), 0.25)
    return S.draw(w, h, paint)


def build(g):
    for i, t in enumerate(THEMES):
        g.bg("bird_bg_%d.png" % i, background(t, night=(i == 2)))
    g.add("bird_ground.png", Y.ground(640, 260, "lime", "tan", stripe="orange", seed=21), trim=False)
    g.add("bird_pipe.png", pipe(), trim=False)
    for r, (f, names) in enumerate(ROLES, 1):
        # the body fills the reach the pipe test allows (68 of the gap's 100 above and below the
        # centre, 80 of the pipe's 52 across): about 29 up, down and forward; the tail is short
        # enough to end inside the frame, whose width the ground test uses
        frames = [C.figure(f, 76, 70, r=29, cx=38, cy=35, phase=p) for p in (0.0, 0.25, 0.5, 0.75)]
        g.role(r, frames, 0.1, names)
    g.story(["点击屏幕向上飞。", "穿过水管之间的空隙，", "每穿过一对得一分。", "别碰到水管和地面！"],
            ["Tap to flap upwards.", "Fly through the gap", "between the pipes:", "one point per pair.",
             "Don't touch pipes or ground!"])
