"""The twelve game atlases "game/N.plist" and their animations "game/N_anim.plist"."""

import importlib

from .. import style as S
from .. import creature as C
from ..atlas import Atlas, Animations
from ..scenery import BG_W, BG_H

# catalogue order: N = index + 1
KEYS = ["bird", "pant", "ninja", "escape", "egg", "cat", "soap", "baseball", "cloud", "body", "race", "throw"]

# shown on the carousel pages, the story pictures and the contact sheets
TITLES = {
    "bird": ("飞翔小鸟", "Chirp Glide"), "pant": ("喷气裤", "Jet Pants"), "ninja": ("忍者快跑", "Ninja Dash"),
    "escape": ("方块逃脱", "Square Escape"), "egg": ("蛋蛋穿越", "Egg Slide"), "cat": ("灯绳猫", "Lamp Cat"),
    "soap": ("泡泡浴", "Bubble Bath"), "baseball": ("全垒打", "Home Run"), "cloud": ("云朵跳跳", "Cloud Hop"),
    "body": ("方块小路", "Tile Trail"), "race": ("双道赛车", "Lane Racer"), "throw": ("空投篮子", "Basket Drop"),
}


# The death shake moves the game layer 8 points right and 8 down. Every full-screen picture carries
# 4 more columns (8 points at scale 2) left and right: pictures that scroll sideways tile with
# themselves, so theirs are the far side's columns and pieces w - 1 apart still join; the others
# repeat their edge columns. Pictures shown once at the window's centre also carry 4 more rows
# above and below, the edge rows repeated. Pictures stacked h - 1 apart to scroll upwards are
# covered by the next piece and keep their exact height (taller pieces would overlap at the seam).
SHAKE_ROWS = 4
VERTICAL_WRAPS = {"body_bg.png", "cloud_bg.png", "egg_bg.png", "race_bg.png"}
SIDEWAYS_WRAPS = {"bird_bg_0.png", "bird_bg_1.png", "bird_bg_2.png", "pant_bg_0.png", "pant_bg_1.png",
                  "pant_bg_2.png", "ninja_bg_0.png", "ninja_bg_1.png", "cat_bg.png"}


def reach_past_edges(img, rows):
    from PIL import Image
    out = Image.new(img.mode, (img.width, img.height + 2 * rows))
    out.paste(img, (0, rows))
    top = img.crop((0, 0, img.width, 1))
    bottom = img.crop((0, img.height - 1, img.width, img.height))
    for r in range(rows):
        out.paste(top, (0, r))
        out.paste(bottom, (0, rows + img.height + r))
    return out


def reach_past_sides(img, cols, wrap):
    from PIL import Image
    w = img.width
    out = Image.new(img.mode, (w + 2 * cols, img.height))
    out.paste(img, (cols, 0))
    if wrap:
        out.paste(img.crop((w - cols, 0, w, img.height)), (0, 0))
        out.paste(img.crop((0, 0, cols, img.height)), (cols + w, 0))
    else:
        left = img.crop((0, 0, 1, img.height))
        right = img.crop((w - 1, 0, w, img.height))
        for i in range(cols):
            out.paste(left, (i, 0))
            out.paste(right, (cols + w + i, 0))
    return out


class Game:
    """What one game module fills: its atlas, its animations and the pieces every game has."""

    def __init__(self, key):
        self.key = key
        self.n = KEYS.index(key) + 1
        self.atlas = Atlas("game/%d" % self.n)
        self.anims = Animations(["game/%d.plist" % self.n])
        self.cover = None        # picture of the game's world for its carousel page and story
        self.hero = None         # a large still of role 1 for the carousel page

    def add(self, name, img, trim=True):
        return self.atlas.add(name, img, trim)

    def bg(self, name, img):
        if img.size != (BG_W, BG_H):
            raise SystemExit("%s: %s must be %dx%d" % (self.key, name, BG_W, BG_H))
        if self.cover is None:
            self.cover = img
        if name not in VERTICAL_WRAPS:
            img = reach_past_edges(img, SHAKE_ROWS)
        img = reach_past_sides(img, SHAKE_ROWS, name in SIDEWAYS_WRAPS)
        return self.add(name, img, trim=False)

    def role(self, r, frames, delay, names, shadow=True, anim=None, icon_from=None):
        """Role r (1..3): frames "%s_role%d_i.png", the looping animation "%s%d", its shadow twin,
        the HUD icon and the name plates."""
        key = self.key
        anim = anim or "%s%d" % (key, r)
        fnames = []
        for i, img in enumerate(frames):
            fnames.append(self.add("%s_role%d_%d.png" % (key, r, i), img))
        self.anims.add(anim, fnames, delay)
        if shadow:
            snames = [self.add("%s_role%d_shadow_%d.png" % (key, r, i), S.silhouette(img))
                      for i, img in enumerate(frames)]
            self.anims.add("%s%dshadow" % (key, r), snames, delay)
        self.add("%s_role%d_icon.png" % (key, r), C.icon(icon_from or frames[0]))
        from ..ui import name_plate
        colour = ("teal", "blue", "purple")[r - 1]
        self.add("%s_role%d_cn.png" % (key, r), name_plate(names[0], colour))
        self.add("%s_role%d_en.png" % (key, r), name_plate(names[1], colour))
        if r == 1:
            self.hero = frames[0]

    def story(self, zh, en):
        from .story import story_picture
        for lang, lines in (("cn", zh), ("en", en)):
            title = TITLES[self.key][0 if lang == "cn" else 1]
            self.add("%d_%s.png" % (self.n, lang), story_picture(self.cover, self.hero, title, lines), trim=False)

    def write(self, out):
        from ..ui import game_hud_frames
        for name, img, trim in game_hud_frames():
            self.add(name, img, trim)
        self.atlas.write(out, "game/%d.plist" % self.n)
        self.anims.write(out, "game/%d_anim.plist" % self.n)


BUILT = {}


def build_all(out, only=None):
    for i, key in enumerate(KEYS):
        if only and (i + 1) not in only:
            continue
        mod = importlib.import_module(".%s" % key, __name__)
        g = Game(key)
        mod.build(g)
        g.write(out)
        BUILT[key] = g
