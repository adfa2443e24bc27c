"""Shared interface art: the in-game atlas, the digit atlases and the splash picture."""

import math
import os
import random

import cairo
from PIL import Image

from . import style as S
from .atlas import Atlas, save_png, save_texture


# ---------------------------------------------------------------- small icons

def coin(d=56):
    def paint(c):
        r = d / 2 - S.LINE
        S.shade(c, lambda c: S.ellipse(c, d / 2, d / 2, r, r), "gold")
        S.stroke(c, lambda c: S.ellipse(c, d / 2, d / 2, r * 0.68, r * 0.68), S.col("orange")[2], 2.2)
        S.fill(c, lambda c: S.star(c, d / 2, d / 2 + 1, r * 0.45, r * 0.2), S.col("orange")[2])
    return S.draw(d, d, paint)


def heart(w=48, h=44, colour="red"):
    def path(c):
        cx = w / 2
        c.move_to(cx, h - S.LINE - 1)
        c.curve_to(cx - w * 0.55, h * 0.55, cx - w * 0.45, -h * 0.05, cx, h * 0.28)
        c.curve_to(cx + w * 0.45, -h * 0.05, cx + w * 0.55, h * 0.55, cx, h - S.LINE - 1)
        c.close_path()
    return S.draw(w, h, lambda c: S.shade(c, path, colour))


def play_icon(s=54):
    def paint(c):
        S.shade(c, lambda c: S.poly(c, [(s * .22, s * .12), (s * .88, s * .5), (s * .22, s * .88)]),
                "white", line=S.LINE)
    return S.draw(s, s, paint)


def podium_icon(s=56):
    def paint(c):
        for x, y, hh, col in ((0.05, 0.45, 0.5, "sky"), (0.36, 0.22, 0.73, "gold"), (0.67, 0.58, 0.37, "orange")):
            S.shade(c, lambda c: c.rectangle(s * x, s * y, s * 0.28, s * hh - 2), col, flat=True)
        S.fill(c, lambda c: S.star(c, s * 0.5, s * 0.12, s * 0.11, s * 0.05), S.col("gold")[0])
    return S.draw(s, s, paint)


def star_icon(s=34):
    def paint(c):
        S.shade(c, lambda c: S.star(c, s / 2, s * 0.54, s * 0.46, s * 0.2), "gold", line=2)
    return S.draw(s, s, paint)


def crown_icon(w=40, h=34):
    def paint(c):
        pts = [(w * .08, h * .9), (w * .08, h * .3), (w * .3, h * .56), (w * .5, h * .12), (w * .7, h * .56),
               (w * .92, h * .3), (w * .92, h * .9)]
        S.shade(c, lambda c: S.poly(c, pts), "gold", line=2)
        for x in (0.08, 0.5, 0.92):
            S.fill(c, lambda c: S.ellipse(c, w * x, h * (0.12 if x == 0.5 else 0.3), 3, 3), S.col("red")[1])
    return S.draw(w, h, paint)


def book_icon(s=50):
    def paint(c):
        S.shade(c, lambda c: S.rrect(c, s * .12, s * .14, s * .76, s * .72, 5), "brown", flat=True)
        S.shade(c, lambda c: S.rrect(c, s * .2, s * .2, s * .6, s * .6, 3), "cream", flat=True)
        for i in range(3):
            S.stroke(c, lambda c: (c.move_to(s * .3, s * (.36 + i * .12)), c.line_to(s * .7, s * (.36 + i * .12))),
                     width=2.2)
    return S.draw(s, s, paint)


def speaker_icon(s=44, on=True):
    """A loudspeaker with its waves (on), or struck through (off)."""
    def paint(c):
        cone = [(s * .12, s * .36), (s * .3, s * .36), (s * .52, s * .16), (s * .52, s * .84), (s * .3, s * .64),
                (s * .12, s * .64)]
        S.shade(c, lambda c: S.poly(c, cone), "white", line=2.4)
        if on:
            for r in (0.16, 0.3):
                for rgb, width in ((S.OUTLINE, 6.5), ((1, 1, 1), 3)):
                    S.stroke(c, lambda c: c.arc(s * .52, s * .5, s * r, -0.9, 0.9), rgb, width)
        else:
            for rgb, width in ((S.OUTLINE, 8), (S.col("red")[1], 4)):
                S.stroke(c, lambda c: (c.move_to(s * .6, s * .32), c.line_to(s * .9, s * .68)), rgb, width)
                S.stroke(c, lambda c: (c.move_to(s * .9, s * .32), c.line_to(s * .6, s * .68)), rgb, width)
    return S.draw(s, s, paint)


