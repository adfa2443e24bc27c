"""One parametric cartoon figure the roles of every game are built from, so all 36 share a look.

A figure is a dict of traits; `draw_figure` paints it centred at (cx, cy) with body radius r.
`phase` (0..1) drives what animates: wings, feet, tail, ears."""

import math

from . import style as S


def _body_path(shape, cx, cy, r, girth=1.0):
    def path(c):
        if shape == "egg":
            g = girth
            c.move_to(cx, cy - r * 1.22)
            c.curve_to(cx + r * 0.95 * g, cy - r * 1.2, cx + r * 1.05 * g, cy + r, cx, cy + r * 0.98)
            c.curve_to(cx - r * 1.05 * g, cy + r, cx - r * 0.95 * g, cy - r * 1.2, cx, cy - r * 1.22)
            c.close_path()
        elif shape == "square":
            S.rrect(c, cx - r, cy - r * 0.95, 2 * r, 1.95 * r, r * 0.45)
        elif shape == "tall":
            S.rrect(c, cx - r * 0.8, cy - r * 1.15, 1.6 * r, 2.2 * r, r * 0.75)
        elif shape == "wide":
            S.ellipse(c, cx, cy, r * 1.15, r * 0.9)
        else:
            S.ellipse(c, cx, cy, r, r * 0.96)
    return path


