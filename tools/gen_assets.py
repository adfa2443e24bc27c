#!/usr/bin/python3
"""Draws every picture, atlas, animation, particle, sound, text and font file (the build runs it
into its own assets/ folder; by hand it draws into the dev build's).

    /usr/bin/python3 tools/gen_assets.py [--out DIR] [group ...]

Groups: ui strings font sounds games intro overlays particles web (default: all; web is the
page's icons and loading picture, in web/). Output is byte-stable: every random draw is seeded
and no writer stores a time stamp."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

GROUPS = ["ui", "strings", "font", "sounds", "games", "intro", "overlays", "particles", "web"]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(root, "build", "dev", "assets"))
    ap.add_argument("--game", action="append", type=int, help="only these game numbers (1..12)")
    ap.add_argument("groups", nargs="*", metavar="group")
    args = ap.parse_args()
    unknown = [g for g in args.groups if g not in GROUPS]
    if unknown:
        ap.error("unknown group %s (choose from %s)" % (", ".join(unknown), " ".join(GROUPS)))
    if args.game and any(n < 1 or n > 12 for n in args.game):
        ap.error("--game takes game numbers 1 to 12")
    groups = args.groups or GROUPS
    out = args.out
    os.makedirs(out, exist_ok=True)

    from assetgen import ui, texts, sounds
    if "ui" in groups:
        ui.build_ingame(out)
        ui.build_digits(out)
        ui.build_splash(out)
        ui.build_icon(out)
    if "web" in groups:
        ui.build_web(out)
    if "strings" in groups:
        texts.write_strings(out)
    if "font" in groups:
        texts.write_font(out)
    if "sounds" in groups:
        sounds.write_sounds(out)
    if "games" in groups or "intro" in groups:
        from assetgen import games
        if "games" in groups:
            games.build_all(out, args.game)
        if "intro" in groups:
            from assetgen import intro
            intro.build(out)
    if "overlays" in groups:
        from assetgen import overlays
        overlays.build(out)
    if "particles" in groups:
        from assetgen import particles
        particles.build(out)


if __name__ == "__main__":
    main()
