#!/usr/bin/python3
"""The text font draws every text the game can show: the string tables and the sources' literals."""

import os
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import check_assets  # noqa: E402
from assetgen import texts  # noqa: E402

ASSETS = os.environ.get("PELLOMAR_ASSET_DIR", os.path.join(ROOT, "build", "dev", "assets"))
FONT = os.path.join(ASSETS, "fonts", "FZCuYuan-M03S.ttf")


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class ShippedFont(unittest.TestCase):
    def test_draws_every_shown_text(self):
        shown = texts.shown_texts(ROOT)
        self.assertIn("排行榜", shown, "the desktop alerts' literals are collected")
        self.assertEqual(check_assets.missing_glyphs(FONT, shown), "")

    def test_the_string_tables_on_disk_are_covered(self):
        for name in ("strings", "strings_en"):
            with open(os.path.join(ASSETS, name), encoding="utf-8") as f:
                values = [line.split("=", 1)[1] for line in f.read().splitlines() if "=" in line]
            self.assertEqual(check_assets.missing_glyphs(FONT, values), "", name)


class Collection(unittest.TestCase):
    # (file, source, texts it shows)
    CASES = [
        ("core/A.cpp", 'show("排行榜");', ["排行榜"]),
        ("core/B.cpp", 'show("Leaderboard"); log("x");', []),
        ("core/C.cpp", '// "注释" is a comment\n/* "也是" */ show("分享");', ["分享"]),
        ("core/D.cpp", 'char q = \'"\'; show("已分享"); char r = \'"\';', ["已分享"]),
        ("core/E.cpp", 'show("a \\" 引号");', ['a \\" 引号']),
        ("core/F.cpp", 'show(R"x(原始 "文本")x");', ['原始 "文本"']),
        ("platform/G.java", 'show("成绩");', ["成绩"]),
        ("tests/H.cpp", 'EXPECT("测试");', []),
        ("bench/I.cpp", 'label("基准");', []),
        ("core/J.txt", '"不是源码"', []),
    ]

    def test_literals_beyond_ascii_from_program_sources_only(self):
        for rel, src, want in self.CASES:
            with self.subTest(rel), tempfile.TemporaryDirectory() as root:
                write(root, rel, src)
                self.assertEqual([t for _, t in texts.source_texts(root)], want)


class Coverage(unittest.TestCase):
    def test_a_font_without_a_shown_glyph_fails(self):
        from fontTools import subset
        from fontTools.ttLib import TTFont
        with tempfile.TemporaryDirectory() as root:
            write(root, "platform/Activity.cpp", 'title = zh ? "排行榜" : "Leaderboard";')
            font = TTFont(FONT)
            sub = subset.Subsetter(subset.Options())
            sub.populate(text="".join(chr(c) for c in range(0x20, 0x7F)) + "行")
            sub.subset(font)
            small = os.path.join(root, "small.ttf")
            font.save(small)
            shown = [t for _, t in texts.source_texts(root)]
            self.assertEqual(check_assets.missing_glyphs(small, shown), "排榜")
            self.assertEqual(check_assets.missing_glyphs(small, ["Leaderboard"]), "")

    def test_a_damaged_font_is_an_error(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, "bad.ttf", "not a font")
            with self.assertRaises(Exception):
                check_assets.missing_glyphs(os.path.join(root, "bad.ttf"), ["x"])


if __name__ == "__main__":
    unittest.main()
