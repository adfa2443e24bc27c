#!/usr/bin/python3
"""Frames an atlas stores turned read back as drawn, where the engine reads them, and never overlap."""

import os
import plistlib
import re
import sys
import tempfile
import unittest
from unittest import mock

from PIL import Image, ImageDraw

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(ROOT, "tools"))

from assetgen import atlas  # noqa: E402


def card(i, w, h):
    """A picture whose every corner differs, so a wrong turn or flip shows."""
    img = Image.new("RGBA", (w, h), (30 * i % 256, 80, 160, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, w // 3, h // 4), fill=(255, 0, 0, 255))
    d.rectangle((w - 6, h - 9, w - 1, h - 1), fill=(0, 255, 0, 255))
    d.line((0, h - 1, w - 1, 0), fill=(255, 255, 0, 255))
    return img


def stored_frames(out, rel):
    with open(os.path.join(out, rel), "rb") as f:
        d = plistlib.load(f)
    sheet = Image.open(os.path.join(out, d["metadata"]["textureFileName"])).convert("RGBA")
    for name, fr in d["frames"].items():
        x, y, w, h = (int(v) for v in re.findall(r"-?\d+", fr["frame"]))
        # format 2: the rect has the frame's own size; a turned frame covers h x w of the texture,
        # turned a quarter clockwise
        pw, ph = (h, w) if fr["rotated"] else (w, h)
        yield name, fr["rotated"], (x, y, pw, ph), sheet.crop((x, y, x + pw, y + ph))


class TurnedFrames(unittest.TestCase):
    # (what, frame sizes, side limit): frames that fit only with some turned; twelve such cards
    # fill a texture upright, as the carousel's pages do
    CASES = [
        ("thirteen cards", [(50, 66)] * 13, 256),
        ("cards and a lock", [(50, 66)] * 13 + [(10, 12)], 256),
    ]

    def test_turned_frames_read_back_as_drawn(self):
        for what, sizes, side in self.CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as out, \
                    mock.patch.object(atlas, "MAX_SIDE", side):
                a = atlas.Atlas("t", turn=True)
                drawn = {}
                for i, (w, h) in enumerate(sizes):
                    drawn[a.add("f%d.png" % i, card(i, w, h))] = atlas.as_uploaded(card(i, w, h))
                a.write(out, "t.plist")
                boxes, turned = [], 0
                for name, rot, box, piece in stored_frames(out, "t.plist"):
                    turned += rot
                    back = piece.transpose(Image.ROTATE_90) if rot else piece
                    self.assertEqual(back.tobytes(), drawn[name].tobytes(), "%s: %s" % (what, name))
                    boxes.append((name, box))
                self.assertGreater(turned, 0, what)
                for i, (n1, (x1, y1, w1, h1)) in enumerate(boxes):
                    for n2, (x2, y2, w2, h2) in boxes[i + 1:]:
                        apart = x1 + w1 < x2 or x2 + w2 < x1 or y1 + h1 < y2 or y2 + h2 < y1
                        self.assertTrue(apart, "%s: %s and %s touch" % (what, n1, n2))

    def test_an_atlas_without_turning_keeps_its_shelves_or_says_it_does_not_fit(self):
        with tempfile.TemporaryDirectory() as out, mock.patch.object(atlas, "MAX_SIDE", 256):
            a = atlas.Atlas("t")
            for i in range(13):
                a.add("f%d.png" % i, card(i, 50, 66))
            with self.assertRaises(SystemExit) as stop:
                a.write(out, "t.plist")
            self.assertIn("does not fit", str(stop.exception))


if __name__ == "__main__":
    unittest.main()
