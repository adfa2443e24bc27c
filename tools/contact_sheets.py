#!/usr/bin/python3
"""Draws one contact sheet per atlas (every frame, untrimmed, with its name) into docs/contact-sheets/.

    /usr/bin/python3 tools/contact_sheets.py [--assets DIR] [--out DIR] [atlas.plist ...]"""

import argparse
import glob
import os
import plistlib
import re
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LABEL_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"


def nums(s):
    return [int(float(v)) for v in re.findall(r"-?\d+(?:\.\d+)?", s)]


def frame_images(plist_path, turned=None):
    """Every frame of an atlas rebuilt at its source size, from the plist alone; the names of frames
    stored turned go into `turned`."""
    with open(plist_path, "rb") as f:
        d = plistlib.load(f)
    tex = Image.open(os.path.join(os.path.dirname(plist_path), d["metadata"]["textureFileName"])).convert("RGBA")
    out = {}
    for name, fr in d["frames"].items():
        x, y, w, h = nums(fr["frame"])
        sx, sy, _, _ = nums(fr["sourceColorRect"])
        W, H = nums(fr["sourceSize"])
        piece = tex.crop((x, y, x + (h if fr["rotated"] else w), y + (w if fr["rotated"] else h)))
        if fr["rotated"]:
            piece = piece.transpose(Image.ROTATE_90)
            if turned is not None:
                turned.add(name)
        img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
        img.paste(piece, (sx, sy))
        out[name] = img
    return out


def checker(w, h, s=12):
    img = Image.new("RGBA", (w, h), (200, 200, 205, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, s):
        for x in range((y // s) % 2 * s, w, 2 * s):
            d.rectangle((x, y, x + s - 1, y + s - 1), fill=(232, 232, 236, 255))
    return img


def sheet(title, frames, cell=220, cols=6, turned=()):
    font = ImageFont.truetype(LABEL_FONT, 13)
    big = ImageFont.truetype(LABEL_FONT, 22)
    names = sorted(frames)
    rows = (len(names) + cols - 1) // cols
    img = Image.new("RGBA", (cols * cell, 40 + rows * (cell + 34)), (250, 250, 250, 255))
    d = ImageDraw.Draw(img)
    d.text((10, 6), title, font=big, fill=(30, 30, 30, 255))
    for i, name in enumerate(names):
        fr = frames[name]
        x, y = (i % cols) * cell, 40 + (i // cols) * (cell + 34)
        bg = checker(cell - 10, cell - 10)
        k = min(1.0, (cell - 14) / fr.width, (cell - 14) / fr.height)
        th = fr.resize((max(1, int(fr.width * k)), max(1, int(fr.height * k))), Image.LANCZOS)
        bg.alpha_composite(th, ((bg.width - th.width) // 2, (bg.height - th.height) // 2))
        img.paste(bg, (x + 5, y))
        d.text((x + 6, y + cell - 8), name, font=font, fill=(20, 20, 20, 255))
        size = "%dx%d" % fr.size + (", stored turned" if name in turned else "")
        d.text((x + 6, y + cell + 8), size, font=font, fill=(110, 110, 110, 255))
    return img.convert("RGB")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--assets", default=os.path.join(ROOT, "build", "dev", "assets"))
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "sheets", "contact-sheets"))
    ap.add_argument("plists", nargs="*")
    args = ap.parse_args()
    plists = args.plists or sorted(p for p in glob.glob(os.path.join(args.assets, "**", "*.plist"), recursive=True)
                                   if "_anim" not in p and "particle" not in os.path.basename(p))
    os.makedirs(args.out, exist_ok=True)
    if not args.plists:
        # the pictures shipped as plain files
        loose = {}
        for rel in ("Splash.png", "fonts/digital_big.png", "fonts/digital_medium.png", "particleFireworks.png",
                    "particle_bomb.png"):
            path = os.path.join(args.assets, rel)
            if os.path.exists(path):
                loose[rel] = Image.open(path).convert("RGBA")
        sheet("plain picture files", loose, cell=300, cols=5).save(os.path.join(args.out, "files.png"), optimize=True)
    for p in plists:
        rel = os.path.relpath(p, args.assets)
        name = rel.replace("/", "_").replace(".plist", "")
        turned = set()
        try:
            frames = frame_images(p, turned)
        except (KeyError, OSError) as e:
            sys.exit("contact sheet: cannot read %s: %s" % (p, e))
        sheet(rel, frames, turned=turned).save(os.path.join(args.out, name + ".png"), optimize=True)
        print("wrote", os.path.join(os.path.relpath(args.out, ROOT), name + ".png"))


if __name__ == "__main__":
    main()