def lock_icon(w=84, h=100):
    def paint(c):
        S.stroke(c, lambda c: (c.arc(w / 2, h * 0.42, w * 0.26, math.pi, 0)), S.OUTLINE, 13)
        S.stroke(c, lambda c: (c.arc(w / 2, h * 0.42, w * 0.26, math.pi, 0)), S.col("grey")[0], 6)
        S.shade(c, lambda c: S.rrect(c, w * .1, h * .42, w * .8, h * .52, 9), "gold")
        S.fill(c, lambda c: S.ellipse(c, w / 2, h * .62, 7, 7), S.OUTLINE)
        S.fill(c, lambda c: c.rectangle(w / 2 - 3, h * .62, 6, 16), S.OUTLINE)
    return S.drop_shadow(S.draw(w, h, paint), 0, 3, 3, 0.35)


def close_icon(d=80, colour="red"):
    def paint(c):
        r = d / 2 - S.LINE - 4
        S.shade(c, lambda c: S.ellipse(c, d / 2, d / 2, r, r), colour)
        k = r * 0.42
        bars = (((-k, -k), (k, k)), ((k, -k), (-k, k)))
        for rgb, width in ((S.OUTLINE, 14), ((1, 1, 1), 7)):
            for a, b in bars:
                S.stroke(c, lambda c: (c.move_to(d / 2 + a[0], d / 2 + a[1]), c.line_to(d / 2 + b[0], d / 2 + b[1])),
                         rgb, width)
    return S.drop_shadow(S.draw(d, d, paint), 0, 3, 3, 0.35)


def arrow_icon(w, h, colour="yellow"):
    """An arrow pointing left (the right-hand one is this frame flipped)."""
    def paint(c):
        S.shade(c, lambda c: S.poly(c, [(w * .08, h / 2), (w * .62, h * .08), (w * .62, h * .3), (w * .92, h * .3),
                                        (w * .92, h * .7), (w * .62, h * .7), (w * .62, h * .92)]), colour)
    return S.drop_shadow(S.draw(w, h, paint), 0, 3, 3, 0.35)


def medal(letter, colour, d=124):
    def paint(c):
        r = d / 2 - S.LINE - 2
        S.shade(c, lambda c: S.star(c, d / 2, d / 2, r, r * 0.86, 16, 0), S.col(colour)[2], flat=True)
        S.shade(c, lambda c: S.ellipse(c, d / 2, d / 2, r * 0.8, r * 0.8), colour)
    img = S.draw(d, d, paint)
    cap = S.caption(letter.upper(), int(d * 0.5), "#ffffff", shadow=False)
    return S.drop_shadow(S.over_center(img, cap, d / 2, d / 2 + 2), 0, 3, 3, 0.3)


def panel(w, h, colour="cream", radius=26, border="brown"):
    def paint(c):
        S.fill(c, lambda c: S.rrect(c, 2, 8, w - 4, h - 10, radius), S.col(border)[2])
        S.shade(c, lambda c: S.rrect(c, 2, 2, w - 4, h - 10, radius), border, flat=True)
        S.shade(c, lambda c: S.rrect(c, 14, 14, w - 28, h - 34, radius * 0.6), colour, flat=True)
    return S.drop_shadow(S.draw(w, h, paint), 0, 5, 5, 0.35)


# ---------------------------------------------------------------- in-game atlas

def _lang_button(a, base, w, h, colour, zh, en, icon=None, **kw):
    a.add(base + "_cn.png", S.button(w, h, colour, zh, icon=icon, **kw))
    a.add(base + "_en.png", S.button(w, h, colour, en, icon=icon, **kw))


def game_hud_frames():
    """Interface frames every game atlas carries instead of this one, as (name, image, trim): the
    hearts sit between the game's own pictures (the prepare screen's figure and ground, the HUD's
    role icon), the score's digits between the world and the HUD and the pause's dim over them, so
    from the game's atlas they draw in the same run. They take that atlas's filtering."""
    return [("blood.png", S.drop_shadow(heart(), 0, 2, 2, 0.3, pad=4), True),
            ("digital_big.png", digit_strip("digital_big"), False),
            ("game_white.png", white_patch(), False)]


