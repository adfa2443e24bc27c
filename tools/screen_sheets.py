#!/usr/bin/python3
"""Plays short headless runs and keeps their pictures as sheets in build/sheets/screens/: every screen in
the three bands and both languages, and for each game its ready prompt, a play frame and its board.

    /usr/bin/python3 tools/screen_sheets.py [--game PROGRAM] [--out DIR] [--jobs N] [sheet ...]

PROGRAM defaults to build/dev/platform/pellomar. Touches are in design points, the origin at the
bottom left; they follow each band's layout numbers. Runs that need the network time ask a local
server whose clock stands still, so every run sees the same wheel."""

import argparse
import concurrent.futures
import email.utils
import http.server
import os
import subprocess
import sys
import tempfile
import threading

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
from assetgen.games import KEYS  # noqa: E402

LABEL_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
LANGS = ["en", "zh"]
OK = {"en": "OK", "zh": "确定"}  # the alerts' button, as the string tables word it
# (frame size, band letter, visible origin y and height in design points)
BANDS = [((640, 1136), "C", 0.0, 1136.0), ((640, 960), "B", 88.0, 960.0), ((768, 1024), "A", 141.333, 853.333)]
CLOCK = 1798070400  # 2026-12-24 00:00:00 UTC, for ever
SCALE = 0.3         # of a frame pixel, in a sheet
QUALITY = 80


def places(band, oy, vh):
    """Where the buttons the scripts press stand in this band (the screens' layout numbers)."""
    menu_y = 568 + {"A": 190, "B": 240, "C": 310}[band]
    role_scale = {"A": 0.8, "B": 0.9, "C": 1.0}[band]
    return dict(cx=320, reward=oy + 70, coins=530, share=320, wheel=568 - {"A": 230, "B": 240, "C": 280}[band],
                story_x=570, bar=oy + vh - 45, arrow=520, menu=menu_y, buy=menu_y - 240 * role_scale)


# name -> (start, script lines, network time); SHOT marks the picture. Screens of the prepare screen
# open game 0's.
SCREENS = {
    "intro": ("", ["199 SHOT"], False),
    "carousel": ("", ["200 tap 320 400", "330 SHOT"], False),
    "prepare": ("prepare:0", ["40 SHOT"], True),
    "wheel": ("prepare:0", ["20 tap {cx} {wheel}", "60 SHOT"], True),
    "wheel_prize": ("prepare:0", ["20 tap {cx} {wheel}", "60 tap 320 568", "1100 SHOT"], True),
    "prepare_countdown": ("prepare:0", ["20 tap {cx} {wheel}", "60 tap 320 568", "1100 answer {ok}",
                                        "1110 tap 520 888", "1170 SHOT"], True),
    "store": ("prepare:0", ["20 tap {coins} {reward}", "60 SHOT"], True),
    "offerwall": ("prepare:0", ["20 tap {coins} {reward}", "51 tap 320 538", "60 SHOT"], True),
    "story": ("prepare:0", ["20 tap {story_x} {bar}", "60 SHOT"], True),
    "promotion": ("promote:1", ["60 SHOT"], False),
    "not_enough_gold": ("prepare:0", ["20 tap {arrow} {menu}", "40 tap {cx} {buy}", "70 SHOT"], True),
    "share_pays": ("prepare:0", ["20 tap {share} {reward}", "100 SHOT"], True),
}
# Each game: its ready prompt, a frame of play after the first touch (touches every 40 frames keep
# the flappers up) and its board once the run is over.
GAME_SHOTS = ["ready", "play", "board"]


def game_script(key):
    taps = "".join("%d tap 320 500\n" % f for f in range(30, 1400, 40))
    if key == "pant":
        taps = "30 down 320 500\n44 up 320 500\n"
    return "20 SHOT0\n" + taps + "70 SHOT1\n2000 SHOT2\n"


class Clock(http.server.BaseHTTPRequestHandler):
    """Answers every request with the same Date."""

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()

    do_HEAD = do_GET

    def date_time_string(self, timestamp=None):
        return email.utils.formatdate(CLOCK, usegmt=True)

    def log_message(self, *args):
        pass


def start_clock():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Clock)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]


