#!/usr/bin/python3
"""Every game's figure and what it collides with are drawn to the reach the game's own hit test
gives them: the drawn edges (alpha at least half, from the shipped atlas) against the numbers read
from games/*.h and *.cpp, so a change on either side shows here."""

import os
import plistlib
import re
import sys
import unittest

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
ASSETS = os.environ.get("PELLOMAR_ASSET_DIR", os.path.join(ROOT, "build", "dev", "assets"))
TOLERANCE = 2  # points: the outline's antialiasing and the 4-bit alpha


def constants(game):
    """The game's named numbers, in its header or its source: floats and ints, Vec2 and Size as pairs."""
    text = ""
    for ending in (".h", ".cpp"):
        with open(os.path.join(ROOT, "games", game + "Game" + ending), encoding="utf-8") as f:
            text += f.read()
    out = {}
    for name, value in re.findall(r"constexpr (?:float|int) (k\w+) = (-?[\d.]+)f?;", text):
        out[name] = float(value)
    for name, x, y in re.findall(r"(?:constexpr (?:pm::)?Vec2 |const Size \w+::)(k\w+)[{(](-?[\d.]+)f?, (-?[\d.]+)f?[})]", text):
        out[name] = (float(x), float(y))
    return out


_atlases = {}


def edges(game_n, frame, threshold=128):
    """Drawn edges of a frame, in points from its centre: left, right, up, down, and its size."""
    if game_n not in _atlases:
        with open(os.path.join(ASSETS, "game", "%d.plist" % game_n), "rb") as f:
            data = plistlib.load(f)
        texture = Image.open(os.path.join(ASSETS, "game", data["metadata"]["textureFileName"])).convert("RGBA")
        _atlases[game_n] = (data["frames"], texture)
    frames, texture = _atlases[game_n]
    info = frames[frame]
    nums = lambda s: [int(float(v)) for v in re.findall(r"-?[\d.]+", s)]
    x, y, w, h = nums(info["frame"])
    sx, sy, _, _ = nums(info["sourceColorRect"])
    W, H = nums(info["sourceSize"])
    alpha = texture.crop((x, y, x + w, y + h)).getchannel("A").point(lambda v: 255 if v >= threshold else 0)
    x0, y0, x1, y1 = alpha.getbbox()
    return dict(left=W / 2 - (x0 + sx), right=x1 + sx - W / 2, up=H / 2 - (y0 + sy), down=y1 + sy - H / 2,
                w=W, h=H)


def widest(game_n, frames, side):
    return max(edges(game_n, f)[side] for f in frames)


def roles(key, frames, which=(1, 2, 3)):
    return ["%s_role%d_%d.png" % (key, r, i) for r in which for i in range(frames)]


def alpha_rows(game_n, frame):
    """The frame's opaque pixels (alpha at least half) as rows of booleans over its source size."""
    edges(game_n, frame)  # loads the atlas
    frames, texture = _atlases[game_n]
    nums = lambda s: [int(float(v)) for v in re.findall(r"-?[\d.]+", s)]
    x, y, w, h = nums(frames[frame]["frame"])
    sx, sy, _, _ = nums(frames[frame]["sourceColorRect"])
    W, H = nums(frames[frame]["sourceSize"])
    alpha = texture.crop((x, y, x + w, y + h)).getchannel("A")
    rows = [[False] * W for _ in range(H)]
    for j in range(h):
        for i in range(w):
            rows[j + sy][i + sx] = alpha.getpixel((i, j)) >= 128
    return rows


def row_reach(rows, row):
    """How far a row's opaque pixels reach left and right of the frame's centre (None: none)."""
    xs = [i for i, on in enumerate(rows[row]) if on]
    if not xs:
        return None
    half = len(rows[row]) / 2
    return half - xs[0], xs[-1] + 1 - half


