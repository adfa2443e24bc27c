"""The main page's atlases: intro1 (logo, titles, arrows, buttons, watermark) and intro2 (the game pages)."""

import math

from . import style as S
from . import ui
from .atlas import Atlas
from .games import KEYS, TITLES, BUILT, Game
from .scenery import BG_W, BG_H

CARD_W, CARD_H = 480, 540  # the lock sits at (434, 486) from the bottom-left of a page
FRAME = ["sky", "purple", "green", "navy", "pink", "orange", "teal", "red", "blue", "brown", "dark", "gold"]


def card(key, cover, hero, colour):
    w, h = CARD_W, CARD_H
    light, mid, dark = S.col(colour)

    def back(c):
        S.fill(c, lambda c: S.rrect(c, 6, 14, w - 12, h - 18, 34), dark)
        S.shade(c, lambda c: S.rrect(c, 6, 6, w - 12, h - 18, 34), colour, flat=True)
    img = S.draw(w, h, back)
    # the game's world in a window
    win_w, win_h = w - 52, 330
    scene = cover.resize((win_w, int(cover.height * win_w / cover.width)))
    top = max(0, (scene.height - win_h) // 2 + 30)
    scene = scene.crop((0, top, win_w, top + win_h))
    mask = S.draw(win_w, win_h, lambda c: S.fill(c, lambda c: S.rrect(c, 0, 0, win_w, win_h, 24), (1, 1, 1)))
    scene.putalpha(mask.getchannel("A"))
    img = S.over(img, scene, 26, 26)
    img = S.over(img, S.draw(w, h, lambda c: S.stroke(c, lambda c: S.rrect(c, 26, 26, win_w, win_h, 24), width=4)))
    if hero is not None:
        k = min(190 / hero.width, 170 / hero.height, 2.4)
        img = S.over_center(img, S.drop_shadow(S.scaled(hero, k), 0, 6, 6, 0.35), w / 2, 26 + win_h * 0.58)
    zh, en = TITLES[key]
    img = S.over_center(img, S.fit_caption(en, w - 60, 80, 54, fill_rgb="#ffffff", stroke_px=6), w / 2, 410)
    img = S.over_center(img, S.fit_caption(zh, w - 60, 60, 38, fill_rgb="#ffe27a", stroke_px=5), w / 2, 472)
    return img


def more_card():
    w, h = CARD_W, CARD_H

    def back(c):
        S.fill(c, lambda c: S.rrect(c, 6, 14, w - 12, h - 18, 34), S.col("grey")[2])
        S.shade(c, lambda c: S.rrect(c, 6, 6, w - 12, h - 18, 34), "grey", flat=True)
        for i in range(3):
            S.shade(c, lambda c: S.ellipse(c, w / 2 - 80 + i * 80, 210, 26, 26), ["yellow", "pink", "sky"][i])
    img = S.draw(w, h, back)
    img = S.over_center(img, S.caption("?", 120, "#ffffff", stroke_px=10), w / 2, 200)
    img = S.over_center(img, S.fit_caption("More games soon", w - 60, 80, 48, stroke_px=6), w / 2, 380)
    img = S.over_center(img, S.fit_caption("更多游戏 敬请期待", w - 60, 60, 38, fill_rgb="#ffe27a", stroke_px=5),
                        w / 2, 450)
    return img


# 64 divides every band's width (640 and 768), so the tiled passes meet without a gap.
def watermark(s=64):
    def paint(c):
        S.fill(c, lambda c: S.star(c, s / 2, s / 2, s * 0.34, s * 0.16), (1, 1, 1), 0.22)
        S.stroke(c, lambda c: S.ellipse(c, s / 2, s / 2, s * 0.42, s * 0.42), (1, 1, 1), 3, 0.18)
    return S.draw(s, s, paint)


def star_icon(s=60):
    return S.draw(s, s, lambda c: S.shade(c, lambda c: S.star(c, s / 2, s / 2 + 2, s * 0.46, s * 0.2), "gold"))


def carousel_arrow(w, h):
    """The carousel's page arrow: the yellow arrow on a dark navy badge, which the green backdrop
    cannot swallow, not even while the arrow blinks half faded."""
    inner = ui.arrow_icon(int(w * 0.78), int(h * 0.62), "yellow")

    def paint(c):
        S.shade(c, lambda c: S.rrect(c, 3, 3, w - 6, h - 6, w * 0.3), "navy", flat=True)
    badge = S.over_center(S.draw(w, h, paint), inner, w / 2, h / 2)
    return S.drop_shadow(badge, 0, 3, 3, 0.35)


def build(out):
    a = Atlas("intro1")
    a.add("intrologo_cn.png", ui.logo(560, 300, "十二款一指小游戏"))
    a.add("intrologo_en.png", ui.logo(560, 300, "12 one-touch mini games"))
    a.add("intro_start.png", S.caption("TAP TO START · 点击开始", 40, "#ffffff", stroke_px=5))
    a.add("gameselect_cn.png", S.caption("选择游戏", 72, "#ffd84a", stroke_px=8))
    a.add("gameselect_en.png", S.caption("Choose a Game", 68, "#ffd84a", stroke_px=8))
    a.add("arrow.png", carousel_arrow(80, 110))
    stars = S.draw(100, 48, lambda c: None)
    for i in range(3):
        stars = S.over_center(stars, star_icon(34), 18 + i * 32, 24)
    a.add("rate.png", S.button(204, 84, "pink", icon=stars))
    a.add("main_watermark.png", watermark(), trim=False)
    # the backdrop's green is filled from it, so it draws in the watermarks' batch
    a.add("main_white.png", ui.white_patch(), trim=False)
    a.write(out, "intro1.plist")

    # Thirteen pages fit one texture only with some turned a quarter turn.
    b = Atlas("intro2", turn=True)
    for i, key in enumerate(KEYS):
        g = BUILT.get(key)
        if g is None:  # pages can be redrawn without redrawing every game
            import importlib
            g = Game(key)
            importlib.import_module(".games.%s" % key, __package__).build(g)
        b.add("game_%d.png" % (i + 1), card(key, g.cover, g.hero, FRAME[i]))
    # The last page and the lock on each locked page share the pages' texture, so the carousel
    # draws all its pages in one run instead of one run per locked page.
    b.add("game_more.png", more_card())
    b.add("lockgame.png", ui.lock_icon(84, 100))
    b.write(out, "intro2.plist")
