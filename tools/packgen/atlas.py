"""Packs rendered textures into one atlas image with its XML sub-texture list,
and draws the review sheet of an atlas."""
import math
import os
from xml.sax.saxutils import quoteattr

import cairo

import render
import shaping
from manifest import is_ui, text_of

DEFAULT_VARIANTS = (1, 2)
UI_VARIANTS = (1, 1.5, 2)
PAD = 2


def variants_of(atlas):
    return UI_VARIANTS if is_ui(atlas) else DEFAULT_VARIANTS


def variant_text(v):
    return f"{v:g}"


def base_name(atlas, v):
    return f"{atlas}~{variant_text(v)}x"


def _shelf_pack(sizes):
    """Places (name, w, h) boxes on shelves, tallest first; returns the
    positions by name and the sheet size."""
    order = sorted(sizes, key=lambda s: (-s[2], s[0]))
    area = sum((w + PAD) * (h + PAD) for _, w, h in order)
    widest = max((w for _, w, _ in order), default=1) + PAD
    width = max(widest, 2 ** math.ceil(math.log2(max(1, math.sqrt(area) * 1.15))))
    pos, x, y, shelf = {}, PAD, PAD, 0
    for name, w, h in order:
        if x + w + PAD > width:
            x, y, shelf = PAD, y + shelf + PAD, 0
        pos[name] = (x, y)
        x, shelf = x + w + PAD, max(shelf, h)
    return pos, width, max(1, y + shelf + PAD)


def build(atlas, v, textures, letters, out_dir):
    """Renders every frame of the atlas at variant v and writes image + XML.
    Returns the sub-texture list [(name, x, y, w, h)]."""
    surfaces = {}
    for tex in textures:
        surf = render.render_texture(tex, v, lambda p: text_of(p, letters))
        for frame in tex.frame_names():
            surfaces[frame] = surf
    pos, width, height = _shelf_pack(
        [(n, s.get_width(), s.get_height()) for n, s in surfaces.items()])
    sheet = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(sheet)
    subs = []
    for name in sorted(surfaces):
        x, y = pos[name]
        surf = surfaces[name]
        # Edge pixels run one pixel into the gap, so that filtering at a
        # sub-texture's border (a stretched "white", a nine-slice) samples its
        # own colour and not the transparent gap.
        ctx.set_source_surface(surf, x, y)
        ctx.get_source().set_extend(cairo.EXTEND_PAD)
        ctx.rectangle(x - 1, y - 1, surf.get_width() + 2, surf.get_height() + 2)
        ctx.fill()
        subs.append((name, x, y, surf.get_width(), surf.get_height()))
    base = base_name(atlas, v)
    tmp = os.path.join(out_dir, base + ".png.tmp")
    sheet.write_to_png(tmp)
    os.replace(tmp, os.path.join(out_dir, base + ".png"))
    # The asset manager asks for atlas images with the extension "atf".
    link = os.path.join(out_dir, base + ".atf")
    if not os.path.islink(link):
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(base + ".png", link)
    _write_xml(os.path.join(out_dir, base + ".xml"), base + ".png", subs)
    return sheet, subs


def _write_xml(path, image, subs):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f"<TextureAtlas imagePath={quoteattr(image)}>"]
    for name, x, y, w, h in subs:
        lines.append(f'  <SubTexture name={quoteattr(name)} x="{x}" y="{y}" '
                     f'width="{w}" height="{h}"/>')
    lines.append("</TextureAtlas>")
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(path + ".tmp", path)


def review_sheet(atlas, v, sheet, subs, path):
    """A contact sheet: every sub-texture on a checkerboard with its name."""
    cell_w, cell_h, cols = 220, 200, 6
    rows = max(1, math.ceil(len(subs) / cols))
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, cell_w * cols, 40 + cell_h * rows)
    ctx = cairo.Context(surf)
    ctx.set_source_rgb(0.95, 0.95, 0.93)
    ctx.paint()
    label = shaping.font("ArialRegular")
    ctx.set_source_rgb(0.1, 0.1, 0.1)
    shaping.fit_text_path(ctx, label, f"{base_name(atlas, v)}  ({len(subs)} textures)",
                          (10, 8, cell_w * cols - 20, 24), size=22, align="L")
    ctx.fill()
    for i, (name, x, y, w, h) in enumerate(subs):
        cx, cy = (i % cols) * cell_w, 40 + (i // cols) * cell_h
        _checker(ctx, cx + 10, cy + 5, cell_w - 20, cell_h - 40)
        s = min(1.0, (cell_w - 24) / w, (cell_h - 44) / h)
        ctx.save()
        ctx.translate(cx + cell_w / 2 - w * s / 2, cy + 5 + (cell_h - 40) / 2 - h * s / 2)
        ctx.scale(s, s)
        ctx.rectangle(0, 0, w, h)
        ctx.clip()
        ctx.set_source_surface(sheet, -x, -y)
        ctx.paint()
        ctx.restore()
        ctx.set_source_rgb(0.1, 0.1, 0.1)
        shaping.fit_text_path(ctx, label, f"{name} {w}x{h}", (cx + 6, cy + cell_h - 30, cell_w - 12, 16),
                              size=13)
        ctx.fill()
    surf.write_to_png(path)


def _checker(ctx, x, y, w, h):
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    ctx.set_source_rgb(0.8, 0.8, 0.8)
    ctx.paint()
    ctx.set_source_rgb(0.62, 0.62, 0.62)
    for i in range(int(w // 10) + 1):
        for j in range(int(h // 10) + 1):
            if (i + j) % 2:
                ctx.rectangle(x + i * 10, y + j * 10, 10, 10)
    ctx.fill()
    ctx.restore()
