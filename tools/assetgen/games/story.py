"""The story page of a game: its world behind a paper card with the premise and the control."""

from PIL import ImageEnhance

from .. import style as S
from ..scenery import BG_W, BG_H


def story_picture(cover, hero, title, lines):
    base = ImageEnhance.Brightness(cover.convert("RGB")).enhance(0.55).convert("RGBA")
    w, h = BG_W, BG_H

    def card(c):
        S.fill(c, lambda c: S.rrect(c, 18, 92, w - 36, h - 170, 18), S.col("brown")[2])
        S.shade(c, lambda c: S.rrect(c, 18, 86, w - 36, h - 170, 18), "cream", flat=True)
        S.stroke(c, lambda c: S.rrect(c, 30, 98, w - 60, h - 194, 12), S.col("tan")[2], 1.5)
    img = S.over(base, S.draw(w, h, card))
    # The title is on the card: the 768 x 1024 band shows only rows 71 to 497 of the picture.
    cap = S.fit_caption(title, w - 80, 44, 30, fill_rgb="#ffd84a", stroke_px=4)
    img = S.over_center(img, cap, w / 2, 126)
    if hero is not None:
        k = min(96 / hero.width, 96 / hero.height)
        img = S.over_center(img, S.scaled(hero, k), w / 2, 200)
    # one size for every line: the largest at which the longest still fits the card
    size = 24
    while size > 12 and any(S.caption(l, size, stroke_px=0, shadow=False).width > w - 76 for l in lines):
        size -= 1
    y = 260
    for line in lines:
        t = S.caption(line, size, "#5a3a22", stroke_px=0, shadow=False)
        img = S.over_center(img, t, w / 2, y + t.height / 2)
        y += t.height + 14
    return img.convert("RGB").convert("RGBA")
