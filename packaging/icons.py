#!/usr/bin/env python3
"""Writes the desktop icon at each hicolor size, resized from the generator's icon.

Usage: icons.py ICON OUTPUT_DIR SIZE...  (writes OUTPUT_DIR/SIZExSIZE/apps/pellomar.png)
"""
import os
import sys

from PIL import Image


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    icon, out, sizes = sys.argv[1], sys.argv[2], [int(s) for s in sys.argv[3:]]
    source = Image.open(icon).convert("RGBA")
    for size in sizes:
        folder = os.path.join(out, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        image = source if source.size == (size, size) else source.resize((size, size), Image.LANCZOS)
        # No time stamp or text chunk, so the same icon gives the same bytes.
        image.save(os.path.join(folder, "pellomar.png"), optimize=True)


if __name__ == "__main__":
    main()
