"""Store, lucky wheel and cross-promotion atlases."""

import math

import cairo

from . import style as S
from . import ui
from .atlas import Atlas

# gold per sector, clockwise from the top of the unrotated wheel (the wheel's prize table)
WHEEL_PRIZES = [10, 300, 100, 20, 200, 50, 400, 50, 300, 10, 1000, 100, 20, 500, 100000, 800]
WHEEL_R = 250
SECTOR_COLOURS = ["red", "yellow", "sky", "green", "orange", "purple", "pink", "teal"]


def big_card_button(w, h, colour, title, icon, sub=None):
    img = S.button(w, h, colour, None, radius=28)
    img = S.over_center(img, icon, img.width / 2, img.height * 0.40)
    cap = S.fit_caption(title, w - 30, 60, 38, stroke_px=5, shadow=False)
    img = S.over_center(img, cap, img.width / 2, img.height * 0.74)
    return img


def coin_pile(s=120):
    pile = S.draw(s, s, lambda c: None)
    for x, y in ((30, 78), (62, 84), (90, 76), (46, 52), (76, 56), (60, 30)):
        pile = S.over_center(pile, ui.coin(46), x, y)
    return pile


def video_icon(s=120):
    def paint(c):
        S.shade(c, lambda c: S.rrect(c, 10, 24, s - 20, s - 48, 14), "dark")
        S.shade(c, lambda c: S.poly(c, [(s * 0.42, s * 0.36), (s * 0.66, s * 0.5), (s * 0.42, s * 0.64)]), "white")
    img = S.draw(s, s, paint)
    return S.over_center(img, ui.coin(40), s * 0.82, s * 0.78)


def build_store(out):
    a = Atlas("store")
    for lang, t1, t2 in (("cn", "免费金币", "看视频"), ("en", "Free gold", "Watch video")):
        a.add("storefreecoin1_%s.png" % lang, big_card_button(240, 260, "gold", t1, coin_pile()))
        a.add("watchvideo_%s.png" % lang, big_card_button(240, 260, "sky", t2, video_icon()))
    a.write(out, "store.plist")


def wheel_face():
    d = 2 * WHEEL_R + 12
    c0 = d / 2
    step = 2 * math.pi / 16

    def paint(c):
        for i in range(16):
            # sector i spans clockwise from the top: angles measured from "up", clockwise
            a0 = -math.pi / 2 + i * step
            S.fill(c, lambda c: (c.move_to(c0, c0), c.arc(c0, c0, WHEEL_R, a0, a0 + step), c.close_path()),
                   S.col(SECTOR_COLOURS[i % 8])[1])
            S.fill(c, lambda c: (c.move_to(c0, c0), c.arc(c0, c0, WHEEL_R, a0, a0 + step), c.close_path()),
                   (1, 1, 1), 0.0)
            S.stroke(c, lambda c: (c.move_to(c0, c0), c.line_to(c0 + WHEEL_R * math.cos(a0), c0 + WHEEL_R * math.sin(a0))),
                     S.OUTLINE, 2.5)
        g = cairo.RadialGradient(c0, c0, WHEEL_R * 0.2, c0, c0, WHEEL_R)
        g.add_color_stop_rgba(0, 1, 1, 1, 0.25)
        g.add_color_stop_rgba(1, 0, 0, 0, 0.12)
        S.ellipse(c, c0, c0, WHEEL_R, WHEEL_R)
        c.set_source(g)
        c.fill()
        S.stroke(c, lambda c: S.ellipse(c, c0, c0, WHEEL_R, WHEEL_R), width=4)
    img = S.draw(d, d, paint)
    for i, gold in enumerate(WHEEL_PRIZES):
        theta = 22.5 * (i + 0.5)  # degrees clockwise from the top: the sector's centre
        t = math.radians(theta)
        colour = "#fff27a" if gold >= 1000 else "#ffffff"
        label = S.caption(str(gold), 30 if gold < 100000 else 26, colour, stroke_px=4, shadow=False)
        # read from the rim towards the centre, the text's top facing clockwise
        turn = 90 - theta if theta <= 180 else 270 - theta  # never upside down
        lab = label.rotate(turn, resample=3, expand=True)
        r = WHEEL_R * 0.6
        img = S.over_center(img, lab, c0 + math.sin(t) * r, c0 - math.cos(t) * r)
        coin = S.scaled(ui.coin(34), 1.0).rotate(-theta, resample=3, expand=True)
        img = S.over_center(img, coin, c0 + math.sin(t) * WHEEL_R * 0.88, c0 - math.cos(t) * WHEEL_R * 0.88)
    return img


def wheel_border():
    d = 2 * WHEEL_R + 60
    c0 = d / 2

    def paint(c):
        S.stroke(c, lambda c: S.ellipse(c, c0, c0, WHEEL_R + 14, WHEEL_R + 14), S.OUTLINE, 34)
        S.stroke(c, lambda c: S.ellipse(c, c0, c0, WHEEL_R + 14, WHEEL_R + 14), S.col("purple")[1], 26)
        S.stroke(c, lambda c: S.ellipse(c, c0, c0, WHEEL_R + 18, WHEEL_R + 18), S.col("purple")[0], 6)
        for i in range(24):
            a = i * 2 * math.pi / 24
            x, y = c0 + math.cos(a) * (WHEEL_R + 14), c0 + math.sin(a) * (WHEEL_R + 14)
            S.shade(c, lambda c: S.ellipse(c, x, y, 6, 6), "yellow" if i % 2 else "white", flat=True)
    return S.drop_shadow(S.draw(d, d, paint), 0, 6, 6, 0.4)


