"""Draws one texture from its primitive list into a cairo surface. Primitive
coordinates are art points inside the texture's own box (origin top left)."""
import math

import cairo

import pictures
import shaping

# Named icons as unit-square polygons or drawing functions.
_POLYS = {
    "home": [(0.5, 0.08), (0.95, 0.5), (0.82, 0.5), (0.82, 0.92), (0.6, 0.92), (0.6, 0.64),
             (0.4, 0.64), (0.4, 0.92), (0.18, 0.92), (0.18, 0.5), (0.05, 0.5)],
    "back": [(0.08, 0.5), (0.5, 0.1), (0.5, 0.34), (0.92, 0.34), (0.92, 0.66), (0.5, 0.66),
             (0.5, 0.9)],
    "play": [(0.26, 0.1), (0.9, 0.5), (0.26, 0.9)],
    "diamond": [(0.5, 0.04), (0.92, 0.5), (0.5, 0.96), (0.08, 0.5)],
    "triangle": [(0.5, 0.08), (0.95, 0.88), (0.05, 0.88)],
    "bolt": [(0.58, 0.02), (0.18, 0.56), (0.46, 0.56), (0.38, 0.98), (0.82, 0.4), (0.54, 0.4)],
    "kite": [(0.5, 0.02), (0.86, 0.4), (0.5, 0.98), (0.14, 0.4)],
}


def colour(text):
    """(r, g, b, a) from "#RRGGBB" or "#RRGGBBAA"."""
    h = text.lstrip("#")
    a = int(h[6:8], 16) / 255 if len(h) == 8 else 1.0
    return int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a


def _unit(ctx, box):
    x, y, w, h = box
    ctx.translate(x, y)
    ctx.scale(w, h)


