"""Atlas packing and the plist files the engine reads (atlases, animations, particles)."""

import base64
import gzip
import io
import os
import plistlib

from PIL import Image

MAX_SIDE = 2048
PAD = 2  # transparent gutter between frames so linear filtering never bleeds


def save_png(img, path):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    img.save(path, "PNG", optimize=True)


# The engine keeps every texture with alpha in RGBA4444 (Global sets it before the first texture),
# and all our textures are RGBA files. 4444 keeps a channel's top four bits and the GPU reads them
# back as the nibble repeated, so storing exactly that changes no texel on screen and halves the
# PNGs. If that upload format ever changes, drop this step: the art would then show 16 levels.
_UPLOADED = [(v >> 4) * 0x11 for v in range(256)]


def as_uploaded(img):
    """The picture as the engine's RGBA4444 upload shows it."""
    if img.mode != "RGBA":
        img = img.convert("RGBA")
    return img.point(_UPLOADED * 4)


def save_texture(img, path):
    """A PNG the game loads as a texture. Not for files the engine reads in full colour (the icon)."""
    save_png(as_uploaded(img), path)


def save_plist(obj, path):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    data = plistlib.dumps(obj, fmt=plistlib.FMT_XML, sort_keys=True)
    with open(path, "wb") as f:
        f.write(data)


def _trim_box(img):
    """Alpha bounding box, grown by one pixel where needed so the offset is whole."""
    W, H = img.size
    box = img.getchannel("A").getbbox()
    if box is None:
        return (0, 0, 1, 1)
    x0, y0, x1, y1 = box
    if (x0 + x1 - W) % 2:
        if x1 < W:
            x1 += 1
        else:
            x0 -= 1
    if (y0 + y1 - H) % 2:
        if y1 < H:
            y1 += 1
        else:
            y0 -= 1
    return (x0, y0, x1, y1)


