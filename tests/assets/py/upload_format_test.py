#!/usr/bin/python3
"""Texture files store only what the engine's RGBA4444 upload keeps, so the screen shows the same texels."""

import os
import sys
import tempfile
import unittest

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(ROOT, "tools"))

from assetgen import atlas, particles, ui  # noqa: E402


def to4444(img):
    """The engine's conversion: each channel's top four bits."""
    return [tuple(v >> 4 for v in px) for px in img.convert("RGBA").getdata()]


def gpu_reads(img):
    """What the GPU samples from a 4444 texture: nibble n as n / 15, that is n * 17 of 255."""
    return [tuple(n * 17 for n in px) for px in to4444(img)]


class AsUploaded(unittest.TestCase):
    def test_every_channel_value_keeps_its_texel(self):
        ramp = Image.new("RGBA", (256, 1))
        ramp.putdata([(v, 255 - v, (v * 7) % 256, v) for v in range(256)])
        stored = atlas.as_uploaded(ramp)
        self.assertEqual(to4444(stored), to4444(ramp))
        self.assertEqual(list(stored.getdata()), gpu_reads(ramp))

    def test_drawn_textures_round_trip_through_their_files(self):
        # soft edges, gradients and a straight-alpha rim: the values that a rounding step would move
        cases = [("spark", particles.spark()), ("coin", ui.coin(60))]
        with tempfile.TemporaryDirectory() as tmp:
            for name, img in cases:
                path = os.path.join(tmp, name + ".png")
                atlas.save_texture(img, path)
                with Image.open(path) as saved:
                    # the engine keeps 4444 only for files with an alpha channel
                    self.assertEqual(saved.mode, "RGBA", name)
                    self.assertEqual(to4444(saved), to4444(img), name)
                    self.assertEqual(list(saved.getdata()), gpu_reads(img), name)

    def test_the_icon_keeps_its_full_colour(self):
        # the window's icon goes to the desktop as it is, never through a 4444 texture
        with tempfile.TemporaryDirectory() as tmp:
            ui.build_icon(tmp)
            with Image.open(os.path.join(tmp, "icon.png")) as icon:
                values = {v for px in icon.convert("RGBA").getdata() for v in px}
        self.assertTrue(any(v % 17 for v in values))


if __name__ == "__main__":
    unittest.main()