def _poly(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def _star(ctx, points=5, inner=0.45):
    for i in range(points * 2):
        r = 0.5 if i % 2 == 0 else 0.5 * inner
        a = -math.pi / 2 + i * math.pi / points
        (ctx.move_to if i == 0 else ctx.line_to)(0.5 + r * math.cos(a), 0.52 + r * math.sin(a))
    ctx.close_path()


def _heart(ctx):
    ctx.move_to(0.5, 0.92)
    ctx.curve_to(0.1, 0.62, 0.0, 0.35, 0.15, 0.18)
    ctx.curve_to(0.3, 0.02, 0.48, 0.12, 0.5, 0.28)
    ctx.curve_to(0.52, 0.12, 0.7, 0.02, 0.85, 0.18)
    ctx.curve_to(1.0, 0.35, 0.9, 0.62, 0.5, 0.92)
    ctx.close_path()


def _flower(ctx):
    for i in range(6):
        a = i * math.pi / 3
        ctx.new_sub_path()
        ctx.arc(0.5 + 0.26 * math.cos(a), 0.5 + 0.26 * math.sin(a), 0.2, 0, 2 * math.pi)


def _moon(ctx):
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.arc(0.5, 0.5, 0.44, 0, 2 * math.pi)
    ctx.new_sub_path()
    ctx.arc(0.68, 0.38, 0.36, 0, 2 * math.pi)


def _sun(ctx):
    ctx.arc(0.5, 0.5, 0.26, 0, 2 * math.pi)
    for i in range(8):
        a = i * math.pi / 4
        c, s = math.cos(a), math.sin(a)
        _poly(ctx, [(0.5 + 0.34 * c - 0.06 * s, 0.5 + 0.34 * s + 0.06 * c),
                    (0.5 + 0.49 * c, 0.5 + 0.49 * s),
                    (0.5 + 0.34 * c + 0.06 * s, 0.5 + 0.34 * s - 0.06 * c)])


def _drop(ctx):
    ctx.move_to(0.5, 0.04)
    ctx.curve_to(0.62, 0.3, 0.85, 0.48, 0.85, 0.66)
    ctx.curve_to(0.85, 0.86, 0.68, 0.96, 0.5, 0.96)
    ctx.curve_to(0.32, 0.96, 0.15, 0.86, 0.15, 0.66)
    ctx.curve_to(0.15, 0.48, 0.38, 0.3, 0.5, 0.04)
    ctx.close_path()


def _ring(ctx):
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.arc(0.5, 0.5, 0.46, 0, 2 * math.pi)
    ctx.new_sub_path()
    ctx.arc(0.5, 0.5, 0.28, 0, 2 * math.pi)


def _dots(ctx):
    for cx, cy in ((0.28, 0.28), (0.72, 0.28), (0.28, 0.72), (0.72, 0.72)):
        ctx.new_sub_path()
        ctx.arc(cx, cy, 0.17, 0, 2 * math.pi)


_FILLED = {"star": _star, "heart": _heart, "flower": _flower, "moon": _moon, "sun": _sun,
           "drop": _drop, "ring": _ring, "dots": _dots}


def _stroke_icon(ctx, name):
    """Icons drawn as thick round strokes; line width is relative to the box."""
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_width(0.16)
    if name == "next":
        ctx.move_to(0.36, 0.14), ctx.line_to(0.72, 0.5), ctx.line_to(0.36, 0.86)
    elif name == "prev":
        ctx.move_to(0.64, 0.14), ctx.line_to(0.28, 0.5), ctx.line_to(0.64, 0.86)
    elif name == "close":
        ctx.move_to(0.18, 0.18), ctx.line_to(0.82, 0.82)
        ctx.move_to(0.82, 0.18), ctx.line_to(0.18, 0.82)
    elif name == "tick":
        ctx.move_to(0.14, 0.52), ctx.line_to(0.4, 0.8), ctx.line_to(0.88, 0.2)
    elif name == "restart":
        ctx.arc(0.5, 0.54, 0.32, math.radians(-60), math.radians(230))
        ctx.stroke()
        _poly(ctx, [(0.58, 0.02), (0.9, 0.2), (0.6, 0.4)])
        ctx.fill()
        return
    ctx.stroke()


ICONS = sorted(list(_POLYS) + list(_FILLED) + ["next", "prev", "close", "tick", "restart"])


def _paint(ctx, prim):
    """Fills and/or strokes the current path as the primitive asks."""
    if "fill" in prim:
        ctx.set_source_rgba(*colour(prim["fill"]))
        if "stroke" in prim:
            ctx.fill_preserve()
        else:
            ctx.fill()
    if "stroke" in prim:
        ctx.set_source_rgba(*colour(prim["stroke"]))
        ctx.set_line_width(prim.get("lw", 2))
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()
    ctx.new_path()


def _rounded(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def _ellipse(ctx, box, rot):
    """An ellipse [cx, cy, rx, ry] turned by rot degrees (clockwise on screen)."""
    cx, cy, rx, ry = box
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(math.radians(rot))
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def _line(ctx, prim):
    """An open polyline with round ends: stems, tails, whiskers."""
    pts = prim["line"]
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    _paint(ctx, {k: v for k, v in prim.items() if k != "fill"})
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)


def _outline(ctx, prim):
    """Contours of M, L, Q and C commands, such as a glyph outline in art pixels of the board:
    a point p is drawn at offset + (p - at) x scale. Open contours (closed false) get round
    ends, so that a zero-length line is a dot."""
    ax, ay = prim.get("at", [0, 0])
    ox, oy = prim.get("offset", [0, 0])
    s = prim.get("scale", 1)

    def pt(x, y):
        return ox + (x - ax) * s, oy + (y - ay) * s

    for contour in prim["outline"]:
        cur = None
        for c in contour:
            if c[0] == "M":
                cur = pt(*c[1:3])
                ctx.move_to(*cur)
            elif c[0] == "L":
                cur = pt(*c[1:3])
                ctx.line_to(*cur)
            elif c[0] == "Q":  # quadratic as cubic
                q, e = pt(*c[1:3]), pt(*c[3:5])
                ctx.curve_to(cur[0] + 2 / 3 * (q[0] - cur[0]), cur[1] + 2 / 3 * (q[1] - cur[1]),
                             e[0] + 2 / 3 * (q[0] - e[0]), e[1] + 2 / 3 * (q[1] - e[1]), *e)
                cur = e
            elif c[0] == "C":
                cur = pt(*c[5:7])
                ctx.curve_to(*pt(*c[1:3]), *pt(*c[3:5]), *cur)
        if prim.get("closed", True):
            ctx.close_path()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    _paint(ctx, prim)
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)


