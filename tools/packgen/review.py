"""Screen previews of art documents: every layer drawn at its place, as on a 4:3 stage and on a
wide 19.5:9 phone stage, so that a layout can be judged as a screen and not as loose parts."""
import math

import cairo

import render
import shaping
from jsonlines import LDict, SourceError

BOARD_W, BOARD_H = 1024, 768
STAGES = ((1024, 768), (1664, 768))  # 4:3 and 19.5:9 at the art board's height
GAP = 24
FIELDS = {"bg", "spread", "tint", "hide", "tile"}


def check(block, path):
    """The manifest's "review" block: bg colour, and optional spread, tint, hide and tile."""
    line = getattr(block, "line", 1)
    if not isinstance(block, LDict) or "bg" not in block:
        raise SourceError(path, line, '"review" is an object with at least "bg"')
    unknown = sorted(set(block) - FIELDS)
    if unknown:
        raise SourceError(path, line, f'"review": unknown field "{unknown[0]}"')
    tile = block.get("tile")
    if tile is not None and not (isinstance(tile, dict) and {"textures", "cell"} <= set(tile)):
        raise SourceError(path, line, '"review": "tile" is {"textures": [...], "cell": art points}')


def _layer_place(tex, stage_w, spread):
    """Top-left corner of a layer on a stage of the board's height, art points."""
    ox = (stage_w - BOARD_W) / 2
    x = tex.x * stage_w / BOARD_W if tex.name in spread else tex.x + ox
    return x - tex.reg[0] * tex.w, tex.y - tex.reg[1] * tex.h


def _stamp(ctx, surf, x, y, tint):
    if tint:
        ctx.set_source_rgba(*render.colour(tint))
        ctx.mask_surface(surf, x, y)
    else:
        ctx.set_source_surface(surf, x, y)
        ctx.paint()


def _tile(ctx, block, surfaces, textures, stage_w):
    """The background pattern on its centred grid, as the app lays it (no jitter)."""
    tile = block.get("tile")
    if not tile:
        return
    g = tile["cell"]
    cols, rows = math.floor((stage_w + g) / g), math.floor((BOARD_H + g) / g)
    x0, y0 = stage_w / 2 - (cols - 1) / 2 * g, BOARD_H / 2 - (rows - 1) / 2 * g
    names, n = tile["textures"], 0
    for r in range(rows):
        for c in range(cols):
            tex = textures[names[n % len(names)]]
            n += 1
            x = x0 + c * g + (-g / 4 if r % 2 == 0 else g / 4) - tex.reg[0] * tex.w
            y = y0 + r * g + (-g / 8 if c % 2 == 0 else g / 8) - tex.reg[1] * tex.h
            _stamp(ctx, surfaces[tex.name], x, y, None)


def _marker(ctx, x, y, w, h):
    ctx.set_source_rgba(1, 0, 0.6, 0.8)
    ctx.set_line_width(2)
    ctx.move_to(x + w / 2 - 12, y + h / 2), ctx.line_to(x + w / 2 + 12, y + h / 2)
    ctx.move_to(x + w / 2, y + h / 2 - 12), ctx.line_to(x + w / 2, y + h / 2 + 12)
    ctx.stroke()


def _text(ctx, tex, x, y):
    size, col = tex.txtprops.split(",")[:2]
    ctx.set_source_rgba(*render.colour(col))
    shaping.fit_text_path(ctx, shaping.font("ArialRegular"), tex.txt or "text", (x, y, tex.w, tex.h),
                          float(size) / 2, "C")
    ctx.fill()


def _stage(ctx, block, layers, surfaces, textures, stage_w):
    ctx.set_source_rgba(*render.colour(block["bg"]))
    ctx.rectangle(0, 0, stage_w, BOARD_H)
    ctx.fill()
    spread, tint, hide = set(block.get("spread", [])), block.get("tint", {}), set(block.get("hide", []))
    tiled = set(block.get("tile", {}).get("textures", []))
    _tile(ctx, block, surfaces, textures, stage_w)
    for tex in reversed(layers):  # bottom-most first
        if tex.name in hide or tex.name in tiled:
            continue
        x, y = _layer_place(tex, stage_w, spread)
        if tex.name in surfaces:
            _stamp(ctx, surfaces[tex.name], x, y, tint.get(tex.name))
        elif tex.kind == "marker":
            _marker(ctx, x, y, tex.w, tex.h)
        elif tex.kind == "text":
            _text(ctx, tex, x, y)
    # the art board's edges on the wide stage
    ox = (stage_w - BOARD_W) / 2
    if ox:
        ctx.set_source_rgba(1, 1, 1, 0.5)
        ctx.set_dash([8, 8])
        ctx.set_line_width(1)
        ctx.rectangle(ox, 0, BOARD_W, BOARD_H)
        ctx.stroke()
        ctx.set_dash([])


def draw_document(pack, doc, block, out_path):
    """Writes the preview PNG of one art document."""
    textures = {n: pack.textures[n] for n in pack.docs[doc][0] if n in pack.textures}
    layers = list(textures.values())
    surfaces = {}
    for tex in layers:
        source = pack.textures.get(tex.clone) if tex.clone else tex
        if source is not None and source.has_image:
            surfaces[tex.name] = render.render_texture(source, 1, pack.text_of)
    width = max(w for w, _ in STAGES)
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, len(STAGES) * (BOARD_H + GAP))
    ctx = cairo.Context(surf)
    ctx.set_source_rgb(0.2, 0.2, 0.2)
    ctx.paint()
    for i, (stage_w, _) in enumerate(STAGES):
        ctx.save()
        ctx.translate(0, i * (BOARD_H + GAP))
        ctx.rectangle(0, 0, stage_w, BOARD_H)
        ctx.clip()
        _stage(ctx, block, layers, surfaces, textures, stage_w)
        ctx.restore()
    surf.write_to_png(out_path)
