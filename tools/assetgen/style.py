"""The one drawing style of the game: dark outline, three tones per colour, soft shadows,
captions stroked then filled. Shapes are drawn with cairo, text and blur with Pillow."""

import math
import os

import cairo
import numpy as np
from PIL import Image, ImageFilter, ImageFont, ImageDraw

OUTLINE = (0.16, 0.11, 0.20)  # the single dark outline colour everything shares
OUTLINE_RGB = tuple(int(c * 255) for c in OUTLINE)
LINE = 3.0

CJK_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
CJK_INDEX_NAME = "Noto Sans CJK SC"


def hexrgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def tones(base):
    """Light, mid and dark tone of one colour."""
    r, g, b = hexrgb(base) if isinstance(base, str) else base
    light = tuple(min(1.0, c + (1 - c) * 0.45) for c in (r, g, b))
    dark = tuple(c * 0.62 for c in (r, g, b))
    return light, (r, g, b), dark


# Named colours of the palette; every role and theme picks from these.
PALETTE = {
    "red": "#e8483f", "orange": "#f59a2f", "yellow": "#f7d23e", "lime": "#9ad84a",
    "green": "#3fb960", "teal": "#2bb3a3", "sky": "#5cc4f0", "blue": "#3d7fe0",
    "navy": "#34418f", "purple": "#8f5ad6", "pink": "#f07fb0", "brown": "#a8683a",
    "tan": "#e6be8a", "cream": "#fff3d6", "white": "#f7f7f2", "grey": "#9aa0a8",
    "dark": "#4a4550", "black": "#2b2630", "gold": "#ffc328", "skin": "#f6c9a0",
}


def col(name):
    return tones(PALETTE[name]) if name in PALETTE else tones(name)


# ---------------------------------------------------------------- surfaces

def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    c = cairo.Context(s)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    return s, c