def _draw_icon(ctx, prim):
    name = prim["icon"]
    ctx.save()
    _unit(ctx, prim["box"])
    ctx.set_source_rgba(*colour(prim.get("fill", "#FFFFFF")))
    if name in _POLYS:
        _poly(ctx, _POLYS[name])
        ctx.fill()
    elif name in _FILLED:
        _FILLED[name](ctx)
        ctx.fill()
    else:
        _stroke_icon(ctx, name)
    ctx.restore()
    ctx.new_path()


def draw(ctx, prims, text_of):
    """Draws the primitives in order. text_of turns a primitive's "text" or
    "letters" entry into the string to show."""
    for prim in prims:
        if "rect" in prim:
            x, y, w, h = prim["rect"]
            _rounded(ctx, x, y, w, h, prim.get("r", 0)) if prim.get("r") else ctx.rectangle(x, y, w, h)
            _paint(ctx, prim)
        elif "circle" in prim:
            cx, cy, r = prim["circle"]
            ctx.arc(cx, cy, r, 0, 2 * math.pi)
            _paint(ctx, prim)
        elif "poly" in prim:
            _poly(ctx, prim["poly"])
            _paint(ctx, prim)
        elif "ellipse" in prim:
            _ellipse(ctx, prim["ellipse"], prim.get("rot", 0))
            _paint(ctx, prim)
        elif "line" in prim:
            _line(ctx, prim)
        elif "icon" in prim:
            _draw_icon(ctx, prim)
        elif "part" in prim:
            _word_part(ctx, prim, text_of)
        elif "outline" in prim:
            _outline(ctx, prim)
        elif "picture" in prim:
            pictures.draw(ctx, prim, prim["entry"], lambda c, p: draw(c, p, text_of))
        else:
            fnt = shaping.font(prim.get("font", "deva"))
            shaping.fit_text_path(ctx, fnt, text_of(prim), prim["box"], prim.get("size"),
                                  prim.get("align", "C"), prim.get("baseline"))
            _paint(ctx, {"fill": "#FFFFFF", **prim})


def _word_part(ctx, prim, text_of):
    """Letter "part" of a "letters" word, where it stands when the whole word fills the box."""
    fnt = shaping.font(prim.get("font", "deva"))
    parts = [text_of({"letters": [k]}) for k in prim["letters"]]
    x, baseline, scale = shaping.fit_glyphs(fnt, "".join(parts), prim["box"], prim.get("size"))
    for part in shaping.word_part_glyphs(fnt, parts, prim["part"]):
        clip = shaping.part_path(ctx, fnt, part, x, baseline, scale)
        if clip is None:
            _paint(ctx, {"fill": "#FFFFFF", **prim})
            continue
        path = ctx.copy_path()
        ctx.new_path()
        ctx.save()
        ctx.rectangle(*clip)
        ctx.clip()
        ctx.append_path(path)
        _paint(ctx, {"fill": "#FFFFFF", **prim})
        ctx.restore()


def render_texture(tex, variant, text_of):
    """ARGB surface of one texture at a scale variant: size round(art size x v)."""
    pw, ph = px_size(tex.w, variant), px_size(tex.h, variant)
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, pw, ph)
    ctx = cairo.Context(surf)
    ctx.scale(pw / tex.w, ph / tex.h)
    draw(ctx, tex.draw, text_of)
    surf.flush()
    return surf


def px_size(art, variant):
    """Pixel size of an art-point length at a variant, halves rounded up."""
    return max(1, int(math.floor(art * variant + 0.5)))
