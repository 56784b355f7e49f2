"""Screen mock-ups of the tracing modules and the module menu pages, for review: each page and
each module as the scenes compose them (tints, slots, the lowered line beside the word, the
guide with its first stroke's dots), on a 4:3 stage. One sheet per activity:
pack-review/screens-<activity>.png."""
import math
import os

import cairo
import numpy

import render
import tracing

W, H = 1024, 768  # a 4:3 stage at factor 1
TILE = 0.3
# Colours of the catalogue: bg, pattern, guide, dull guide, dot, dot shadow, brush.
COLOURS = {
    "cursive-vowel": ("#2BBED6", "#259CB7", "#FFFFFF", "#EDEDED", "#E2D240", "#DD9E4A", "#F27575"),
    "cursive-consonant": ("#EF3F65", "#FF5FAC", "#F7EAC0", "#E2D2A0", "#E2D240", "#DD9E4A", "#0FDBD5"),
    "cursive-drawing": ("#1069B7", "#2F8DBE", "#F7EAC0", "#E2D2A0", "#E2D240", "#DD9E4A", "#FBB82B"),
    "combo": ("#00DBC8", "#0BBDC8", "#CEFF8C", "#59F7BA", "#000000", "#000000", "#F94B79"),
    "cloze": ("#FAAB22", "#F68222", "#F7ECBF", "#E0D4A3", "#36B2AF", "#0A7774", "#068E8E"),
}


class Art:
    """Textures rendered at 1x on first use."""

    def __init__(self, pack):
        self.pack, self.cache = pack, {}

    def surf(self, name, tint=None):
        key = (name, tint)
        if key not in self.cache:
            if name not in self.cache:
                self.cache[name] = render.render_texture(self.pack.textures[name], 1, self.pack.text_of)
            self.cache[key] = _tinted(self.cache[name], tint) if tint else self.cache[name]
        return self.cache[key]

    def stamp(self, ctx, name, x, y, tint=None, scale=1.0, rot=0.0):
        """Draws the texture with its registration point at (x, y)."""
        tex, surf = self.pack.textures[name], self.surf(name, tint)
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(rot)
        ctx.scale(scale * tex.w / surf.get_width(), scale * tex.h / surf.get_height())
        ctx.set_source_surface(surf, -tex.reg[0] * surf.get_width(), -tex.reg[1] * surf.get_height())
        ctx.paint()
        ctx.restore()