def _max_rects(rects, width, height, rule):
    """Free-rectangle packing that may turn frames a quarter turn; positions (x, y, turned) or None."""
    free = [(0, 0, width, height)]
    pos = {}
    for name, (w, h) in rects:
        w, h = w + PAD, h + PAD
        best = None
        for fx, fy, fw, fh in free:
            for turned, (rw, rh) in ((False, (w, h)), (True, (h, w))):
                if (turned and w == h) or rw > fw or rh > fh:
                    continue
                short, long_ = sorted((fw - rw, fh - rh))
                score = (short, long_) if rule == "short" else (long_, short)
                if best is None or score < best[0]:
                    best = (score, fx, fy, rw, rh, turned)
        if best is None:
            return None
        _, x, y, rw, rh, turned = best
        pos[name] = (x + PAD // 2, y + PAD // 2, turned)
        split = []
        for f in free:
            fx, fy, fw, fh = f
            if x >= fx + fw or x + rw <= fx or y >= fy + fh or y + rh <= fy:
                split.append(f)
                continue
            if x > fx:
                split.append((fx, fy, x - fx, fh))
            if x + rw < fx + fw:
                split.append((x + rw, fy, fx + fw - x - rw, fh))
            if y > fy:
                split.append((fx, fy, fw, y - fy))
            if y + rh < fy + fh:
                split.append((fx, y + rh, fw, fy + fh - y - rh))
        split = sorted(set(split))
        free = [a for a in split if not any(b != a and b[0] <= a[0] and b[1] <= a[1] and
                                            b[0] + b[2] >= a[0] + a[2] and b[1] + b[3] >= a[1] + a[3]
                                            for b in split)]
    return pos


class Atlas:
    """Frames by name; packed into one texture of at most 2048 x 2048 with a format-2 plist.

    With `turn`, frames may be stored a quarter turn clockwise (the engine reads format 2's
    `rotated`) when shelves alone do not fit them; other atlases keep their shelf layout."""

    def __init__(self, name, turn=False):
        self.name = name
        self.turn = turn
        self.frames = {}  # name -> (image, trim)

    def add(self, name, img, trim=True):
        if name in self.frames:
            raise SystemExit("atlas %s: frame %s added twice" % (self.name, name))
        if img.mode != "RGBA":
            img = img.convert("RGBA")
        self.frames[name] = (img, trim)
        return name

    def __contains__(self, name):
        return name in self.frames

    def image(self, name):
        return self.frames[name][0]

    def _pack(self, rects, width):
        """Shelf packing, tallest first; returns positions (x, y, turned) and the used height."""
        pos = {}
        x = y = shelf = 0
        for name, (w, h) in rects:
            if w + PAD > width:
                return None, None
            if x + w + PAD > width:
                y += shelf
                x = shelf = 0
            pos[name] = (x + PAD // 2, y + PAD // 2, False)
            x += w + PAD
            shelf = max(shelf, h + PAD)
        return pos, y + shelf

    def write(self, out_dir, rel_plist):
        trimmed = {}
        for name in sorted(self.frames):
            img, trim = self.frames[name]
            box = _trim_box(img) if trim else (0, 0, img.width, img.height)
            trimmed[name] = (img.crop(box), box, img.size)
        rects = sorted(((n, t[0].size) for n, t in trimmed.items()),
                       key=lambda r: (-r[1][1], -r[1][0], r[0]))
        area = sum((w + PAD) * (h + PAD) for _, (w, h) in rects)
        best = None
        widths = [w for w in (256, 512, 1024, 1536, 2048) if w <= MAX_SIDE]
        for width in widths:
            if width * MAX_SIDE < area:
                continue
            pos, height = self._pack(rects, width)
            if pos is None or height > MAX_SIDE:
                continue
            cand = (max(width, height) * 4 + width + height, width, height, pos)
            if best is None or cand[0] < best[0]:
                best = cand
        if best is None and self.turn:
            for width in widths:
                for rule in ("short", "long"):
                    placed = _max_rects(rects, width, MAX_SIDE, rule)
                    if placed is None:
                        continue
                    height = max(placed[n][1] + (w if placed[n][2] else h) + PAD // 2 for n, (w, h) in rects)
                    cand = (max(width, height) * 4 + width + height, width, height, placed)
                    if best is None or cand[0] < best[0]:
                        best = cand
        if best is None:
            raise SystemExit("atlas %s does not fit in %d x %d" % (self.name, MAX_SIDE, MAX_SIDE))
        _, width, height, pos = best
        sheet = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        frames = {}
        for name, (img, box, (W, H)) in trimmed.items():
            x, y, turned = pos[name]
            fw, fh = img.size
            if turned:
                img = img.transpose(Image.ROTATE_270)
            w, h = img.size
            # repeat the edge pixels into the gutter so filtering at a frame's border never blends in
            # transparent texels (a light seam between tiles)
            for dx, dy, edge in ((-1, 0, (0, 0, 1, h)), (1, 0, (w - 1, 0, w, h)),
                                (0, -1, (0, 0, w, 1)), (0, 1, (0, h - 1, w, h))):
                px = x - 1 if dx < 0 else (x + w if dx > 0 else x)
                py = y - 1 if dy < 0 else (y + h if dy > 0 else y)
                sheet.paste(img.crop(edge), (px, py))
            for cx, cy in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
                sheet.paste(img.crop((cx, cy, cx + 1, cy + 1)), (x - 1 if cx == 0 else x + w, y - 1 if cy == 0 else y + h))
            sheet.paste(img, (x, y))
            ox = (box[0] + box[2] - W) // 2
            oy = (H - box[1] - box[3]) // 2
            frames[name] = {
                "frame": "{{%d,%d},{%d,%d}}" % (x, y, fw, fh),
                "offset": "{%d,%d}" % (ox, oy),
                "rotated": turned,
                "sourceColorRect": "{{%d,%d},{%d,%d}}" % (box[0], box[1], fw, fh),
                "sourceSize": "{%d,%d}" % (W, H),
            }
        png_name = os.path.splitext(os.path.basename(rel_plist))[0] + ".png"
        save_texture(sheet, os.path.join(out_dir, os.path.dirname(rel_plist), png_name))
        save_plist({
            "frames": frames,
            "metadata": {
                "format": 2,
                "size": "{%d,%d}" % (width, height),
                "textureFileName": png_name,
                "realTextureFileName": png_name,
            },
        }, os.path.join(out_dir, rel_plist))
        return sheet


class Animations:
    """An animation plist (format 2) naming the atlases its frames come from."""

    def __init__(self, sheets):
        self.sheets = list(sheets)
        self.anims = {}

    def add(self, name, frames, delay, loops=1):
        if name in self.anims:
            raise SystemExit("animation %s added twice" % name)
        self.anims[name] = {
            "delayPerUnit": float(delay),
            "loops": int(loops),
            "frames": [{"spriteframe": f, "delayUnits": 1.0} for f in frames],
        }

    def write(self, out_dir, rel_plist):
        save_plist({"animations": self.anims,
                    "properties": {"format": 2, "spritesheets": self.sheets}},
                   os.path.join(out_dir, rel_plist))


_INT_KEYS = {"maxParticles", "emitterType", "blendFuncSource", "blendFuncDestination"}


def particle(out_dir, rel_plist, texture_name, texture, **params):
    """A particle plist with its texture also embedded (gzip + base64) so it loads on its own."""
    texture = as_uploaded(texture)
    buf = io.BytesIO()
    texture.save(buf, "PNG", optimize=True)
    gz = io.BytesIO()
    with gzip.GzipFile(fileobj=gz, mode="wb", mtime=0) as g:
        g.write(buf.getvalue())
    d = {
        "configName": os.path.splitext(os.path.basename(rel_plist))[0],
        "textureFileName": texture_name,
        "textureImageData": base64.b64encode(gz.getvalue()).decode("ascii"),
    }
    for k, v in params.items():
        d[k] = int(v) if k in _INT_KEYS else float(v)
    save_plist(d, os.path.join(out_dir, rel_plist))
    save_png(texture, os.path.join(out_dir, os.path.dirname(rel_plist), texture_name))
