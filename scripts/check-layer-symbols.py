#!/usr/bin/env python3
"""Checks that no folder of the game library calls a function defined in a folder above it, on the
compiled objects: an include can be dodged by a declaration written by hand, a call cannot.

Usage: check-layer-symbols.py OBJECT[:OBJECT...]
Each object's folder is the one its path names (.../core/Global.cpp.o is core's). Prints one line
per call upwards and exits 1 if there is any."""
import os
import re
import subprocess
import sys

ORDER = ["core", "widgets", "games", "screens", "overlays", "app"]


def folder_of(path):
    parts = path.replace("\\", "/").split("/")
    for part in reversed(parts[:-1]):
        if part in ORDER:
            return part
    return None


def symbols(obj, defined):
    flag = "--defined-only" if defined else "--undefined-only"
    out = subprocess.run(["nm", "-C", flag, obj], capture_output=True, text=True, check=True).stdout
    found = set()
    for line in out.splitlines():
        m = re.match(r"^(?:[0-9a-f]+ )?\s*([A-Za-z]) (.+)$", line.strip())
        # Weak definitions are inline functions and templates every user carries a copy of.
        if m and (not defined or m.group(1) in "TDBR"):
            found.add(m.group(2))
    return found


def upward_calls(defs, uses):
    """defs: {symbol: folder}; uses: [(object, folder, symbols)] -> breach lines."""
    lines = []
    for obj, folder, used in uses:
        for sym in sorted(used):
            owner = defs.get(sym)
            if owner and ORDER.index(owner) > ORDER.index(folder):
                lines.append(f"{obj}: {folder}/ calls {owner}/: {sym}")
    return lines


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    objects = [o for o in re.split(r"[:;]", argv[1]) if o and folder_of(o)]
    defs, uses = {}, []
    for obj in objects:
        for sym in symbols(obj, True):
            defs.setdefault(sym, folder_of(obj))
    for obj in objects:
        uses.append((os.path.basename(obj), folder_of(obj), symbols(obj, False)))
    found = upward_calls(defs, uses)
    for line in found:
        print(line)
    print(f"check-layer-symbols: {len(objects)} objects: {len(found)} calls upwards", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