def draw_figure(c, f, cx, cy, r, phase=0.0, mood=None, facing=1):
    """Paint figure f. facing 1 looks right, -1 looks left."""
    col = f.get("colour", "yellow")
    shape = f.get("shape", "round")
    mood = mood or f.get("mood", "normal")
    sw = 2 * math.pi * phase
    c.save()
    if facing < 0:
        c.translate(2 * cx, 0)
        c.scale(-1, 1)

    # tail behind the body
    tail = f.get("tail")
    if tail == "cat":
        a = math.sin(sw) * 0.35
        S.stroke(c, lambda c: (c.move_to(cx - r * 0.8, cy + r * 0.5),
                               c.curve_to(cx - r * 1.6, cy + r * 0.4, cx - r * 1.5, cy - r * (0.4 + a),
                                          cx - r * 1.25, cy - r * (0.9 + a))), S.OUTLINE, r * 0.34)
        S.stroke(c, lambda c: (c.move_to(cx - r * 0.8, cy + r * 0.5),
                               c.curve_to(cx - r * 1.6, cy + r * 0.4, cx - r * 1.5, cy - r * (0.4 + a),
                                          cx - r * 1.25, cy - r * (0.9 + a))), S.col(col)[1], r * 0.34 - 6)
    elif tail == "feather":
        k = (f.get("tail_reach", 1.5) - 0.7) / 0.8  # how far behind the centre the tip is, in r
        back = lambda v: cx - r * (0.7 + (v - 0.7) * k)
        S.shade(c, lambda c: S.poly(c, [(back(0.7), cy), (back(1.45), cy - r * 0.35),
                                        (back(1.35), cy + r * 0.15), (back(1.5), cy + r * 0.45),
                                        (back(0.7), cy + r * 0.45)]), f.get("tail_colour", col), flat=True)

    # far wing / ears behind
    ears = f.get("ears")
    if ears == "cat" or ears == "fox":
        for sx in (-1, 1):
            tip = (cx + sx * r * 0.62, cy - r * 1.28 - math.sin(sw) * r * 0.04 * sx)
            S.shade(c, lambda c: S.poly(c, [(cx + sx * r * 0.15, cy - r * 0.8), tip,
                                            (cx + sx * r * 0.9, cy - r * 0.45)]), col, flat=True)
            S.fill(c, lambda c: S.poly(c, [(cx + sx * r * 0.3, cy - r * 0.78),
                                           (tip[0] - sx * r * 0.05, tip[1] + r * 0.25),
                                           (cx + sx * r * 0.72, cy - r * 0.55)]), S.col("pink")[0])
    elif ears == "bunny":
        for sx in (-1, 1):
            tilt = sx * 0.15 + math.sin(sw + sx) * 0.08
            S.shade(c, lambda c: (c.save(), c.translate(cx + sx * r * 0.38, cy - r * 0.75), c.rotate(tilt),
                                  S.ellipse(c, 0, -r * 0.6, r * 0.24, r * 0.7), c.restore()), col, flat=True)
            S.fill(c, lambda c: (c.save(), c.translate(cx + sx * r * 0.38, cy - r * 0.75), c.rotate(tilt),
                                 S.ellipse(c, 0, -r * 0.6, r * 0.11, r * 0.5), c.restore()), S.col("pink")[0])
    elif ears == "bear" or ears == "mouse":
        er = r * (0.32 if ears == "bear" else 0.42)
        for sx in (-1, 1):
            S.shade(c, lambda c: S.ellipse(c, cx + sx * r * 0.66, cy - r * 0.72, er, er), col, flat=True)
            S.fill(c, lambda c: S.ellipse(c, cx + sx * r * 0.66, cy - r * 0.72, er * 0.55, er * 0.55),
                   S.col("pink")[0])
    elif ears == "horns":
        for sx in (-1, 1):
            S.shade(c, lambda c: S.poly(c, [(cx + sx * r * 0.25, cy - r * 0.82), (cx + sx * r * 0.55, cy - r * 1.35),
                                            (cx + sx * r * 0.62, cy - r * 0.7)]), "cream", flat=True)

    # feet
    feet = f.get("feet")
    if feet:
        fc = f.get("feet_colour", "orange")
        for i, sx in enumerate((-1, 1)):
            lift = math.sin(sw + i * math.pi) * r * 0.18 if feet == "run" else 0
            fx = cx + sx * r * 0.42 + (math.cos(sw + i * math.pi) * r * 0.25 if feet == "run" else 0)
            fy = cy + r * 0.98 - max(0, lift)
            S.shade(c, lambda c: S.ellipse(c, fx + r * 0.1, fy, r * 0.3, r * 0.17), fc, flat=True)

    # body
    body = _body_path(shape, cx, cy, r, f.get("girth", 1.0))
    S.shade(c, body, col)
    belly = f.get("belly")
    if belly:
        c.save()
        c.new_path()
        body(c)
        c.clip()
        S.fill(c, lambda c: S.ellipse(c, cx + r * 0.18, cy + r * 0.45, r * 0.68, r * 0.55), S.col(belly)[1])
        c.restore()
        S.stroke(c, body)
    spots = f.get("spots")
    if spots:
        c.save()
        c.new_path()
        body(c)
        c.clip()
        for (sx, sy, sr) in ((-0.5, -0.3, 0.22), (0.45, 0.35, 0.18), (-0.1, 0.6, 0.15), (0.3, -0.55, 0.14)):
            S.fill(c, lambda c: S.ellipse(c, cx + sx * r, cy + sy * r, sr * r, sr * r), S.col(spots)[1])
        c.restore()
        S.stroke(c, body)
    stripes = f.get("stripes")
    if stripes:
        c.save()
        c.new_path()
        body(c)
        c.clip()
        for k in (-0.55, -0.15):
            S.stroke(c, lambda c: (c.move_to(cx - r * 1.2, cy + k * r), c.curve_to(cx - r * 0.4, cy + (k - 0.15) * r,
                                                                                 cx + r * 0.4, cy + (k + 0.15) * r,
                                                                                 cx + r * 1.2, cy + k * r)),
                     S.col(stripes)[1], r * 0.16)
        c.restore()
        S.stroke(c, body)

    # face
    ex = cx + r * 0.22
    ey = cy - r * 0.18
    er = r * 0.22
    look = (0.3, 0.05)
    if mood == "scared":
        look = (0.0, -0.2)
    closed = mood in ("hurt", "happy")
    if mood == "hurt":
        for dx in (-r * 0.35, r * 0.35):
            x0, y0 = ex + dx, ey
            for a, b in (((-1, -1), (1, 1)), ((1, -1), (-1, 1))):
                S.stroke(c, lambda c: (c.move_to(x0 + a[0] * er * 0.6, y0 + a[1] * er * 0.6),
                                       c.line_to(x0 + b[0] * er * 0.6, y0 + b[1] * er * 0.6)), width=S.LINE)
    else:
        for dx in (-r * 0.35, r * 0.35):
            S.eye(c, ex + dx, ey, er, look, closed=closed)
    if mood == "angry" or f.get("brows"):
        for sx in (-1, 1):
            S.stroke(c, lambda c: (c.move_to(ex + sx * r * 0.35 - r * 0.14, ey - er * 1.5 - sx * r * 0.05),
                                   c.line_to(ex + sx * r * 0.35 + r * 0.14, ey - er * 1.5 + sx * r * 0.05)),
                     width=S.LINE * 1.3)
    S.cheek(c, ex - r * 0.55, ey + r * 0.32, r * 0.13)
    S.cheek(c, ex + r * 0.58, ey + r * 0.32, r * 0.13)
    if f.get("beak"):
        bc = f.get("beak_colour", "orange")
        S.shade(c, lambda c: S.poly(c, [(ex + r * 0.58, ey + r * 0.08), (ex + r * 1.05, ey + r * 0.24),
                                        (ex + r * 0.58, ey + r * 0.4)]), bc, flat=True)
    elif f.get("snout"):
        S.shade(c, lambda c: S.ellipse(c, ex + r * 0.05, ey + r * 0.38, r * 0.3, r * 0.2), f["snout"], flat=True)
        S.fill(c, lambda c: S.ellipse(c, ex + r * 0.05, ey + r * 0.3, r * 0.09, r * 0.06), S.OUTLINE)
    else:
        if mood in ("scared", "hurt"):
            S.fill(c, lambda c: S.ellipse(c, ex, ey + r * 0.42, r * 0.12, r * 0.14), S.OUTLINE)
        else:
            S.stroke(c, lambda c: (c.move_to(ex - r * 0.13, ey + r * 0.36),
                                   c.curve_to(ex - r * 0.05, ey + r * 0.48, ex + r * 0.08, ey + r * 0.48,
                                              ex + r * 0.15, ey + r * 0.36)), width=S.LINE)
    if f.get("whiskers"):
        for k in (-1, 1):
            S.stroke(c, lambda c: (c.move_to(ex + r * 0.45, ey + r * 0.35), c.line_to(ex + r * 0.85, ey + r * (0.3 + k * 0.1))),
                     width=2)

    # headwear
    hat = f.get("hat")
    hc = f.get("hat_colour", "red")
    if hat == "cap":
        S.shade(c, lambda c: (c.arc(cx, cy - r * 0.45, r * 0.72, math.pi, 2 * math.pi), c.close_path()), hc, flat=True)
        S.shade(c, lambda c: S.rrect(c, cx + r * 0.1, cy - r * 0.55, r * 0.95, r * 0.2, r * 0.1), hc, flat=True)
    elif hat == "crown":
        S.shade(c, lambda c: S.poly(c, [(cx - r * 0.45, cy - r * 0.75), (cx - r * 0.5, cy - r * 1.3),
                                        (cx - r * 0.22, cy - r * 1.02), (cx, cy - r * 1.38), (cx + r * 0.22, cy - r * 1.02),
                                        (cx + r * 0.5, cy - r * 1.3), (cx + r * 0.45, cy - r * 0.75)]), "gold", flat=True)
        S.fill(c, lambda c: S.ellipse(c, cx, cy - r * 0.92, r * 0.08, r * 0.08), S.col("red")[1])
    elif hat == "band":
        c.save()
        c.new_path()
        body(c)
        c.clip()
        S.fill(c, lambda c: c.rectangle(cx - r * 1.3, cy - r * 0.72, r * 2.6, r * 0.26), S.col(hc)[1])
        c.restore()
        S.stroke(c, lambda c: (c.move_to(cx - r * 1.0, cy - r * 0.72), c.line_to(cx + r * 1.0, cy - r * 0.72)), width=2.5)
        S.stroke(c, lambda c: (c.move_to(cx - r * 1.0, cy - r * 0.46), c.line_to(cx + r * 1.0, cy - r * 0.46)), width=2.5)
        a = math.sin(sw) * 0.2
        for k in (0, 1):
            S.shade(c, lambda c: S.poly(c, [(cx - r * 0.9, cy - r * 0.6), (cx - r * (1.55 - k * 0.1), cy - r * (0.75 + a - k * 0.35)),
                                            (cx - r * (1.5 - k * 0.1), cy - r * (0.5 + a - k * 0.35))]), hc, flat=True)
    elif hat == "bow":
        for sx in (-1, 1):
            S.shade(c, lambda c: S.poly(c, [(cx + r * 0.35, cy - r * 0.95), (cx + r * 0.35 + sx * r * 0.38, cy - r * 1.2),
                                            (cx + r * 0.35 + sx * r * 0.38, cy - r * 0.7)]), hc, flat=True)
        S.shade(c, lambda c: S.ellipse(c, cx + r * 0.35, cy - r * 0.95, r * 0.11, r * 0.11), hc, flat=True)
    elif hat == "tuft":
        for k in (-1, 0, 1):
            S.shade(c, lambda c: S.poly(c, [(cx + k * r * 0.16 - r * 0.1, cy - r * 0.9), (cx + k * r * 0.3, cy - r * 1.35),
                                            (cx + k * r * 0.16 + r * 0.1, cy - r * 0.9)]), hc, flat=True)
    elif hat == "helmet":
        S.shade(c, lambda c: (c.arc(cx, cy - r * 0.25, r * 0.98, math.pi * 1.02, math.pi * 1.98), c.close_path()), hc)
        S.fill(c, lambda c: S.rrect(c, cx - r * 0.1, cy - r * 1.1, r * 0.2, r * 0.8, r * 0.1), (1, 1, 1), 0.8)
    elif hat == "goggles":
        S.fill(c, lambda c: c.rectangle(cx - r * 0.98, cy - r * 0.62, r * 1.96, r * 0.14), S.col("brown")[2])
        for dx in (-r * 0.08, r * 0.52):
            S.shade(c, lambda c: S.ellipse(c, cx + dx, cy - r * 0.58, r * 0.22, r * 0.18), "sky")
    elif hat == "leaf":
        S.stroke(c, lambda c: (c.move_to(cx, cy - r * 0.9), c.line_to(cx + r * 0.05, cy - r * 1.2)), width=3)
        S.shade(c, lambda c: S.ellipse(c, cx + r * 0.28, cy - r * 1.2, r * 0.26, r * 0.12), "green", flat=True)
    elif hat == "antenna":
        S.stroke(c, lambda c: (c.move_to(cx, cy - r * 0.9), c.line_to(cx, cy - r * 1.35)), width=3)
        S.shade(c, lambda c: S.ellipse(c, cx, cy - r * 1.4, r * 0.14, r * 0.14), hc)

    # near wing in front
    wings = f.get("wings")
    if wings:
        wc = f.get("wing_colour", col)
        a = math.sin(sw) * 0.9
        S.shade(c, lambda c: (c.save(), c.translate(cx - r * 0.3, cy + r * 0.1), c.rotate(-a * 0.8),
                              S.ellipse(c, -r * 0.35, 0, r * 0.5, r * 0.28), c.restore()), wc)
    arms = f.get("arms")
    if arms:
        ac = f.get("arm_colour", col)
        S.shade(c, lambda c: S.ellipse(c, cx + r * 0.55, cy + r * 0.35, r * 0.2, r * 0.16), ac, flat=True)
    c.restore()