def wheel_arrow():
    """The pointer above the wheel, tip down at the sector under it."""
    w, h = 70, 96

    def paint(c):
        S.shade(c, lambda c: (c.move_to(w / 2, h - 4), c.curve_to(w * 0.1, h * 0.55, 4, h * 0.35, 4, h * 0.32),
                              c.arc(w / 2, h * 0.32, w / 2 - 4, math.pi, 0),
                              c.curve_to(w - 4, h * 0.35, w * 0.9, h * 0.55, w / 2, h - 4)), "red")
        S.shade(c, lambda c: S.ellipse(c, w / 2, h * 0.32, 10, 10), "white", flat=True)
    return S.drop_shadow(S.draw(w, h, paint), 0, 4, 4, 0.4)


def spin_button(text):
    d = 150

    def paint(c):
        S.fill(c, lambda c: S.ellipse(c, d / 2, d / 2 + 5, d / 2 - 6, d / 2 - 6), S.col("red")[2])
        S.shade(c, lambda c: S.ellipse(c, d / 2, d / 2, d / 2 - 6, d / 2 - 6), "red")
        S.stroke(c, lambda c: S.ellipse(c, d / 2, d / 2, d / 2 - 16, d / 2 - 16), S.col("gold")[1], 4)
    img = S.draw(d, d, paint)
    img = S.over_center(img, S.fit_caption(text, d - 36, d - 50, 40, stroke_px=5, shadow=False), d / 2, d / 2)
    return S.drop_shadow(img, 0, 4, 4, 0.35)


def build_wheel(out):
    a = Atlas("wheel")
    a.add("wheelborder.png", wheel_border())
    a.add("wheel.png", wheel_face(), trim=False)  # the centre of the frame is the wheel's axle
    a.add("wheelarrow.png", wheel_arrow())
    a.add("wheelspin_cn.png", spin_button("抽奖"))
    a.add("wheelspin_en.png", spin_button("SPIN"))
    a.add("wheelclose.png", ui.close_icon(80))
    a.write(out, "wheel.plist")


APPS = [
    ("promote_vobi", "teal", "Vobi", "沃比", ("Pop the bubbles, chain the colours!", "戳泡泡，连颜色！")),
    ("promote_kranto", "orange", "Kranto", "克兰托", ("Build a tower to the clouds!", "把高塔搭到云端！")),
    ("promote_pellagrin", "purple", "Pellagrin", "佩拉格林", ("Sail the seas, find the treasure!", "扬帆出海寻宝藏！")),
]


def promo_card(colour, name, tagline, cta, seed):
    w, h = 480, 640
    light, mid, dark = S.col(colour)

    def paint(c):
        S.fill(c, lambda c: S.rrect(c, 6, 14, w - 12, h - 18, 36), dark)
        g = cairo.LinearGradient(0, 0, 0, h)
        g.add_color_stop_rgb(0, *light)
        g.add_color_stop_rgb(1, *mid)
        S.rrect(c, 6, 6, w - 12, h - 18, 36)
        c.set_source(g)
        c.fill()
        S.stroke(c, lambda c: S.rrect(c, 6, 6, w - 12, h - 18, 36))
        # the app's icon: a rounded square with a simple emblem
        S.shade(c, lambda c: S.rrect(c, w / 2 - 110, 70, 220, 220, 48), "white")
        if seed == 0:
            for k, col in enumerate(("red", "yellow", "sky", "green")):
                S.shade(c, lambda c: S.ellipse(c, w / 2 - 45 + (k % 2) * 90, 135 + (k // 2) * 90, 36, 36), col)
        elif seed == 1:
            for k in range(4):
                S.shade(c, lambda c: S.rrect(c, w / 2 - 60 + k * 8, 240 - k * 44, 120 - k * 16, 40, 6),
                        ["brown", "orange", "red", "yellow"][k])
        else:
            S.shade(c, lambda c: S.poly(c, [(w / 2 - 70, 210), (w / 2 + 70, 210), (w / 2 + 50, 250), (w / 2 - 50, 250)]),
                    "brown")
            S.shade(c, lambda c: S.poly(c, [(w / 2, 100), (w / 2, 205), (w / 2 + 70, 205)]), "cream")
            S.shade(c, lambda c: S.poly(c, [(w / 2 - 6, 110), (w / 2 - 6, 205), (w / 2 - 60, 205)]), "cream")
    img = S.drop_shadow(S.draw(w, h, paint), 0, 6, 6, 0.4)
    img = S.over_center(img, S.fit_caption(name, w - 60, 90, 72, stroke_px=7), img.width / 2, 350)
    img = S.over_center(img, S.fit_caption(tagline, w - 60, 60, 30, stroke_px=4, shadow=False), img.width / 2, 420)
    img = S.over_center(img, S.button(300, 96, "green", cta), img.width / 2, 520)
    return img


def build_promote(out):
    a = Atlas("promote")
    for k, (base, colour, en, zh, (tag_en, tag_zh)) in enumerate(APPS):
        a.add(base + "_en.png", promo_card(colour, en, tag_en, "Play now", k))
        a.add(base + "_cn.png", promo_card(colour, zh, tag_zh, "立即下载", k))
    a.add("promoteclose.png", ui.close_icon(64, "dark"))
    a.write(out, "promote.plist")


def build(out):
    build_store(out)
    build_wheel(out)
    build_promote(out)