def ring(game_n, frame):
    """A square outline's line along the middle row, from the centre: (inner edge, outer edge)."""
    edges(game_n, frame)  # loads the atlas
    frames, texture = _atlases[game_n]
    nums = lambda s: [int(float(v)) for v in re.findall(r"-?[\d.]+", s)]
    x, y, w, h = nums(frames[frame]["frame"])
    sx, sy, _, _ = nums(frames[frame]["sourceColorRect"])
    W, H = nums(frames[frame]["sourceSize"])
    row = int(H / 2) - sy
    alpha = [texture.getpixel((x + i, y + row))[3] >= 128 for i in range(w)]
    first = alpha.index(True)
    last = first
    while alpha[last + 1]:
        last += 1
    return W / 2 - (last + 1 + sx), W / 2 - (first + sx)


class FiguresFillTheirHitReach(unittest.TestCase):
    def expect(self, what, drawn, wanted):
        with self.subTest(what):
            self.assertLessEqual(abs(drawn - wanted), TOLERANCE,
                                 "%s: drawn %.1f, the game's numbers give %.1f" % (what, drawn, wanted))

    def test_figures_and_obstacles(self):
        bird, pants, ninja = constants("Bird"), constants("Pants"), constants("Ninja")
        escape, egg, soap = constants("Escape"), constants("Egg"), constants("Soap")
        baseball, cloud, race, throw = constants("Baseball"), constants("Cloud"), constants("Race"), constants("Throw")

        # Pipe pairs (bird, pants): the pipe's open end a few rows in from the gap's edge; the figure
        # dies across the pipe's half width plus its own and beyond the reach up or down.
        for n, key, k, pipe, plain in ((1, "bird", bird, "bird_pipe.png", (1, 3)),
                                       (2, "pant", pants, "pant_pipe.png", (1, 2, 3))):
            p = edges(n, pipe)
            gap_edge = k["kPipeHalfGap"] - (p["h"] / 2 - p["up"])
            # the bird's tuft is a feather above its head
            for side in ("down",) if key == "bird" else ("down", "up"):
                self.expect("%s %s" % (key, side), widest(n, roles(key, 3, plain if side == "up" else (1, 2, 3)), side),
                            gap_edge - k["kHitReachY"])
        p = edges(2, "pant_pipe.png")
        # The reach across holds at every height of the pillar, not only at its cap (below the
        # cap's rounded corners at the open end).
        pillar = alpha_rows(2, "pant_pipe.png")
        narrowest = min(min(r) for r in (row_reach(pillar, j) for j in range(8, len(pillar))) if r)
        self.expect("pants pipe as wide below its cap", narrowest, p["right"])
        self.expect("pants forward", widest(2, roles("pant", 3), "right"), pants["kHitReachX"] - p["right"])
        self.expect("pants back", widest(2, roles("pant", 3), "left"), pants["kHitReachX"] - p["left"])
        # ... and on the ground at half its frame's height
        self.expect("pants on the ground", widest(2, roles("pant", 3), "down"), edges(2, "pant_role1_0.png")["h"] / 2)

        # Ninja: the deadly strip stands on the obstacle's base; the feet are the anchor.
        spikes = edges(3, "ninja_obstacle.png")
        self.expect("spikes high", spikes["h"] / 2 + spikes["up"], ninja["kStripBottom"] + ninja["kStripHeight"])
        # Across, the feet are sampled the spread either side of the figure's centre: the standing
        # feet meet the spikes' ends where the samples meet the strip's.
        stand = alpha_rows(3, "ninja_role1_0.png")
        soles = [r for r in (row_reach(stand, j) for j in range(len(stand) - 4, len(stand))) if r]
        death = ninja["kStripWidth"] / 2 + ninja["kFootSpread"]
        self.expect("spikes meet the front foot", spikes["left"] + max(r[1] for r in soles), death)
        self.expect("spikes meet the back foot", spikes["right"] + max(r[0] for r in soles), death)
        self.expect("ninja feet", widest(3, roles("ninja", 4), "down"), edges(3, "ninja_role1_0.png")["h"] / 2)

        # Body: only a box about the figure's centre counts, so the shell fills it, corners and
        # all; legs and head may reach past it.
        body = constants("Body")
        half_w, half_h = body["kBodyRoleSize"][0] / 2, body["kBodyRoleSize"][1] / 2
        for r in (1, 2, 3):
            rows = alpha_rows(10, "body_role%d_0.png" % r)
            H, W = len(rows), len(rows[0])
            inside = [(i, j) for j in range(int(H / 2 - half_h + TOLERANCE), int(H / 2 + half_h - TOLERANCE))
                      for i in range(int(W / 2 - half_w + TOLERANCE), int(W / 2 + half_w - TOLERANCE))]
            with self.subTest("body figure %d fills its box" % r):
                self.assertEqual([p for p in inside if not rows[p[1]][p[0]]], [])

        # Escape: the figure is a box, squares are boxes, the squares bounce off the outer line's
        # inner edge and the figure is out where its edge reaches the dashed line's middle.
        # A figure fills its box on its tighter axis and stays inside it on the other.
        for r in (1, 2, 3):
            frames = roles("escape", 3, (r,))
            e = {side: widest(4, frames, side) for side in ("left", "right", "up", "down")}
            for side in e:
                with self.subTest("escape figure %d %s" % (r, side)):
                    self.assertLessEqual(e[side], escape["kRoleHalf"] + TOLERANCE)
            self.expect("escape figure %d fills its box" % r, max(e["left"] + e["right"], e["up"] + e["down"]) / 2,
                        escape["kRoleHalf"])
        for side in ("left", "right", "up", "down"):
            self.expect("escape square " + side, edges(4, "escape_obs.png")[side], escape["kSquareHalf"])
        inner, outer = ring(4, "escape_outer.png")
        self.expect("escape walls", inner, escape["kOuterHalf"])
        inner, outer = ring(4, "escape_inner.png")
        self.expect("escape dashed line", (inner + outer) / 2,
                    escape["kInnerHalf"] - escape["kRoleMargin"] + escape["kRoleHalf"])

        # Egg: dies within the reach of a pair's line unless its centre is within the tolerance of the
        # gap's, whose edges are the pipes' capped ends.
        pipe = edges(5, "egg_pipe.png")
        gap_edge = egg["kPipeHalfGap"] + (pipe["w"] / 2 - pipe["right"])
        eggs = ["egg_role%d_0.png" % r for r in (1, 2, 3)]  # the upright frame of the wobble
        for side in ("left", "right"):
            self.expect("egg " + side, widest(5, eggs, side), gap_edge - egg["kHitToleranceX"])
        for side in ("up", "down"):
            self.expect("egg " + side, widest(5, eggs, side), egg["kHitReachY"] - pipe[side])

        # Bubble: a circle against the walls.
        for side in ("left", "right", "up", "down"):
            self.expect("bubble " + side, edges(7, "soap_bubble.png")[side], soap["kBubbleRadius"])

        # Batter: balls are struck at any height within the reach of the hit point; the bat's
        # flat frame reaches that far ahead.
        self.expect("bat", widest(8, roles("baseball", 5), "right"),
                    baseball["kHitPointOffset"][0] + baseball["kBallReach"])

        # Clouds: a figure stands while its feet are over the puffs; its feet are the anchor.
        cloud_edges = edges(9, "cloud_cloud.png")
        self.expect("cloud puffs left", cloud_edges["left"], cloud["kCloudHalf"])
        self.expect("cloud puffs right", cloud_edges["right"], cloud["kCloudHalf"])
        jumps = ["cloud_role%d_jump_%d.png" % (r, i) for r in (1, 2, 3) for i in (0, 1)]
        self.expect("cloud feet", widest(9, roles("cloud", 2) + jumps, "down"), edges(9, "cloud_role1_0.png")["h"] / 2)

        # Race: an oncoming car hits while its centre is less than the reach above the player's
        # base, so the player's top plus the car's lower half make the reach.
        player = edges(11, "race_role1_0.png")
        car = edges(11, "race_car.png")
        self.expect("cars", player["h"] / 2 + widest(11, roles("race", 2), "up") + car["down"], race["kHitReach"])

        # Basket: the rim lies along the top edge, the catch reaching either side of its centre.
        basket = edges(12, "throw_busket.png")
        self.expect("basket rim", basket["h"] / 2 - basket["up"], 0)
        self.expect("basket rim left", basket["left"], throw["kCatchReach"])
        self.expect("basket rim right", basket["right"], throw["kCatchReach"])
        self.expect("throw feet", widest(12, roles("throw", 2), "down"), edges(12, "throw_role1_0.png")["h"] / 2)


if __name__ == "__main__":
    unittest.main()