def to_image(s):
    """Cairo's premultiplied BGRA to a straight-alpha RGBA image."""
    s.flush()
    w, h = s.get_width(), s.get_height()
    a = np.ndarray((h, s.get_stride() // 4, 4), dtype=np.uint8, buffer=s.get_data())[:, :w, :]
    a = a.astype(np.float32)
    alpha = a[:, :, 3:4]
    rgb = np.where(alpha > 0, a[:, :, 2::-1] * 255.0 / np.maximum(alpha, 1), 0)
    out = np.concatenate([np.clip(np.rint(rgb), 0, 255), alpha], axis=2).astype(np.uint8)
    return Image.fromarray(out, "RGBA")


def draw(w, h, fn):
    s, c = surface(w, h)
    fn(c)
    return to_image(s)


# ---------------------------------------------------------------- paths

def rrect(c, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    c.new_sub_path()
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    c.close_path()


def ellipse(c, cx, cy, rx, ry):
    c.save()
    c.translate(cx, cy)
    c.scale(max(rx, 0.01), max(ry, 0.01))
    c.new_sub_path()
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()


def poly(c, pts):
    c.move_to(*pts[0])
    for p in pts[1:]:
        c.line_to(*p)
    c.close_path()


def star(c, cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    poly(c, pts)


# ---------------------------------------------------------------- painting

def shade(c, path, colour, light_dir=(-0.35, -0.45), line=LINE, outline=True, flat=False):
    """Fill a path in three tones (mid body, dark lower rim, light upper gloss) and outline it."""
    light, mid, dark = colour if isinstance(colour, tuple) and len(colour) == 3 and \
        isinstance(colour[0], tuple) else col(colour)
    c.save()
    c.new_path()
    path(c)
    x0, y0, x1, y1 = c.fill_extents()
    w, h = x1 - x0, y1 - y0
    c.set_source_rgb(*mid)
    c.fill_preserve()
    if not flat and w > 0 and h > 0:
        c.save()
        c.clip_preserve()
        # dark tone where the shape, nudged towards the light, no longer covers it: the lower rim
        c.new_path()
        c.set_source_rgb(*dark)
        c.rectangle(x0 - 2, y0 - 2, w + 4, h + 4)
        c.fill()
        c.save()
        c.translate(light_dir[0] * w * 0.10, light_dir[1] * h * 0.16)
        c.new_path()
        path(c)
        c.restore()
        c.set_source_rgb(*mid)
        c.fill()
        # light tone: a soft gloss towards the light
        gx = x0 + w * (0.5 + light_dir[0] * 0.55)
        gy = y0 + h * (0.5 + light_dir[1] * 0.55)
        c.set_source_rgba(*light, 0.95)
        ellipse(c, gx, gy, w * 0.22, h * 0.13)
        c.fill()
        c.restore()
    if outline:
        c.new_path()
        path(c)
        c.set_source_rgb(*OUTLINE)
        c.set_line_width(line)
        c.stroke()
    c.restore()


def fill(c, path, rgb, alpha=1.0):
    c.save()
    c.new_path()
    path(c)
    c.set_source_rgba(*rgb, alpha)
    c.fill()
    c.restore()


def stroke(c, path, rgb=OUTLINE, width=LINE, alpha=1.0):
    c.save()
    c.new_path()
    path(c)
    c.set_source_rgba(*rgb, alpha)
    c.set_line_width(width)
    c.stroke()
    c.restore()


def vgradient(c, x, y, w, h, stops):
    g = cairo.LinearGradient(x, y, x, y + h)
    for t, rgb in stops:
        g.add_color_stop_rgb(t, *rgb)
    c.rectangle(x, y, w, h)
    c.set_source(g)
    c.fill()


def eye(c, x, y, r, look=(0.25, 0.0), closed=False):
    if closed:
        stroke(c, lambda c: (c.move_to(x - r, y), c.curve_to(x - r * .5, y + r * .7, x + r * .5,
                                                               y + r * .7, x + r, y)), width=LINE)
        return
    fill(c, lambda c: ellipse(c, x, y, r, r * 1.08), hexrgb("#ffffff"))
    stroke(c, lambda c: ellipse(c, x, y, r, r * 1.08), width=LINE * 0.8)
    px, py = x + look[0] * r, y + look[1] * r
    fill(c, lambda c: ellipse(c, px, py, r * 0.52, r * 0.58), OUTLINE)
    fill(c, lambda c: ellipse(c, px - r * 0.2, py - r * 0.25, r * 0.18, r * 0.18), (1, 1, 1))


def cheek(c, x, y, r):
    fill(c, lambda c: ellipse(c, x, y, r, r * 0.6), hexrgb("#ff7b8a"), 0.55)


# ---------------------------------------------------------------- image operations

def drop_shadow(img, dx=0, dy=4, blur=4, alpha=0.38, pad=None):
    """The image over its own blurred dark silhouette, grown by the blur so nothing is cut."""
    pad = pad if pad is not None else blur * 2 + max(abs(dx), abs(dy))
    w, h = img.size
    out = Image.new("RGBA", (w + 2 * pad, h + 2 * pad), (0, 0, 0, 0))
    a = img.getchannel("A")
    sh = Image.new("RGBA", out.size, OUTLINE_RGB + (0,))
    mask = Image.new("L", out.size, 0)
    mask.paste(a, (pad + dx, pad + dy))
    mask = mask.filter(ImageFilter.GaussianBlur(blur)).point(lambda v: int(v * alpha))
    sh.putalpha(mask)
    out = Image.alpha_composite(out, sh)
    layer = Image.new("RGBA", out.size, (0, 0, 0, 0))
    layer.paste(img, (pad, pad))
    return Image.alpha_composite(out, layer)


def silhouette(img, rgb=(30, 26, 40), alpha=235):
    """The dark figure used for roles not yet bought."""
    a = img.getchannel("A").point(lambda v: v * alpha // 255)
    out = Image.new("RGBA", img.size, rgb + (0,))
    out.putalpha(a)
    return out


def greyed(img):
    grey = img.convert("LA").convert("RGBA")
    grey.putalpha(img.getchannel("A"))
    return grey


def tint(img, rgb):
    out = Image.new("RGBA", img.size, rgb + (0,))
    out.putalpha(img.getchannel("A"))
    return out


def over(base, top, x=0, y=0):
    layer = Image.new("RGBA", base.size, (0, 0, 0, 0))
    layer.paste(top, (int(x), int(y)))
    return Image.alpha_composite(base, layer)


def over_center(base, top, cx, cy):
    return over(base, top, round(cx - top.width / 2), round(cy - top.height / 2))


def fit(img, w, h):
    """Centre an image on a canvas of exactly w x h (cropping what does not fit)."""
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    return over_center(out, img, w / 2, h / 2)


def flip_h(img):
    return img.transpose(Image.FLIP_LEFT_RIGHT)


def flip_v(img):
    return img.transpose(Image.FLIP_TOP_BOTTOM)


def rotate(img, deg):
    """Rotate clockwise about the centre, keeping the canvas size."""
    return img.rotate(-deg, resample=Image.BICUBIC, center=(img.width / 2, img.height / 2))


def scaled(img, f):
    return img.resize((max(1, round(img.width * f)), max(1, round(img.height * f))), Image.LANCZOS)


# ---------------------------------------------------------------- text

_font_cache = {}


def _cjk_index():
    if not os.path.exists(CJK_FONT):
        raise SystemExit("asset generator: font %s is missing (apt-get install fonts-noto-cjk)" % CJK_FONT)
    for i in range(10):
        f = ImageFont.truetype(CJK_FONT, 12, index=i)
        if f.getname()[0] == CJK_INDEX_NAME:
            return i
    raise SystemExit("asset generator: %s has no face %r" % (CJK_FONT, CJK_INDEX_NAME))


def font(size):
    key = int(size)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(CJK_FONT, key, index=_cjk_index())
    return _font_cache[key]


def check_glyphs(text, size=40):
    """Fail loudly rather than ship a caption drawn as empty boxes."""
    f = font(size)
    tofu = f.getmask(chr(0x10FFFD)).getbbox()
    for ch in set(text):
        if ch.isspace():
            continue
        if f.getmask(ch).getbbox() == tofu:
            raise SystemExit("asset generator: no glyph for %r in %s" % (ch, CJK_FONT))


def caption(text, size, fill_rgb="#ffffff", stroke_px=None, stroke_rgb=OUTLINE_RGB, shadow=True):
    """Outlined text: a thick dark stroke under the fill, plus a soft drop shadow."""
    check_glyphs(text)
    f = font(size)
    sw = int(stroke_px if stroke_px is not None else max(2, round(size * 0.12)))
    fill_c = tuple(int(v * 255) for v in hexrgb(fill_rgb)) if isinstance(fill_rgb, str) else fill_rgb
    bbox = ImageDraw.Draw(Image.new("RGBA", (1, 1))).textbbox((0, 0), text, font=f, stroke_width=sw)
    w, h = bbox[2] - bbox[0] + 2, bbox[3] - bbox[1] + 2
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.text((1 - bbox[0], 1 - bbox[1]), text, font=f, fill=fill_c + (255,), stroke_width=sw,
           stroke_fill=stroke_rgb + (255,))
    if shadow:
        img = drop_shadow(img, 0, max(2, size // 14), max(2, size // 16), 0.45)
    return img


def caption_pair(en, zh, size, fill_rgb="#ffffff", stroke_px=None, zh_fill_rgb="#ffffff", gap=-6):
    """One caption for both languages, for art shared by every player: the English line over the
    Chinese one at about 0.6 of its size, centred."""
    top = caption(en, size, fill_rgb, stroke_px)
    bottom = caption(zh, max(12, int(size * 0.58)), zh_fill_rgb,
                     None if stroke_px is None else max(2, int(stroke_px * 0.65)))
    img = Image.new("RGBA", (max(top.width, bottom.width), top.height + bottom.height + gap), (0, 0, 0, 0))
    img = over_center(img, top, img.width / 2, top.height / 2)
    return over_center(img, bottom, img.width / 2, top.height + gap + bottom.height / 2)


def fit_caption(text, max_w, max_h, size, **kw):
    """The largest caption no bigger than the box, starting from size."""
    while True:
        img = caption(text, size, **kw)
        if (img.width <= max_w and img.height <= max_h) or size <= 10:
            return img
        size -= 2


# ---------------------------------------------------------------- common widgets

def button(w, h, colour, label=None, label_size=None, radius=None, icon=None, text_rgb="#ffffff", shadow=4):
    """A rounded, raised button with an outlined caption; w x h is the face, shadow added around
    (shadow is its drop and blur: the frame grows by three times it on every side)."""
    r = radius if radius is not None else h * 0.32
    light, mid, dark = col(colour)
    depth = max(4, round(h * 0.09))

    def paint(c):
        x, y, bw, bh = LINE, LINE, w - 2 * LINE, h - 2 * LINE - depth
        fill(c, lambda c: rrect(c, x, y + depth, bw, bh, r), dark)
        stroke(c, lambda c: rrect(c, x, y + depth, bw, bh, r))
        c.save()
        c.new_path()
        rrect(c, x, y, bw, bh, r)
        g = cairo.LinearGradient(0, y, 0, y + bh)
        g.add_color_stop_rgb(0, *light)
        g.add_color_stop_rgb(0.45, *mid)
        g.add_color_stop_rgb(1, *mid)
        c.set_source(g)
        c.fill_preserve()
        c.set_source_rgb(*OUTLINE)
        c.set_line_width(LINE)
        c.stroke()
        c.restore()
        fill(c, lambda c: rrect(c, x + bw * 0.08, y + bh * 0.10, bw * 0.84, bh * 0.22, bh * 0.11),
             (1, 1, 1), 0.35)

    img = draw(w, h, paint)
    face_h = h - 2 * LINE - depth
    if icon is not None:
        img = over_center(img, icon, w / 2 if label is None else LINE + face_h * 0.62,
                          LINE + face_h / 2)
    if label:
        left = LINE + (face_h * 1.1 if icon is not None else 0)
        avail = w - left - LINE - w * 0.08
        cap = fit_caption(label, avail, face_h * 0.9, label_size or int(face_h * 0.52),
                          fill_rgb=text_rgb, shadow=False)
        img = over_center(img, cap, left + (w - left - LINE) / 2, LINE + face_h / 2)
    return drop_shadow(img, 0, shadow, shadow, 0.35)
