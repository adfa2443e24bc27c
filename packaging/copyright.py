#!/usr/bin/env python3
"""Writes the package's copyright file (Debian's machine-readable format) from the project's
LICENSE and the licence texts the generator writes beside the fonts, so none is copied by hand.

Usage: copyright.py LICENSE FONTS_DIR OUTPUT
"""
import glob
import os
import re
import sys


def indented(text):
    """A licence text as a field's continuation lines: one space in, blank lines as " ."."""
    return "\n".join(" " + line if line.strip() else " ." for line in text.strip("\n").split("\n"))


def font_paragraphs(path):
    """The Files paragraph of one font, its copyright and licence as its own statement gives them,
    and that statement's texts of the licences it names."""
    text = open(path, encoding="utf-8").read()
    paragraphs = [p.strip("\n") for p in text.split("\n\n")]
    font = os.path.basename(path).replace(".LICENSE.txt", ".ttf")
    files = next((p for p in paragraphs if p.startswith("Files: *\n")), "")
    copyright = re.search(r"^Copyright: (.*?)(?=^\S|\Z)", files, re.S | re.M)
    licence = re.search(r"^License: (.*)$", files, re.M)
    if not copyright or not licence:
        sys.exit("copyright.py: %s has no Files: * paragraph with Copyright and License" % path)
    names = [n.strip() for n in licence.group(1).split(" or ")]
    texts = [p for p in paragraphs if p.split("\n")[0] in ["License: " + n for n in names]]
    about = paragraphs[0].replace("\n", " ").replace(" Its licence follows.", "")
    return ["Files: usr/share/pellomar/assets/fonts/%s\n"
            "Copyright: %s\n"
            "License: %s\n"
            "Comment: %s The whole statement is\n"
            " /usr/share/pellomar/assets/fonts/%s.\n"
            % (font, copyright.group(1).rstrip("\n"), licence.group(1), about, os.path.basename(path))], \
        [t + "\n" for t in texts]


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    licence_path, fonts, out = sys.argv[1:]
    mit = open(licence_path, encoding="utf-8").read()
    notice = re.search(r"^Copyright \(c\) (.*)$", mit, re.M)
    # The MIT text itself: from the title to the line that closes it.
    body = mit.split("\n---\n")[0]
    body = body[body.index("Permission is hereby granted"):]
    fonts_found = sorted(glob.glob(os.path.join(fonts, "*.LICENSE.txt")))
    if not notice or not fonts_found:
        sys.exit("copyright.py: no copyright line in %s or no font licence in %s" % (licence_path, fonts))
    parts = [
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
        "Upstream-Name: Pellomar\n"
        "Comment: The code and the art its generator draws are under the MIT (Expat) licence,\n"
        " the project's LICENSE file; the fonts keep their own.\n",
        "Files: *\nCopyright: %s\nLicense: Expat\n" % notice.group(1),
    ]
    licences = ["License: Expat\n" + indented(body) + "\n"]
    for path in fonts_found:
        files, texts = font_paragraphs(path)
        parts += files
        licences += [t for t in texts if t not in licences]
    parts += licences
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(parts))


if __name__ == "__main__":
    main()
