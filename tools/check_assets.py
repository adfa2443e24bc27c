#!/usr/bin/python3
"""Checks the shipped assets against what the game names and what the engine reads.

    /usr/bin/python3 tools/check_assets.py [--assets DIR]

Exits 1 listing every problem: a missing file, frame or animation, a malformed plist, a frame
outside its texture, an atlas over 2048 x 2048, a bad string table or a font without a glyph
a shown text needs (the string tables and every literal beyond ASCII in the program's sources)."""

import argparse
import base64
import gzip
import io
import os
import plistlib
import re
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assetgen.texts import source_texts  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KEYS = ["bird", "pant", "ninja", "escape", "egg", "cat", "soap", "baseball", "cloud", "body", "race", "throw"]
BACKGROUNDS = {"bird": ["bird_bg_0", "bird_bg_1", "bird_bg_2"], "pant": ["pant_bg_0", "pant_bg_1", "pant_bg_2"],
               "ninja": ["ninja_bg_0", "ninja_bg_1"]}
GROUNDS = ["bird", "pant", "ninja", "soap", "cloud"]
PLAY = {
    "bird": ["bird_pipe"], "pant": ["pant_pipe"], "ninja": ["ninja_obstacle"], "egg": ["egg_pipe", "egg_die"],
    "escape": ["escape_star", "escape_obs", "escape_obs_white", "escape_outer", "escape_inner"],
    "body": ["body_block"],
    "cat": ["cat_box", "cat_lighton", "cat_lightoff", "cat_lightshadow", "cat_role_electric_0", "cat_role_electric_1"]
    + ["cat_role%d_jump" % r for r in (1, 2, 3)],
    "baseball": ["baseball_ball", "baseball_bomb", "baseball_miss", "effect_bomb"]
    + ["baseball_role%d_explo" % r for r in (1, 2, 3)],
    "cloud": ["cloud_cloud", "cloud_arrow"],
    "soap": ["soap_bubble"] + ["soap_role%d_hit" % r for r in (1, 2, 3)],
    "throw": ["throw_bg1", "throw_pipe", "throw_pipecover", "throw_busket", "throw_ship", "throw_miss"],
    "race": ["race_car"],
}
LANG = lambda *bases: [b + s for b in bases for s in ("_cn", "_en")]
INGAME = ["ready", "gameover", "coinadd", "board", "new", "f", "e", "d", "c", "b", "a", "s", "start",
          "rank", "role_arrow", "btnstory", "coin", "nameunlock", "unlock1", "unlock2", "btnclose",
          "digital_medium", "white"] + \
    LANG("sharescore", "changegame", "unlockgame", "ratereward", "sharereward", "freecoin", "btnwheel",
         "btnwheels", "btnwheeld")
INTRO = ["intro_start", "arrow", "game_more", "lockgame", "rate", "main_watermark", "main_white"] + LANG("intrologo", "gameselect") \
    + ["game_%d" % n for n in range(1, 13)]
# Frames a label or a colour rectangle draws from by their pixels, not as a sprite: the digit strips
# (cells from '.' to '9') and the white patches colour rectangles are filled from.
STRIP_CELLS = {"digital_big.png": (48, 72), "digital_medium.png": (28, 40)}
WHITE_FRAMES = {"white.png", "main_white.png", "game_white.png"}
OVERLAYS = {
    "store.plist": LANG("storefreecoin1", "watchvideo"),
    "wheel.plist": ["wheelborder", "wheel", "wheelarrow", "wheelclose"] + LANG("wheelspin"),
    "promote.plist": LANG("promote_vobi", "promote_kranto", "promote_pellagrin") + ["promoteclose"],
}
SOUNDS = ["sfx_through", "sfx_die", "sfx_hit", "sfx_point", "sfx_swooshing", "sfx_wing", "sfx_swing", "sfx_grass",
          "sfx_bunt", "sfx_crack", "sfx_explo", "sfx_electric", "sfx_turn", "sfx_launch", "wheel", "fireworks"]
