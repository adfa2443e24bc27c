"""Race: switch lanes to dodge oncoming cars on a two-lane road."""

import math
import random

from .. import style as S
from .. import creature as C
from .. import scenery as Y

# lanes are 94 points either side of the centre: 47 px of this half-size picture
ROAD_L, ROAD_R = 68, 252


def background():
    """Repeats vertically: the road scrolls down under the cars."""
    w, h = Y.BG_W, Y.BG_H
    rng = random.Random(151)

    def paint(c):
        S.fill(c, lambda c: c.rectangle(0, 0, w, h), S.col("green")[1])
        for _ in range(40):
            x, y = rng.choice([rng.uniform(0, ROAD_L - 16), rng.uniform(ROAD_R + 16, w)]), rng.uniform(0, h)
            for oy in (-h, 0, h):
                S.fill(c, lambda c: S.ellipse(c, x, y + oy, 5, 3), S.col("green")[2], 0.6)
        trees = [(rng.choice([rng.uniform(10, ROAD_L - 24), rng.uniform(ROAD_R + 24, w - 10)]), rng.uniform(0, h))
                 for _ in range(7)]
        for x, y in trees:
            for oy in (-h, 0, h):
                S.shade(c, lambda c: S.ellipse(c, x, y + oy, 16, 16), "lime")
        S.fill(c, lambda c: c.rectangle(ROAD_L, 0, ROAD_R - ROAD_L, h), S.col("dark")[1])
        # kerbs and the centre dashes repeat every 71 px (568 = 8 x 71)
        for y in range(0, h, 71):
            for x0 in (ROAD_L - 8, ROAD_R):
                S.fill(c, lambda c: c.rectangle(x0, y, 8, 36), S.col("red")[1])
                S.fill(c, lambda c: c.rectangle(x0, y + 36, 8, 35), S.col("white")[1])
            S.fill(c, lambda c: c.rectangle(158, y + 10, 4, 40), S.col("white")[1])
        S.stroke(c, lambda c: (c.move_to(ROAD_L, -2), c.line_to(ROAD_L, h + 2), c.move_to(ROAD_R, -2),
                               c.line_to(ROAD_R, h + 2)), S.OUTLINE, 2)
    return Y.opaque_bg(w, h, paint)


def car(colour, up, driver=None, phase=0.0, stripe=None):
    """A car seen from above, 84 x 140; up faces the top of the screen. The game hits the player
    when an oncoming car's centre is less than 210 above the player's base: the cars fill their
    140 rows, so that is where the two bodies touch."""
    w, h = 84, 140
    cx = w / 2

    def paint(c):
        if up:  # exhaust puffs behind
            k = 1 + 0.3 * math.sin(2 * math.pi * phase)
            S.fill(c, lambda c: S.ellipse(c, cx - 14, h - 6, 6 * k, 5 * k), (0.85, 0.85, 0.9), 0.8)
            S.fill(c, lambda c: S.ellipse(c, cx + 14, h - 8, 5 / k, 4 / k), (0.85, 0.85, 0.9), 0.8)
        for y0 in (30, 100):
            for x0 in (6, w - 18):
                S.fill(c, lambda c: S.rrect(c, x0, y0 - 12, 12, 26, 4), S.OUTLINE)
        S.shade(c, lambda c: S.rrect(c, 12, 2, w - 24, h - 4, 20), colour)
        if stripe:
            S.fill(c, lambda c: c.rectangle(cx - 5, 12, 10, h - 28), S.col(stripe)[1])
        wy = 30 if up else h - 62
        S.shade(c, lambda c: S.rrect(c, 20, wy, w - 40, 30, 8), "sky", flat=True)
        S.shade(c, lambda c: S.rrect(c, 22, (h - 60 if up else 36), w - 44, 20, 6), "sky", flat=True)
        lights_y = 14 if up else h - 22
        for x0 in (18, w - 28):
            S.fill(c, lambda c: S.rrect(c, x0, lights_y, 10, 6, 3), S.hexrgb("#fff3a0") if up else S.hexrgb("#ff5a4a"))
    img = S.draw(w, h, paint)
    if driver is not None:
        head = C.figure(driver, 44, 44, r=15, phase=phase)
        img = S.over_center(img, head, w / 2, 76)
    return img


PLAYERS = [
    ("red", {"colour": "yellow", "hat": "helmet", "hat_colour": "red"}, "white", ("红色闪电", "Red Flash")),
    ("blue", {"colour": "white", "ears": "bunny", "hat": "goggles"}, None, ("蓝色旋风", "Blue Storm")),
    ("gold", {"colour": "purple", "ears": "cat", "hat": "crown"}, "black", ("黄金跑车", "Gold Rush")),
]


def build(g):
    g.bg("race_bg.png", background())
    oncoming = car("grey", up=True, stripe="dark")
    g.add("race_car.png", S.flip_v(oncoming))
    for r, (colour, driver, stripe, names) in enumerate(PLAYERS, 1):
        frames = [car(colour, True, driver, p, stripe) for p in (0.0, 0.5)]
        g.role(r, frames, 0.12, names, icon_from=C.figure(driver, 90, 90, r=30))
    g.story(["你的车在双车道上飞驰。", "点击屏幕换到另一条车道，", "躲开迎面而来的车！", "坚持越久分数越高。"],
            ["Race up the two-lane road.", "Tap to switch lanes", "and dodge the oncoming cars!",
             "Score by staying alive."])
