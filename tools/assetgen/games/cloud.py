"""Cloud: hop up rows of drifting clouds into an endless sky."""

import math
import random

from .. import style as S
from .. import creature as C
from .. import scenery as Y

ROLES = [
    ({"colour": "green", "belly": "lime", "feet": "stand", "feet_colour": "green", "shape": "wide"}, ("呱呱", "Croak")),
    ({"colour": "white", "ears": "bunny", "feet": "stand", "feet_colour": "pink", "belly": "pink"}, ("跳跳", "Bunbun")),
    ({"colour": "yellow", "beak": True, "hat": "tuft", "hat_colour": "orange", "feet": "stand",
      "wings": True, "wing_colour": "orange"}, ("啾啾", "Chirp")),
]


def background():
    """Repeats vertically: the copies scroll down as the role climbs."""
    w, h = Y.BG_W, Y.BG_H
    rng = random.Random(121)

    def paint(c):
        S.fill(c, lambda c: c.rectangle(0, 0, w, h), S.hexrgb("#8ed8f8"))
        for _ in range(10):
            x, y, s = rng.uniform(0, w), rng.uniform(0, h), rng.uniform(18, 40)
            for oy in (-h, 0, h):
                S.fill(c, lambda c: Y.cloud_shape(c, x, y + oy, s), (1, 1, 1), 0.45)
        for _ in range(30):
            x, y = rng.uniform(0, w), rng.uniform(0, h)
            for oy in (-h, 0, h):
                S.fill(c, lambda c: S.star(c, x, y + oy, 3, 1.2), (1, 1, 1), 0.7)
    return Y.opaque_bg(w, h, paint)


def platform_cloud():
    """The walkable top is at the frame's vertical centre, where the row's line runs. A figure
    stands while its feet are within 55 of the cloud's centre, so the puffs end there."""
    w, h = 136, 120
    puffs = [(36, 86, 20), (58, 76, 26), (82, 74, 24), (100, 84, 20), (68, 90, 30)]

    def paint(c):
        light, mid, dark = S.col("white")
        for x, y, r in puffs:
            S.fill(c, lambda c: S.ellipse(c, x, y, r + S.LINE, r * 0.8 + S.LINE), S.OUTLINE)
        for x, y, r in puffs:
            S.fill(c, lambda c: S.ellipse(c, x, y, r, r * 0.8), S.col("sky")[0])
        for x, y, r in puffs:
            S.fill(c, lambda c: S.ellipse(c, x, y - 4, r * 0.92, r * 0.7), mid)
        for x, y, r in puffs[:3]:
            S.fill(c, lambda c: S.ellipse(c, x - r * 0.25, y - r * 0.35, r * 0.35, r * 0.18), (1, 1, 1))
    return S.draw(w, h, paint)


def arrow():
    w, h = 60, 80

    def paint(c):
        S.shade(c, lambda c: S.poly(c, [(30, 4), (56, 36), (40, 36), (40, 76), (20, 76), (20, 36), (4, 36)]), "yellow")
    return S.drop_shadow(S.draw(w, h, paint), 0, 3, 3, 0.3)


def build(g):
    g.bg("cloud_bg.png", background())
    g.add("cloud_ground.png", Y.ground(640, 300, "lime", "green", stripe=None, seed=131), trim=False)
    g.add("cloud_cloud.png", platform_cloud())
    g.add("cloud_arrow.png", arrow())
    for r, (f, names) in enumerate(ROLES, 1):
        # feet on the bottom edge, standing or leaping: the figure stands on its anchor (0.5, 0),
        # the point the game lands on a cloud
        stand = []
        for k in (0, 1):
            size, _, cy = C.fit(f, (0, 0, 96, 104), align=(0.5, 1), r=32 - k)
            stand.append(C.figure(f, 96, 104, r=size, cx=48, cy=cy, phase=0))
        g.role(r, stand, 0.3, names)
        jump = []
        for i, p in enumerate((0.25, 0.75)):
            size, _, cy = C.fit(f, (0, 0, 96, 104), phase=p, mood="happy", align=(0.5, 1), r=30)
            img = C.figure(f, 96, 104, r=size, cx=48, cy=cy, phase=p, mood="happy")
            jump.append(g.add("cloud_role%d_jump_%d.png" % (r, i), img))
        g.anims.add("cloud%djump" % r, jump, 0.1)
    g.story(["点击屏幕向上跳，", "落在上一层的云朵上得一分。", "云朵会左右飘动，", "掉下去会损失一条命！"],
            ["Tap to jump straight up", "and land on the clouds above:", "one point per landing.",
             "The clouds drift sideways.", "Falling costs a life!"])