def build_ingame(out):
    a = Atlas("ingame")
    # ready prompt: title and a tapping hand. It is shown at the window's centre over every game's
    # figure, which stand from about 120 points below the centre to 65 above it: the title sits above
    # that band and the hand below it, its caption stacked under it, all in the 64 points between
    # the middle column where the figures of six games stand (up to 362 across) and the swing of
    # the cat's first lamp (from 426).
    # It carries both languages, as it is one frame for every player; the canvas is taller than the
    # pictures so the two lines of title fit above the band (it is anchored at its centre).
    img = S.draw(600, 520, lambda c: None)
    img = S.over_center(img, S.caption("READY?", 66, "#ffd84a", stroke_px=7), 300, 86)
    img = S.over_center(img, S.caption("准备好了吗？", 38, "#ffffff", stroke_px=5), 300, 150)
    img = S.over_center(img, _hand(60), 374, 400)
    img = S.over_center(img, S.fit_caption("TAP!", 62, 40, 28, fill_rgb="#ffffff", stroke_px=4), 374, 452)
    img = S.over_center(img, S.fit_caption("点击", 62, 34, 22, fill_rgb="#ffffff", stroke_px=3), 374, 480)
    a.add("ready.png", img)
    # Both languages; empty rows at the bottom keep the pair above the gold plate that rises under it.
    en = S.caption("GAME OVER", 70, "#ff9a3c", stroke_px=8)
    zh = S.caption("游戏结束", 40, "#ffffff", stroke_px=5)
    go = S.draw(en.width, en.height + zh.height + 30, lambda c: None)
    go = S.over_center(go, en, go.width / 2, en.height / 2)
    go = S.over_center(go, zh, go.width / 2, en.height + zh.height / 2 - 6)
    a.add("gameover.png", go)
    # coin plate; the score label is drawn by the code at the centre + 12
    def plate(c):
        S.shade(c, lambda c: S.rrect(c, 4, 6, 252, 70, 35), S.tones((0.2, 0.16, 0.26)), flat=True)
    cp = S.draw(260, 82, plate)
    cp = S.over_center(cp, coin(58), 40, 41)
    cp = S.over_center(cp, S.caption("+", 44, "#ffd84a", shadow=False), 86, 39)
    a.add("coinadd.png", S.drop_shadow(cp, 0, 3, 3, 0.3))
    # score board; labels are placed by the code at x 390 (right edge), y 146 and 64 from the sprite's
    # bottom left, shadow margin included
    bw, bh = 440, 232
    board = panel(bw, bh, "cream", 28, "orange")
    pad = (board.width - bw) // 2
    def slot(c):
        # the medal is placed at (100, 100) from the sprite's bottom left, shadow margin included
        S.fill(c, lambda c: S.ellipse(c, 100, bh + 2 * pad - 100, 66, 66), S.col("tan")[1])
        S.stroke(c, lambda c: S.ellipse(c, 100, bh + 2 * pad - 100, 66, 66), S.col("brown")[1], 3)
    board = S.over(board, S.draw(board.width, board.height, slot))
    # Pictures instead of words, read alike in every language: a star over the score, a crown over
    # the best, each just above its 40-point label and right-aligned with it at x 390; the "new"
    # badge (centred at x 290 beside the crown) stays clear of it.
    for icon, y in ((star_icon(), 185), (crown_icon(), 103)):
        board = S.over(board, icon, 390 - icon.width, board.height - y - icon.height // 2)
    a.add("board.png", board)
    def badge(c):
        S.shade(c, lambda c: S.rrect(c, 3, 3, 94, 34, 12), "red")
    nb = S.draw(100, 40, badge)
    nb = S.over_center(nb, S.caption("NEW", 20, "#ffffff", stroke_px=3, shadow=False), 36, 20)
    nb = S.over_center(nb, S.caption("新", 20, "#ffe27a", stroke_px=3, shadow=False), 76, 20)
    a.add("new.png", nb)
    for letter, colour in (("f", "grey"), ("e", "brown"), ("d", "green"), ("c", "sky"), ("b", "purple"),
                           ("a", "white"), ("s", "gold")):
        a.add(letter + ".png", medal(letter, colour))
    # The main page's pair (rate and rank), the game over's (start and rank) and the prepare
    # screen's (start and change game) share one slim face, so the main page's pair keeps off the
    # bottom edge in the 768 x 1024 band.
    a.add("start.png", S.button(204, 84, "green", icon=play_icon(46)))
    a.add("rank.png", S.button(204, 84, "sky", icon=podium_icon(48)))
    _lang_button(a, "sharescore", 260, 92, "orange", "分享成绩", "Share")
    a.add("role_arrow.png", arrow_icon(74, 96, "yellow"))
    a.add("btnstory.png", S.button(84, 80, "purple", icon=book_icon(46), radius=20))
    # The sound switch: small enough for the main page's strip between the pages' right edge (560)
    # and the window's, and for the prepare screen's top bar.
    a.add("btnsound_on.png", S.button(56, 52, "teal", icon=speaker_icon(40, True), radius=14, shadow=3))
    a.add("btnsound_off.png", S.button(56, 52, "grey", icon=speaker_icon(40, False), radius=14, shadow=3))
    # The prepare screen's best score: the board's crown and the word; the digits follow at its right.
    for lang, word in (("cn", "最高分"), ("en", "BEST")):
        cap = S.caption(word, 24, "#ffd84a", stroke_px=4, shadow=False)
        crown = crown_icon(32, 27)
        tag = S.draw(crown.width + cap.width + 6, max(crown.height, cap.height), lambda c: None)
        tag = S.over_center(tag, crown, crown.width / 2, tag.height / 2)
        tag = S.over_center(tag, cap, crown.width + 6 + cap.width / 2, tag.height / 2)
        a.add("best_%s.png" % lang, tag)
    a.add("coin.png", coin(56))
    _lang_button(a, "changegame", 204, 84, "orange", "换游戏", "Games")
    unlock_icon = lock_icon(56, 66)
    _lang_button(a, "unlockgame", 380, 120, "red", "解锁 5000", "Unlock 5000", icon=unlock_icon)
    a.add("nameunlock.png", name_plate("? ? ?", "dark"))
    a.add("unlock1.png", S.button(250, 92, "blue", "1500", icon=coin(50)))
    a.add("unlock2.png", S.button(250, 92, "purple", "9999", icon=coin(50)))
    # The reward row stands 70 above the window's bottom; in the 768 x 1024 band (scale 0.8) it
    # clears the grass line 34 above it only at this height and a short shadow. The wheel button,
    # 280 under the centre in 640 x 1136, clears the grass line 43 under it the same way.
    _lang_button(a, "ratereward", 190, 64, "pink", "评分+500", "Rate +500", shadow=3)
    _lang_button(a, "sharereward", 190, 64, "sky", "分享+500", "Share +500", shadow=3)
    _lang_button(a, "freecoin", 190, 64, "gold", "免费金币", "Free gold", text_rgb="#ffffff", shadow=3)
    wheel_ic = _wheel_icon(46)
    for suffix, colour in (("", "teal"), ("s", "green"), ("d", "grey")):
        ic = wheel_ic if suffix != "d" else S.greyed(wheel_ic)
        _lang_button(a, "btnwheel" + suffix, 300, 64, colour, "幸运转盘", "Lucky wheel", icon=ic, shadow=3)
    a.add("btnclose.png", close_icon(84))
    # The gold, best and board digits and a white patch the prepare screen's top bar is filled
    # from: drawn from here, they join the buttons' batch instead of breaking it.
    a.add("digital_medium.png", digit_strip("digital_medium"), trim=False)
    a.add("white.png", white_patch(), trim=False)
    a.write(out, "ingame.plist")
    return a


def name_plate(text, colour="navy", w=270, h=66):
    def paint(c):
        S.shade(c, lambda c: S.rrect(c, 3, 3, w - 6, h - 6, h * 0.4), colour, flat=True)
        S.fill(c, lambda c: S.rrect(c, 14, 8, w - 28, h * 0.22, 6), (1, 1, 1), 0.22)
    img = S.draw(w, h, paint)
    img = S.over_center(img, S.fit_caption(text, w - 30, h - 8, int(h * 0.56), shadow=False), w / 2, h / 2)
    return S.drop_shadow(img, 0, 3, 3, 0.3)


def _hand(s=70):
    def paint(c):
        S.shade(c, lambda c: (S.rrect(c, s * .3, s * .05, s * .2, s * .6, s * .1)), "skin", flat=True)
        S.shade(c, lambda c: (S.rrect(c, s * .22, s * .42, s * .56, s * .5, s * .18)), "skin")
        for i in range(3):
            S.stroke(c, lambda c: S.ellipse(c, s * .4, s * .12, s * (.16 + .1 * i), s * (.08 + .05 * i)),
                     (1, 1, 1), 2.5, alpha=0.8 - 0.25 * i)
    return S.draw(s, s, paint)


def _wheel_icon(s):
    def paint(c):
        r = s / 2 - 3
        cols = ["red", "yellow", "sky", "green"]
        for i in range(8):
            a0, a1 = i * math.pi / 4, (i + 1) * math.pi / 4
            S.fill(c, lambda c: (c.move_to(s / 2, s / 2), c.arc(s / 2, s / 2, r, a0, a1), c.close_path()),
                   S.col(cols[i % 4])[1])
        S.stroke(c, lambda c: S.ellipse(c, s / 2, s / 2, r, r))
        S.shade(c, lambda c: S.ellipse(c, s / 2, s / 2, r * 0.22, r * 0.22), "white")
    return S.draw(s, s, paint)


# ---------------------------------------------------------------- digits

DIGIT_CHARS = "./0123456789"
DIGIT_STRIPS = {"digital_big": ((48, 72), 70, "#ffffff"), "digital_medium": ((28, 40), 40, "#ffffff")}


def white_patch():
    """A plain white frame a colour rectangle is filled from, tinted by its vertex colour; 4 x 4 so
    filtering at its middle reads only white."""
    return Image.new("RGBA", (4, 4), (255, 255, 255, 255))


def build_digits(out):
    for name in DIGIT_STRIPS:
        save_texture(digit_strip(name), os.path.join(out, "fonts", name + ".png"))


def digit_strip(name):
    """The strip of cells "." "/" "0" ... "9" a digit label draws from."""
    (cw, ch), size, fill = DIGIT_STRIPS[name]
    strip = S.draw(cw * len(DIGIT_CHARS), ch, lambda c: None)
    stroke = max(3, size // 12)
    # The label advances by whole cells, so the digits fill their cell's height and as much of
    # its width as a slightly widened face allows: numbers read as one word, not spaced out.
    # One scale for every glyph (from "0"), so the point and the slash keep their size and place.
    ref = S.caption("0", size, fill, stroke_px=stroke, shadow=False)
    left, top, right, bottom = ref.getbbox()
    fy = (ch - 4) / (bottom - top)
    fx = min(fy * 1.2, (cw - 3) / (right - left))
    for i, char in enumerate(DIGIT_CHARS):
        cap = S.caption(char, size, fill, stroke_px=stroke, shadow=False)
        cap = cap.crop(cap.getbbox())
        cap = cap.resize((max(1, round(cap.width * fx)), max(1, round(cap.height * fy))), Image.LANCZOS)
        # Every glyph stands on the digits' baseline, two pixels above the cell's foot.
        cell = S.drop_shadow(cap, 0, 1, 1, 0.45, pad=2)
        strip = S.over(strip, cell, i * cw + (cw - cell.width) // 2, ch - cell.height)
    return strip


# ---------------------------------------------------------------- splash

def logo(w=560, h=300, sub=None):
    """The game's title art: a bold word over a sunburst badge."""
    def paint(c):
        cx, cy = w / 2, h * 0.48
        S.fill(c, lambda c: S.star(c, cx, cy, h * 0.5, h * 0.4, 18), S.col("gold")[1], 0.9)
        S.stroke(c, lambda c: S.star(c, cx, cy, h * 0.5, h * 0.4, 18))
        S.shade(c, lambda c: S.rrect(c, w * 0.06, cy - h * 0.2, w * 0.88, h * 0.4, h * 0.18), "red")
    img = S.draw(w, h, paint)
    img = S.over_center(img, S.fit_caption("PELLOMAR", w * 0.84, h * 0.46, 96, fill_rgb="#ffffff",
                                           stroke_px=8), w / 2, h * 0.46)
    if sub:
        img = S.over_center(img, S.fit_caption(sub, w * 0.8, h * 0.2, 40, fill_rgb="#ffe27a", stroke_px=5),
                            w / 2, h * 0.84)
    return S.drop_shadow(img, 0, 6, 6, 0.35)


def icon_art(d, bleed=False):
    """A coin on a sunburst tile. `bleed` fills the whole square and keeps the coin inside the
    middle 80 % circle, as a launcher that masks the icon to its own shape needs."""
    m = 0 if bleed else d * 10 / 256

    def paint(c):
        if bleed:
            S.fill(c, lambda c: c.rectangle(0, 0, d, d), S.col("red")[1])
        else:
            S.shade(c, lambda c: S.rrect(c, m, m, d - 2 * m, d - 2 * m, d * 52 / 256), "red")
        S.fill(c, lambda c: S.star(c, d / 2, d / 2, d * 0.42, d * 0.32, 16), S.col("gold")[0], 0.55)
    img = S.draw(d, d, paint)
    k = d / 256 * (0.78 if bleed else 1)
    img = S.over_center(img, coin(round(150 * k)), d / 2, d / 2 - 6 * k)
    img = S.over_center(img, S.fit_caption("P", 90 * k, 90 * k, round(84 * k), fill_rgb="#ffffff",
                                           stroke_px=max(2, round(7 * k))), d / 2, d / 2 - 6 * k)
    return img


def build_icon(out):
    """The program's icon for the window and the desktop menu."""
    save_png(icon_art(256), os.path.join(out, "icon.png"))


def build_web(out):
    """The page's own files, shown by the browser: its icons in full colour (the install's, a
    maskable one, the tab's and the home screen's) and its loading picture."""
    web = os.path.join(out, "web")
    for name, d, bleed in [("icon-192.png", 192, False), ("icon-512.png", 512, False),
                           ("icon-maskable-512.png", 512, True), ("favicon.png", 32, False),
                           ("apple-touch-icon.png", 180, True)]:
        save_png(icon_art(d, bleed), os.path.join(web, name))
    # The splash as the game shows it, drawn to a tall phone's shape (19.5 : 9), so that a
    # phone's loading screen is the whole picture and other shapes crop only a little of it.
    save_texture(splash_art(1386).convert("RGB").convert("RGBA"), os.path.join(web, "loading.png"))


def splash_art(h=1136):
    """The splash, 640 points wide and h tall, its parts placed by height."""
    w = 640
    rng = random.Random(7)

    def paint(c):
        g = cairo.RadialGradient(w / 2, h * 0.45, 40, w / 2, h * 0.45, h * 0.75)
        g.add_color_stop_rgb(0, *S.col("sky")[0])
        g.add_color_stop_rgb(1, *S.col("blue")[1])
        c.rectangle(0, 0, w, h)
        c.set_source(g)
        c.fill()
        for i in range(24):
            a0 = i * math.pi / 12
            S.fill(c, lambda c: (c.move_to(w / 2, h * 0.45), c.arc(w / 2, h * 0.45, h, a0, a0 + math.pi / 24),
                                 c.close_path()), (1, 1, 1), 0.06)
        for _ in range(40):
            x, y, r = rng.uniform(0, w), rng.uniform(0, h), rng.uniform(3, 9)
            S.fill(c, lambda c: S.star(c, x, y, r, r * 0.45), (1, 1, 1), rng.uniform(0.2, 0.6))
        # rolling hills at the bottom
        S.shade(c, lambda c: (c.move_to(-10, h), c.curve_to(w * .2, h * .78, w * .6, h * .92, w + 10, h * .8),
                              c.line_to(w + 10, h + 10), c.close_path()), "green", flat=True)
        S.shade(c, lambda c: (c.move_to(-10, h * .9), c.curve_to(w * .4, h * .82, w * .7, h * .97, w + 10, h * .9),
                              c.line_to(w + 10, h + 10), c.line_to(-10, h + 10), c.close_path()), "lime", flat=True)
    img = S.draw(w, h, paint)
    img = S.over_center(img, logo(580, 320, "12 mini games · 12 款小游戏"), w / 2, h * 0.42)
    return img


def build_splash(out):
    img = splash_art().convert("RGB").convert("RGBA")
    save_texture(img, os.path.join(out, "Splash.png"))
