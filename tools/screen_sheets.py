#!/usr/bin/python3
"""Plays short headless runs and keeps their pictures as one sheet per screen, every band in both
languages, in docs/screens/.

    /usr/bin/python3 tools/screen_sheets.py [--game PROGRAM] [--out DIR] [screen ...]

PROGRAM defaults to build/dev/platform/pellomar. Touches are in design points, the origin at the
bottom left."""

import argparse
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LABEL_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
BANDS = [(640, 1136), (640, 960), (768, 1024)]
LANGS = ["en", "zh"]
# name -> (start, script lines with SHOT where the picture is taken, frames); {w} and {h} are the
# band's size. The offer-wall alert is the window's own dialog, alike in every band: one band.
SCREENS = {
    "ready": ("game:0", ["20 SHOT"], 21),
    "gameover": ("game:0", ["40 tap {cx} 300", "400 SHOT"], 401),
    "offerwall": ("prepare:0", ["10 tap 530 70", "41 tap 320 538", "50 SHOT"], 51),
}

ONE_BAND = {"offerwall"}


def shoot(game, start, lines, frames, size, lang, work):
    shot = os.path.join(work, "shot.png")
    script = os.path.join(work, "script.txt")
    with open(script, "w") as f:
        w, h = size
        at = dict(w=w, h=h, cx=w // 2)
        f.write("\n".join(l.replace("SHOT", "shot " + shot).format(**at) for l in lines) + "\n")
    data = tempfile.mkdtemp(dir=work)
    cmd = [game, "--headless", "--start", start, "--lang", lang, "--size", "%dx%d" % size, "--data-dir", data,
           "--script", script, "--frames", str(frames), "--mute"]
    r = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0 or not os.path.exists(shot):
        raise SystemExit("screen_sheets: %s failed (%d): %s" % (" ".join(cmd), r.returncode, r.stderr[-400:]))
    img = Image.open(shot).convert("RGB")
    os.remove(shot)
    return img


def sheet(pictures):
    scale = 0.4
    font = ImageFont.truetype(LABEL_FONT, 18)
    cells = [[p.resize((int(p.width * scale), int(p.height * scale))) for p in row] for row in pictures]
    cw = max(c.width for row in cells for c in row) + 12
    ch = max(c.height for row in cells for c in row) + 34
    out = Image.new("RGB", (cw * len(cells[0]), ch * len(cells)), (40, 40, 48))
    d = ImageDraw.Draw(out)
    for j, row in enumerate(cells):
        for i, c in enumerate(row):
            out.paste(c, (i * cw + 6, j * ch + 28))
            d.text((i * cw + 6, j * ch + 4), "%dx%d %s" % (BANDS[i] + (LANGS[j],)), font=font, fill=(230, 230, 230))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "dev", "platform", "pellomar"))
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "screens"))
    ap.add_argument("screens", nargs="*", metavar="screen")
    args = ap.parse_args()
    unknown = [s for s in args.screens if s not in SCREENS]
    if unknown:
        ap.error("unknown screen %s (choose from %s)" % (", ".join(unknown), " ".join(SCREENS)))
    if not os.access(args.game, os.X_OK):
        ap.error("%s is not a program: build the game first" % args.game)
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for name in args.screens or SCREENS:
            start, lines, frames = SCREENS[name]
            bands = BANDS[:1] if name in ONE_BAND else BANDS
            rows = [[shoot(args.game, start, lines, frames, size, lang, work) for size in bands] for lang in LANGS]
            dest = os.path.join(args.out, name + ".png")
            sheet(rows).save(dest, optimize=True)
            print(dest)


if __name__ == "__main__":
    main()