STRING_KEYS = ["Common_Cancel", "Common_Congras", "Common_No", "Common_OK", "Common_RewardOver", "Common_Yes",
               "Store_NotEnoughMoney", "Store_NotEnoughMoneyNotReward", "System_Exit", "System_ExitContent",
               "System_GooglePlayNeed", "System_GooglePlayNeedContent", "Store_NoOffers", "Store_NoOffersTitle",
               "System_SaveFailed", "System_SaveFailedContent"]
PARTICLE_KEYS = ["maxParticles", "duration", "emitterType", "angle", "angleVariance", "speed", "speedVariance",
                 "gravityx", "gravityy", "particleLifespan", "particleLifespanVariance", "startParticleSize",
                 "finishParticleSize", "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
                 "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha", "sourcePositionx",
                 "sourcePositiony", "blendFuncSource", "blendFuncDestination", "textureFileName"]


def game_frames(n):
    key = KEYS[n - 1]
    names = [b for b in BACKGROUNDS.get(key, [key + "_bg"])]
    names += [key + "_ground"] if key in GROUNDS else []
    names += PLAY.get(key, [])
    names += ["%d_cn" % n, "%d_en" % n]
    names += ["blood", "digital_big", "game_white"]
    for r in (1, 2, 3):
        names += ["%s_role%d_0" % (key, r), "%s_role%d_shadow_0" % (key, r), "%s_role%d_icon" % (key, r),
                  "%s_role%d_cn" % (key, r), "%s_role%d_en" % (key, r)]
    return [x + ".png" for x in names]


def game_anims(n):
    key = KEYS[n - 1]
    names = []
    for r in (1, 2, 3):
        names += ["%s%d" % (key, r), "%s%dshadow" % (key, r)]
        if key == "cloud":
            names.append("cloud%djump" % r)
    return names


def rect(s):
    v = [float(x) for x in re.findall(r"-?\d+(?:\.\d+)?", s)]
    return v