def figure(f, w, h, r=None, cx=None, cy=None, phase=0.0, mood=None, facing=1, extra=None, under=None):
    """An image of w x h with the figure drawn on it; extra(c) paints after, under(c) before."""
    r = r if r is not None else min(w, h) * 0.32
    cx = w / 2 if cx is None else cx
    cy = h / 2 if cy is None else cy

    def paint(c):
        if under:
            under(c)
        draw_figure(c, f, cx, cy, r, phase, mood, facing)
        if extra:
            extra(c)
    return S.draw(w, h, paint)


def icon(img, size=60):
    """The small HUD portrait: the figure fitted in a round badge."""
    d = size

    def paint(c):
        S.shade(c, lambda c: S.ellipse(c, d / 2, d / 2, d / 2 - 3, d / 2 - 3), "cream", flat=True)
    badge = S.draw(d, d, paint)
    box = img.getchannel("A").getbbox() or (0, 0, img.width, img.height)
    crop = img.crop(box)
    k = (d - 10) / max(crop.width, crop.height)
    fig = S.scaled(crop, k)
    return S.drop_shadow(S.over_center(badge, fig, d / 2, d / 2), 0, 2, 2, 0.3, pad=4)


def _drawn_box(f, r, phase, mood, facing):
    """The alpha >= 128 box of figure f drawn at radius r, relative to its centre point."""
    size = int(r * 6) + 40
    img = figure(f, size, size, r=r, cx=size / 2, cy=size / 2, phase=phase, mood=mood, facing=facing)
    x0, y0, x1, y1 = img.getchannel("A").point(lambda v: 255 if v >= 128 else 0).getbbox()
    return x0 - size / 2, y0 - size / 2, x1 - size / 2, y1 - size / 2


def fit(f, box, phase=0.0, mood=None, facing=1, align=(0.5, 0.5), r=None):
    """(r, cx, cy) that draw figure f as large as fits inside box (x0, y0, x1, y1, in image pixels),
    its drawn outline touching the box on the tighter axis and placed by align on the other
    (0 the left or top side, 1 the right or bottom); given r, only placed. Pass the same phase for
    every frame of a loop so the figure keeps its size."""
    bx0, by0, bx1, by1 = box
    fixed = r is not None
    r = r or 30.0
    for _ in range(0 if fixed else 3):  # the outline is not scaled with r, so settle in a few steps
        x0, y0, x1, y1 = _drawn_box(f, r, phase, mood, facing)
        r *= min((bx1 - bx0) / (x1 - x0), (by1 - by0) / (y1 - y0))
    x0, y0, x1, y1 = _drawn_box(f, r, phase, mood, facing)
    ax, ay = align
    cx = bx0 - x0 + ((bx1 - bx0) - (x1 - x0)) * ax
    cy = by0 - y0 + ((by1 - by0) - (y1 - y0)) * ay
    return r, cx, cy
