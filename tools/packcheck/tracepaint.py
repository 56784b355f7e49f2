"""What an exact trace paints: the brush (a round dot joined by bands) along every stroke."""
import cairo
import numpy as np


def _trace_stroke(ctx, stroke, k):
    segs = stroke["segments"]
    ctx.move_to(segs[0][0][0] * k, segs[0][0][1] * k)
    for seg in segs:
        if len(seg) == 4:
            ctx.curve_to(*(v * k for p in seg[1:] for v in p))
        elif len(seg) == 2:
            ctx.line_to(seg[1][0] * k, seg[1][1] * k)
        else:
            ctx.close_path()  # a single dot: a zero-length line takes the round cap


def paint(strokes, radius, shape, k, offset=(0.0, 0.0)):
    """Boolean raster (rows, cols = shape) of the brush of `radius` raster pixels along the
    strokes (art pixels, times k raster pixels per art pixel, minus offset)."""
    h, w = shape
    surface = cairo.ImageSurface(cairo.FORMAT_A8, w, h)
    ctx = cairo.Context(surface)
    ctx.translate(-offset[0], -offset[1])
    ctx.set_line_width(2 * radius)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    for stroke in strokes:
        if len(stroke["segments"][0]) == 1:
            x, y = stroke["segments"][0][0]
            ctx.arc(x * k, y * k, radius, 0, 2 * np.pi)
            ctx.fill()
            continue
        _trace_stroke(ctx, stroke, k)
        ctx.stroke()
    surface.flush()
    stride = surface.get_stride()
    data = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, stride)[:, :w]
    return data >= 128


def unpainted_share(ink, painted):
    """Share of the ink pixels that the paint leaves bare."""
    total = int(ink.sum())
    return float((ink & ~painted).sum()) / total if total else 0.0