class Checker:
    def __init__(self, root, source_root=ROOT):
        self.root = root
        self.source_root = source_root
        self.errors = []
        self.frames_by_atlas = {}

    def err(self, msg):
        self.errors.append(msg)

    def path(self, rel):
        return os.path.join(self.root, rel)

    def load_plist(self, rel):
        try:
            with open(self.path(rel), "rb") as f:
                return plistlib.load(f)
        except (OSError, plistlib.InvalidFileException, ValueError) as e:
            self.err("%s: cannot read (%s)" % (rel, e))
            return None

    def atlas(self, rel, required):
        d = self.load_plist(rel)
        if d is None:
            return set()
        meta = d.get("metadata", {})
        if meta.get("format") not in (2, 3):
            self.err("%s: metadata format %r is not 2 or 3" % (rel, meta.get("format")))
        tex_name = meta.get("realTextureFileName") or meta.get("textureFileName")
        tex_path = os.path.join(os.path.dirname(self.path(rel)), tex_name or "")
        try:
            tw, th = Image.open(tex_path).size
        except OSError:
            self.err("%s: texture %r missing" % (rel, tex_name))
            return set()
        if [tw, th] != [int(v) for v in rect(meta.get("size", "{0,0}"))]:
            self.err("%s: metadata size %s is not the texture's %dx%d" % (rel, meta.get("size"), tw, th))
        if tw > 2048 or th > 2048:
            self.err("%s: texture %dx%d is over 2048 x 2048" % (rel, tw, th))
        frames = d.get("frames", {})
        for name, fr in frames.items():
            try:
                x, y, w, h = rect(fr["frame"])
                ox, oy = rect(fr["offset"])
                sx, sy, sw, sh = rect(fr["sourceColorRect"])
                W, H = rect(fr["sourceSize"])
                rot = fr["rotated"]
            except (KeyError, ValueError):
                self.err("%s: frame %s lacks a format-2 key" % (rel, name))
                continue
            pw, ph = (h, w) if rot else (w, h)
            if x < 0 or y < 0 or x + pw > tw or y + ph > th:
                self.err("%s: frame %s lies outside the texture" % (rel, name))
            if (sw, sh) != (w, h) or sx < 0 or sy < 0 or sx + sw > W or sy + sh > H:
                self.err("%s: frame %s has an inconsistent source rect" % (rel, name))
            if (ox, oy) != (sx + sw / 2 - W / 2, H / 2 - (sy + sh / 2)):
                self.err("%s: frame %s offset %s does not match its source rect" % (rel, name, fr["offset"]))
            whole = not rot and (w, h) == (W, H)
            cell = STRIP_CELLS.get(name)
            if cell and (not whole or h != cell[1] or w < 12 * cell[0] or w % cell[0]):
                self.err("%s: frame %s is not a whole, unturned strip of %dx%d cells" % (rel, name, cell[0], cell[1]))
            if name in WHITE_FRAMES:
                px = Image.open(tex_path).convert("RGBA").crop((int(x), int(y), int(x + pw), int(y + ph)))
                if not whole or w < 3 or h < 3 or px.getextrema() != ((255, 255),) * 4:
                    self.err("%s: frame %s is not a whole, opaque white patch" % (rel, name))
        for name in required:
            if name not in frames:
                self.err("%s: frame %s missing" % (rel, name))
        self.frames_by_atlas[rel] = set(frames)
        return set(frames)

    def animations(self, rel, required):
        d = self.load_plist(rel)
        if d is None:
            return
        props = d.get("properties", {})
        if props.get("format") != 2:
            self.err("%s: properties format is not 2" % rel)
        known = set()
        for sheet in props.get("spritesheets", []):
            if sheet not in self.frames_by_atlas:
                self.atlas(sheet, [])
            known |= self.frames_by_atlas.get(sheet, set())
        anims = d.get("animations", {})
        for name, a in anims.items():
            if not isinstance(a.get("delayPerUnit"), float) or a["delayPerUnit"] <= 0:
                self.err("%s: animation %s has no positive delayPerUnit" % (rel, name))
            if not a.get("frames"):
                self.err("%s: animation %s has no frames" % (rel, name))
            for f in a.get("frames", []):
                if f.get("spriteframe") not in known:
                    self.err("%s: animation %s names frame %s that no spritesheet has" % (rel, name, f.get("spriteframe")))
        for name in required:
            if name not in anims:
                self.err("%s: animation %s missing" % (rel, name))

    def particle(self, rel):
        d = self.load_plist(rel)
        if d is None:
            return
        for k in PARTICLE_KEYS:
            if k not in d:
                self.err("%s: key %s missing" % (rel, k))
        if d.get("emitterType") != 0:
            self.err("%s: not gravity mode" % rel)
        if d.get("textureImageData"):
            try:
                Image.open(io.BytesIO(gzip.decompress(base64.b64decode(d["textureImageData"])))).load()
            except (OSError, ValueError) as e:
                self.err("%s: embedded texture does not decode (%s)" % (rel, e))
        if not os.path.exists(os.path.join(os.path.dirname(self.path(rel)), d.get("textureFileName", ""))):
            self.err("%s: texture file %s missing" % (rel, d.get("textureFileName")))

    def digits(self, rel, cell):
        try:
            w, h = Image.open(self.path(rel)).size
        except OSError:
            self.err("%s missing" % rel)
            return
        # '.', '/', '0' .. '9': the digits are cells 2 to 11
        if h != cell[1] or w < 12 * cell[0] or w % cell[0]:
            self.err("%s: %dx%d is not a strip of %dx%d cells from '.' to '9'" % (rel, w, h, cell[0], cell[1]))

    def strings(self, rel):
        try:
            data = open(self.path(rel), "rb").read()
        except OSError:
            self.err("%s missing" % rel)
            return {}
        text = data.decode("utf-8", errors="strict")
        if not text.endswith("\n") or "\r" in text:
            self.err("%s: every line must end with a single line feed" % rel)
        table = {}
        for line in text.split("\n")[:-1]:
            if len(line.encode("utf-8")) > 510:
                self.err("%s: line %r is longer than the reader's 511-byte pieces" % (rel, line[:20]))
            if "=" in line:
                k, v = line.split("=", 1)
                table[k.strip(" ")] = v
        for k in STRING_KEYS:
            if not table.get(k):
                self.err("%s: key %s missing or empty" % (rel, k))
        fmt = table.get("Common_RewardOver", "")
        if len(re.findall(r"%[-+ 0#]*\d*[di]", fmt)) != 1 or fmt.count("%") != 1:
            self.err("%s: Common_RewardOver must hold exactly one integer conversion" % rel)
        return table

    def font(self, rel, texts):
        try:
            missing = missing_glyphs(self.path(rel), texts)
        except ImportError:
            print("note: fontTools not installed, font coverage not checked")
            return
        except Exception as e:  # fontTools raises many kinds on a damaged file
            self.err("%s: not a font (%s)" % (rel, e))
            return
        if missing:
            self.err("%s: no glyph for %r" % (rel, missing))
        lic = self.path("fonts/FZCuYuan-M03S.LICENSE.txt")
        if not os.path.exists(lic):
            self.err("the font's licence file is missing")

    def run(self):
        self.atlas("ingame.plist", [n + ".png" for n in INGAME])
        both = {n + ".png" for n in INTRO}
        got = self.atlas("intro1.plist", []) | self.atlas("intro2.plist", [])
        for n in sorted(both - got):
            self.err("intro1/intro2: frame %s missing" % n)
        for n in range(1, 13):
            self.atlas("game/%d.plist" % n, game_frames(n))
            self.animations("game/%d_anim.plist" % n, game_anims(n))
        for rel, names in OVERLAYS.items():
            self.atlas(rel, [n + ".png" for n in names])
        for rel in ("particleFireworks.plist", "particle_bomb.plist"):
            self.particle(rel)
        self.digits("fonts/digital_big.png", (48, 72))
        self.digits("fonts/digital_medium.png", (28, 40))
        if not os.path.exists(self.path("Splash.png")):
            self.err("Splash.png missing")
        texts = []
        for rel in ("strings", "strings_en"):
            texts += list(self.strings(rel).values())
        # the program's own literals are shown too (alerts the platform builds itself)
        texts += [t for _, t in source_texts(self.source_root)]
        self.font("fonts/FZCuYuan-M03S.ttf", texts)
        for s in SOUNDS:
            try:
                head = open(self.path(s + ".mp3"), "rb").read(3)
            except OSError:
                self.err("%s.mp3 missing" % s)
                continue
            if head != b"ID3" and not (head[0] == 0xFF and head[1] & 0xE0 == 0xE0):
                self.err("%s.mp3 is not an mp3 stream" % s)
        total = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(self.root) for f in fs)
        if total > 40 * 1024 * 1024:
            self.err("assets/ holds %.1f MB, over 40 MB" % (total / 1048576))
        return self.errors


def missing_glyphs(font_path, texts):
    """The characters of `texts` (and of printable ASCII) that the TrueType font at `font_path`
    cannot draw, sorted, as one string. Raises on a file that is not a TrueType font."""
    from fontTools.ttLib import TTFont
    f = TTFont(font_path)
    if "glyf" not in f:
        raise ValueError("not TrueType outlines")
    cmap = f.getBestCmap()
    chars = {c for t in texts for c in t if c not in "\n\r\t"} | {chr(c) for c in range(0x20, 0x7F)}
    return "".join(sorted(c for c in chars if ord(c) not in cmap))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--assets", default=os.path.join(ROOT, "build", "dev", "assets"))
    ap.add_argument("--sources", default=ROOT, help="the source tree whose shown texts the font must draw")
    args = ap.parse_args()
    errors = Checker(args.assets, args.sources).run()
    for e in errors:
        print("error:", e)
    if errors:
        sys.exit(1)
    print("assets ok")


if __name__ == "__main__":
    main()
