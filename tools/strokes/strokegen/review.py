"""Review pictures: each stroke file drawn over its glyph with its guide dots and order; the ink
that an exact trace with the brush leaves bare shows red."""
import colorsys
import math

import cairo

from . import raster, strokefile

SCALE = 0.5  # review pixels per art pixel


def _colour(i):
    return colorsys.hsv_to_rgb((i * 0.27) % 1.0, 0.85, 0.75)


BARE = (0.95, 0.45, 0.45)
PAINTED = (0.86, 0.86, 0.86)


def _glyph(ctx, contours, placement):
    def to_px(x, y):
        ax, ay = placement.to_art(x, y)
        return ax * SCALE, ay * SCALE
    raster._trace(ctx, contours, to_px)


def _shape_guide(ctx, doc, width):
    ctx.set_line_width(width * SCALE)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    for stroke in doc["strokes"]:
        _curve(ctx, stroke)
        ctx.stroke()


def _ink(ctx, doc, contours, placement, guide_width, brush):
    """The guide's ink, bare, and over it what the brush paints along the strokes."""
    ctx.push_group()
    if contours is not None:
        _glyph(ctx, contours, placement)
        ctx.set_source_rgb(*BARE)
        ctx.fill()
    else:
        ctx.set_source_rgb(*BARE)
        _shape_guide(ctx, doc, guide_width)
    ctx.set_operator(cairo.OPERATOR_ATOP)
    ctx.set_source_rgb(*PAINTED)
    ctx.set_line_width(2 * brush * 2 * SCALE)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    for stroke in doc["strokes"]:
        if len(stroke["segments"][0]) == 1:
            x, y = stroke["segments"][0][0]
            ctx.arc(x * SCALE, y * SCALE, brush * 2 * SCALE, 0, 2 * math.pi)
            ctx.fill()
        else:
            _curve(ctx, stroke)
            ctx.stroke()
    ctx.pop_group_to_source()
    ctx.paint()


def _curve(ctx, stroke):
    for i, seg in enumerate(stroke["segments"]):
        pts = strokefile.sample_segment(seg, 60) * SCALE
        if i == 0:
            ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)


def _arrow(ctx, a, b):
    ang = math.atan2(b[1] - a[1], b[0] - a[0])
    for side in (-0.45, 0.45):
        ctx.move_to(*b)
        ctx.line_to(b[0] - 16 * math.cos(ang + side), b[1] - 16 * math.sin(ang + side))
    ctx.stroke()


def draw(path, title, doc, start_radius, brush, contours=None, placement=None, guide_width=96):
    w, h = int(raster.BOARD_W * SCALE), int(raster.BOARD_H * SCALE)
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()
    _ink(ctx, doc, contours, placement, guide_width, brush)
    for i, stroke in enumerate(doc["strokes"]):
        r, g, b = _colour(i)
        ctx.set_source_rgb(r, g, b)
        ctx.set_line_width(2)
        if len(stroke["segments"][0]) > 1:
            _curve(ctx, stroke)
            ctx.stroke()
        dots = [p * 2 * SCALE for p in strokefile.guide_dots(stroke, start_radius)]
        for j, p in enumerate(dots):
            ctx.arc(p[0], p[1], (start_radius if j == 0 else 12) * 2 * SCALE, 0, 2 * math.pi)
            ctx.fill() if j == 0 else ctx.stroke()
        if len(dots) > 1:
            _arrow(ctx, dots[-2], dots[-1])
        ctx.set_source_rgb(0, 0, 0)
        ctx.set_font_size(26)
        ctx.move_to(dots[0][0] + 12, dots[0][1] - 12)
        ctx.show_text(str(i + 1))
    ctx.set_font_size(22)
    ctx.move_to(10, 28)
    ctx.show_text(title)
    surface.write_to_png(path)


def contact_sheet(path, pictures, cols=6):
    """All review pictures of one kind on one page, smaller."""
    cell_w, cell_h = int(raster.BOARD_W * SCALE / 3), int(raster.BOARD_H * SCALE / 3)
    rows = math.ceil(len(pictures) / cols)
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, cell_w * cols, cell_h * rows)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()
    for i, pic in enumerate(pictures):
        img = cairo.ImageSurface.create_from_png(pic)
        ctx.save()
        ctx.translate((i % cols) * cell_w, (i // cols) * cell_h)
        ctx.scale(1 / 3, 1 / 3)
        ctx.set_source_surface(img)
        ctx.paint()
        ctx.restore()
    surface.write_to_png(path)