def _tinted(surf, colour):
    """The display engine's tint: every channel multiplied by the colour's."""
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, surf.get_width(), surf.get_height())
    src = numpy.ndarray((surf.get_height(), surf.get_stride()), numpy.uint8, surf.get_data())
    dst = numpy.ndarray((out.get_height(), out.get_stride()), numpy.uint8, out.get_data())
    r, g, b, _ = render.colour(colour)
    mul = numpy.tile(numpy.array([b, g, r, 1.0]), out.get_stride() // 4)
    dst[:] = (src * mul[: dst.shape[1]]).astype(numpy.uint8)
    out.mark_dirty()
    return out


def _background(ctx, art, bg, pattern):
    ctx.set_source_rgba(*render.colour(bg))
    ctx.paint()
    g = 225
    cols, rows = math.floor((W + g) / g), math.floor((H + g) / g)
    x0, y0 = W / 2 - (cols - 1) / 2 * g, H / 2 - (rows - 1) / 2 * g
    for r in range(rows):
        for c in range(cols):
            art.stamp(ctx, "common-bg-pattern-1", x0 + c * g + (-g / 4 if r % 2 == 0 else g / 4),
                      y0 + r * g + (-g / 8 if c % 2 == 0 else g / 8), pattern)


def _buttons(ctx, art, names):
    for name, x, y in names:
        art.stamp(ctx, name, x, y)


def menu_page(ctx, art, act, tx, keys, page, pages):
    bg, pattern, guide, dull, _, _, brush = COLOURS[act]
    _background(ctx, art, bg, pattern)
    c, n = W / 3, len(keys)
    for i, key in enumerate(keys):
        cx = round(round(W / 2 - n * c / 2 + i * c) + c / 2)
        txt = f"{tx}-txt-{key}"
        rec = art.pack.textures[txt]
        base = 2 * H / 3 - (64.5 if tx == "cb" else 0) - 40
        done = i == 0 and page == 0  # one column shown complete, in the brush colour
        art.stamp(ctx, txt, cx, round(base + rec.y - 520), brush if done else guide)
        if tx == "cb":
            sym = art.pack.textures[f"cb-pic-{key}"]
            art.stamp(ctx, sym.name, cx, round(H / 3 + sym.y - 208), dull)
        elif not key.startswith("d"):
            pic = f"{tx}-pic-{key}"
            art.stamp(ctx, pic if pic in art.pack.textures else "cv-common-no-sprite", cx, round(H / 3))
    btns = [("common-home-btn-ui", W - 33, 33), ("common-back-btn-ui", 33, 33)]
    if page > 0:
        btns.append(("common-prev-btn-ui", 33, H / 2))
    if page < pages - 1:
        btns.append(("common-next-btn-ui", W - 33, H / 2))
    _buttons(ctx, art, btns)


def intro_line(ctx, art, act, key):
    """Step 2 of the intro: the animation in the top band, letter and word on the lowered line."""
    bg, pattern, guide, dull, _, _, _ = COLOURS[act]
    _background(ctx, art, bg, pattern)
    for name in sorted(n for n in art.pack.textures if n.startswith(f"anim-{key}-")):
        tex = art.pack.textures[name]
        art.stamp(ctx, name, tex.x, tex.y)
    char, word = art.pack.textures[f"cv-char-{key}"], art.pack.textures.get(f"cv-word-{key}")
    h = max(char.h / 2, word.h / 2 if word else 0)
    y = min((H + 518) / 2, H - h - 10)
    art.stamp(ctx, char.name, char.x, y, guide)
    if word:
        art.stamp(ctx, word.name, word.x, y + word.y - char.y, dull)
    _buttons(ctx, art, [("common-home-btn-ui", W - 33, 33), ("common-back-btn-ui", 33, 33)])


def tracing_state(ctx, art, act, key, strokes):
    """A stroke being traced: the guide, the first stroke's dots, the brush on its first part."""
    bg, pattern, guide, _, dot, shadow, brush = COLOURS[act]
    _background(ctx, art, bg, pattern)
    g = art.pack.textures[f"cv-guide-{key}"]
    art.stamp(ctx, g.name, W / 2, H / 2, guide)

    def stage(p):
        return W / 2 + (p[0] / 2 - g.x), H / 2 + (p[1] / 2 - g.y)

    pts = []
    for seg in strokes[0]["segments"]:
        seg4 = seg if len(seg) == 4 else [seg[0], seg[0], seg[-1], seg[-1]]
        for j in range(60):
            t = j / 59
            u = 1 - t
            pts.append(stage([u ** 3 * seg4[0][k] + 3 * u * u * t * seg4[1][k] + 3 * u * t * t * seg4[2][k]
                              + t ** 3 * seg4[3][k] for k in (0, 1)]))
    dots, last = [pts[0]], pts[0]
    for p in pts[1:]:
        if math.dist(p, last) >= (20 + 12 + 12.5 if len(dots) == 1 else 49):
            dots.append(p)
            last = p
    half = max(1, len(dots) // 2)
    for a, b in zip(pts, pts[1:]):  # the child's paint over the first half
        if math.dist(pts[0], b) > math.dist(pts[0], dots[half]) and len(dots) > 2:
            break
        ctx.set_source_rgba(*render.colour(brush))
        ctx.set_line_width(30 * 0.8 if key.startswith("d") else 30)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.move_to(*a), ctx.line_to(*b)
        ctx.stroke()
    for i, p in reversed(list(enumerate(dots))):
        if 0 < i < half:
            continue
        name = "cv-common-start-dot" if i == 0 else "cv-common-dot"
        art.stamp(ctx, name, p[0], p[1] + 5, shadow)
        art.stamp(ctx, name, p[0], p[1], dot)
    if len(dots) > 1:
        ang = math.atan2(dots[1][1] - dots[0][1], dots[1][0] - dots[0][0])
        art.stamp(ctx, "cv-common-start-arrow", dots[0][0], dots[0][1], rot=ang)
    _buttons(ctx, art, [("common-home-btn-ui", W - 33, 33), ("common-back-btn-ui", 33, 33),
                        ("common-restart-btn-ui", 33, H - 33)])


def _sheet(tiles, out_path, cols=4):
    tw, th = int(W * TILE), int(H * TILE)
    rows = max(1, math.ceil(len(tiles) / cols))
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, cols * (tw + 8) + 8, rows * (th + 8) + 8)
    ctx = cairo.Context(surf)
    ctx.set_source_rgb(0.15, 0.15, 0.15)
    ctx.paint()
    for i, draw in enumerate(tiles):
        ctx.save()
        ctx.translate(8 + (i % cols) * (tw + 8), 8 + (i // cols) * (th + 8))
        ctx.rectangle(0, 0, tw, th)
        ctx.clip()
        ctx.scale(TILE, TILE)
        draw(ctx)
        ctx.restore()
    surf.write_to_png(out_path)


def draw_all(pack, stroke_files, out_dir):
    """Writes one sheet per activity into out_dir; stroke_files(prefix, key) gives the strokes."""
    art = Art(pack)
    for act, prefix, tx, keys, offset in tracing.ACTIVITIES:
        pages = (len(keys) + 2) // 3
        tiles = [lambda ctx, p=p: menu_page(ctx, art, act, tx, keys[p * 3:p * 3 + 3], p, pages)
                 for p in range(pages)]
        if tx == "cv":
            for key in keys:
                tiles.append(lambda ctx, k=key: intro_line(ctx, art, act, k))
                tiles.append(lambda ctx, k=key: tracing_state(ctx, art, act, k, stroke_files(prefix, k)))
        _sheet(tiles, os.path.join(out_dir, f"screens-{act}.png"))
