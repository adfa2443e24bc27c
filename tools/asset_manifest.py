#!/usr/bin/python3
"""The checksum manifest of the generated art, in sha256sum's format (sorted by path).

    asset_manifest.py write DIR [MANIFEST]   record what DIR holds
    asset_manifest.py check DIR [MANIFEST]   exit 1, naming each difference, unless DIR matches

MANIFEST defaults to assets/manifest.sha256 in the source tree."""

import hashlib
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT = os.path.join(ROOT, "assets", "manifest.sha256")


def digest(folder):
    """{relative path: sha256} of every file under folder."""
    found = {}
    for d, dirs, files in os.walk(folder):
        dirs.sort()
        for name in files:
            path = os.path.join(d, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder).replace(os.sep, "/")] = hashlib.sha256(f.read()).hexdigest()
    return found


def render(sums):
    return "".join("%s  %s\n" % (sums[p], p) for p in sorted(sums))


def parse(text):
    sums = {}
    for n, line in enumerate(text.splitlines(), 1):
        parts = line.split("  ", 1)
        if len(parts) != 2 or len(parts[0]) != 64:
            raise SystemExit("manifest line %d is not 'SHA256  PATH'" % n)
        sums[parts[1]] = parts[0]
    return sums


def differences(expected, actual):
    lines = []
    for p in sorted(set(expected) | set(actual)):
        if p not in actual:
            lines.append("missing: " + p)
        elif p not in expected:
            lines.append("not in the manifest: " + p)
        elif expected[p] != actual[p]:
            lines.append("changed: " + p)
    return lines


def main(argv):
    if len(argv) not in (3, 4) or argv[1] not in ("write", "check"):
        sys.stderr.write(__doc__)
        return 2
    folder = argv[2]
    manifest = argv[3] if len(argv) == 4 else DEFAULT
    if not os.path.isdir(folder):
        sys.stderr.write("asset_manifest: %s is not a folder\n" % folder)
        return 2
    actual = digest(folder)
    if argv[1] == "write":
        with open(manifest, "w", encoding="utf-8", newline="\n") as f:
            f.write(render(actual))
        print("asset_manifest: %d files recorded in %s" % (len(actual), manifest))
        return 0
    try:
        with open(manifest, encoding="utf-8") as f:
            expected = parse(f.read())
    except OSError as e:
        sys.stderr.write("asset_manifest: cannot read %s: %s\n" % (manifest, e.strerror))
        return 2
    diff = differences(expected, actual)
    if diff:
        print("the art in %s is not what %s records:" % (folder, manifest))
        print("\n".join(diff))
        print("if the change is intended: cmake --build --preset dev --target asset_manifest")
        return 1
    print("asset_manifest: %d files match" % len(actual))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