def run(game, start, script, frames, size, lang, time_url, shots):
    """Runs one headless game; returns the pictures the script's SHOTn lines (or SHOT) took."""
    with tempfile.TemporaryDirectory() as work:
        paths = [os.path.join(work, "shot%d.png" % i) for i in range(shots)]
        text = script
        for i, p in enumerate(paths):
            text = text.replace("SHOT%d" % i, "shot " + p)
        text = text.replace("SHOT", "shot " + paths[0])
        with open(os.path.join(work, "script.txt"), "w") as f:
            f.write(text)
        cmd = [game, "--headless", "--lang", lang, "--size", "%dx%d" % size, "--data-dir",
               os.path.join(work, "data"), "--script", os.path.join(work, "script.txt"), "--frames",
               str(frames), "--mute"]
        if start:
            cmd += ["--start", start]
        if time_url:
            cmd += ["--time-url", time_url]
        r = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        missing = [p for p in paths if not os.path.exists(p)]
        if r.returncode != 0 or missing:
            raise SystemExit("screen_sheets: %s failed (%d): %s" % (" ".join(cmd), r.returncode, r.stderr[-400:]))
        return [Image.open(p).convert("RGB") for p in paths]


def last_frame(script):
    return max(int(line.split()[0]) for line in script.splitlines() if line.strip()) + 1


def sheet(cells, labels):
    """cells[row][col] pictures under labels[row][col]."""
    font = ImageFont.truetype(LABEL_FONT, 15)
    small = [[p.resize((round(p.width * SCALE), round(p.height * SCALE)), Image.LANCZOS) for p in row]
             for row in cells]
    cw = max(c.width for row in small for c in row) + 8
    ch = max(c.height for row in small for c in row) + 26
    out = Image.new("RGB", (cw * len(small[0]), ch * len(small)), (40, 40, 48))
    d = ImageDraw.Draw(out)
    for j, row in enumerate(small):
        for i, c in enumerate(row):
            out.paste(c, (i * cw + 4, j * ch + 22))
            d.text((i * cw + 4, j * ch + 3), labels[j][i], font=font, fill=(230, 230, 230))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "dev", "platform", "pellomar"))
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "sheets", "screens"))
    ap.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    ap.add_argument("sheets", nargs="*", metavar="sheet")
    args = ap.parse_args()
    names = list(SCREENS) + ["game_" + k for k in KEYS]
    unknown = [s for s in args.sheets if s not in names]
    if unknown:
        ap.error("unknown sheet %s (choose from %s)" % (", ".join(unknown), " ".join(names)))
    if not os.access(args.game, os.X_OK):
        ap.error("%s is not a program: build the game first" % args.game)
    if args.jobs < 1:
        ap.error("--jobs must be at least 1")
    os.makedirs(args.out, exist_ok=True)
    server, time_url = start_clock()
    try:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for name in args.sheets or names:
                jobs, labels = [], []
                for lang in LANGS:
                    row_jobs, row_labels = [], []
                    for size, band, oy, vh in BANDS:
                        at = dict(places(band, oy, vh), ok=OK[lang])
                        tag = "%dx%d %s" % (size + (lang,))
                        if name in SCREENS:
                            start, lines, net = SCREENS[name]
                            script = "\n".join(lines).format(**at) + "\n"
                            row_jobs.append(pool.submit(run, args.game, start, script, last_frame(script), size,
                                                        lang, time_url if net else None, 1))
                            row_labels.append(tag)
                        else:
                            key = name[len("game_"):]
                            script = game_script(key)
                            row_jobs.append(pool.submit(run, args.game, "game:%d" % KEYS.index(key), script,
                                                        last_frame(script), size, lang, None, len(GAME_SHOTS)))
                            row_labels += ["%s %s" % (tag, s) for s in GAME_SHOTS]
                    jobs.append(row_jobs)
                    labels.append(row_labels)
                cells = [[p for job in row for p in job.result()] for row in jobs]
                dest = os.path.join(args.out, name + ".jpg")
                sheet(cells, labels).save(dest, quality=QUALITY, optimize=True)
                print(dest)
    finally:
        server.shutdown()


if __name__ == "__main__":
    main()
