"""Escape: dodge four bouncing squares inside a neon arena in space."""

import random

import cairo

from .. import style as S
from .. import creature as C
from .. import scenery as Y

# Wide bodies and low ears, so each figure fills the 50 x 50 box the game collides it as.
ROLES = [
    ({"colour": "sky", "shape": "wide", "mood": "scared", "antenna": True, "hat": "antenna",
      "hat_colour": "yellow"}, ("小蓝", "Blip")),
    ({"colour": "pink", "shape": "wide", "mood": "scared", "ears": "mouse"}, ("桃桃", "Peach")),
    ({"colour": "lime", "shape": "wide", "mood": "scared", "ears": "horns", "spots": "green"}, ("怪怪", "Gobo")),
]


def background():
    w, h = Y.BG_W, Y.BG_H

    def paint(c):
        g = cairo.RadialGradient(w / 2, h * 0.43, 10, w / 2, h * 0.43, h * 0.7)
        g.add_color_stop_rgb(0, *S.hexrgb("#3a2a7a"))
        g.add_color_stop_rgb(1, *S.hexrgb("#0c0c26"))
        c.rectangle(0, 0, w, h)
        c.set_source(g)
        c.fill()
        # a faint grid on the arena floor
        for x in range(0, w + 1, 20):
            S.stroke(c, lambda c: (c.move_to(x, 0), c.line_to(x, h)), (0.5, 0.6, 1.0), 1, 0.12)
        for y in range(4, h + 1, 20):
            S.stroke(c, lambda c: (c.move_to(0, y), c.line_to(w, y)), (0.5, 0.6, 1.0), 1, 0.12)
    return Y.opaque_bg(w, h, paint)


def starfield():
    w, h = Y.BG_W, Y.BG_H
    rng = random.Random(71)
    return S.draw(w, h, lambda c: Y.stars(c, w, h, rng, 140, (0.3, 1.0), 0.2))


def square(white=False):
    s = 64

    def paint(c):
        if white:
            S.fill(c, lambda c: S.rrect(c, 1, 1, s - 2, s - 2, 10), (1, 1, 1))
            return
        S.shade(c, lambda c: S.rrect(c, 2, 2, s - 4, s - 4, 10), "red")
        for sx in (-1, 1):
            S.fill(c, lambda c: S.ellipse(c, s / 2 + sx * 12, 28, 6, 7), (1, 1, 1))
            S.fill(c, lambda c: S.ellipse(c, s / 2 + sx * 12 - sx * 1.5, 29, 3, 3.5), S.OUTLINE)
            S.stroke(c, lambda c: (c.move_to(s / 2 + sx * 5, 19), c.line_to(s / 2 + sx * 19, 14)), width=3)
        S.stroke(c, lambda c: (c.move_to(22, 46), c.line_to(42, 46)), width=3)
    return S.draw(s, s, paint)


def frame_outline(box, colour, line, dashed=False):
    """An outline whose centre line is the play box (box x box around the image centre)."""
    pad = line + 8
    s = box + 2 * pad
    light, mid, dark = S.col(colour)

    def paint(c):
        S.stroke(c, lambda c: S.rrect(c, pad, pad, box, box, 6), S.OUTLINE, line + 4)
        c.save()
        if dashed:
            c.set_dash([18, 10])
        S.stroke(c, lambda c: S.rrect(c, pad, pad, box, box, 6), mid, line)
        c.restore()
        S.stroke(c, lambda c: S.rrect(c, pad, pad, box, box, 6), light, max(1, line / 3))
    img = S.draw(s, s, paint)
    return img


def build(g):
    g.bg("escape_bg.png", background())
    g.add("escape_star.png", starfield(), trim=False)
    g.add("escape_obs.png", square(), trim=False)
    g.add("escape_obs_white.png", square(white=True), trim=False)
    # Squares (64 x 64) bounce when their edge reaches 300 from the middle: the pink line's inner
    # edge lies there. The figure collides as 50 x 50 and dies with its centre 200 from the middle,
    # so the dashed line is centred 225 out: touching it is leaving.
    g.add("escape_outer.png", frame_outline(600 + 12, "pink", 8), trim=False)
    g.add("escape_inner.png", frame_outline(450, "sky", 4, dashed=True), trim=False)
    for r, (f, names) in enumerate(ROLES, 1):
        # drawn to its 50 x 50 box at its largest breath
        size, cx, cy = C.fit(f, (7, 7, 57, 57))
        frames = []
        for p in (0.0, 0.33, 0.66):
            img = C.figure(f, 64, 64, r=size * (1 - 0.03 * (2 - round((p * 3) % 2))), cx=cx, cy=cy, phase=p)
            frames.append(img)
        g.role(r, frames, 0.12, names)
    g.story(["拖动手指移动小家伙，", "躲开四处乱撞的方块，", "也别跑出虚线框！", "坚持越久分数越高。"],
            ["Drag to move.", "Dodge the bouncing squares", "and stay inside", "the dashed box!",
             "Score by staying alive."])
