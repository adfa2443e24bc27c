#!/usr/bin/env python3
"""Checks the layer rules: the game library reaches the device only through the engine, and its
folders include only downwards.

A file of the game library may not include an SDL, GL, EGL, curl, Chipmunk or JNI header, the GL
backend (engine/gl/, the hosts' business), a service's backend (a folder under engine/audio/ or
engine/network/, the hosts' choice), an engine-internal header (a path with /internal/) or a
host header (platform/). Its folders stand in the order core, widgets, games, screens, overlays,
app: a file may include from its own folder and those before it, never from one after it. Prints
one line per breach and exits 1 if there is any.

Usage: check-layers.py ROOT [FOLDER...] [--sources FILE:FILE:...]
The folders are the game library's, relative to ROOT; --sources adds the top folders of the
library's source files, so a folder added to the library is checked without a list to keep.
"""
import os
import re
import sys

DEFAULT_FOLDERS = ["core", "widgets", "screens", "games", "overlays", "app"]
# From the bottom up: each folder builds on those before it only.
ORDER = ["core", "widgets", "games", "screens", "overlays", "app"]
EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".c", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# (pattern on the included path, what it is)
DEVICE = [
    (re.compile(r"^SDL2?(/|_|\.h$)"), "an SDL header"),
    (re.compile(r"^(GL|GLES\d*|EGL|KHR)/"), "a GL header"),
    (re.compile(r"^curl/"), "a curl header"),
    (re.compile(r"^chipmunk(/|\.h$)"), "a Chipmunk header"),
    (re.compile(r"^jni(_md)?\.h$"), "a JNI header"),
]
PROJECT = [
    (re.compile(r"^engine/gl/"), "the GL backend"),
    (re.compile(r"^engine/(audio|network)/[^/]+/"), "a service backend"),
    (re.compile(r"^engine/(.+/)?internal/"), "an engine-internal header"),
    (re.compile(r"^platform/"), "a host header"),
]


def breach(path):
    """What is wrong with including `path`, or None."""
    for pattern, what in DEVICE + PROJECT:
        if pattern.search(path):
            return what
    return None


def upward(rel, path):
    """The breach when the file `rel` includes `path` from a folder above its own, or None."""
    own, target = rel.replace("\\", "/").split("/")[0], path.split("/")[0]
    if own in ORDER and target in ORDER and ORDER.index(target) > ORDER.index(own):
        return f"an upward include ({target}/ stands above {own}/)"
    return None


def check_file(root, rel):
    found = []
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            what = breach(m.group(2)) or (upward(rel, m.group(2)) if m.group(1) == '"' else None)
            if what:
                found.append(f"{rel}:{number}: includes {what}: {m.group(2)}")
    return found


def game_folders(root, args):
    folders = list(DEFAULT_FOLDERS)
    i = 0
    while i < len(args):
        if args[i] == "--sources" and i + 1 < len(args):
            for source in re.split(r"[:;]", args[i + 1]):
                rel = os.path.relpath(source, root) if os.path.isabs(source) else source
                parts = rel.replace("\\", "/").split("/")
                # cmake/ holds the stand-in source of a library that has none yet.
                if len(parts) > 1 and parts[0] not in ("..", "cmake"):
                    folders.append(parts[0])
            i += 2
            continue
        folders.append(args[i])
        i += 1
    return sorted(set(f for f in folders if f))


def main(argv):
    if len(argv) < 2 or argv[1] in ("-h", "--help"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1]
    if not os.path.isdir(root):
        print(f"check-layers: no such folder: {root}", file=sys.stderr)
        return 2
    folders = game_folders(root, argv[2:])
    found = []
    checked = 0
    for folder in folders:
        base = os.path.join(root, folder)
        if not os.path.isdir(base):
            continue
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(EXTENSIONS):
                    rel = os.path.relpath(os.path.join(dirpath, name), root)
                    found.extend(check_file(root, rel))
                    checked += 1
    for line in found:
        print(line)
    present = [f for f in folders if os.path.isdir(os.path.join(root, f))]
    print(f"check-layers: {checked} files in {', '.join(present) or 'no folder'}: "
          f"{len(found)} breaches", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
