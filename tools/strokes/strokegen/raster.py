"""Glyph outlines placed on the art board, rasterised for thinning."""
import json
import subprocess

import cairo
import numpy as np

BOARD_W = 2048
BOARD_H = 1536
CENTRE = (BOARD_W / 2, BOARD_H / 2)


def shape_texts(shaper, font, texts):
    """Outlines of each text, shaped as the font composes it, in font units with y up."""
    out = subprocess.run([shaper, font] + list(texts), check=True, capture_output=True, text=True)
    data = json.loads(out.stdout)
    return data["unitsPerEm"], [run["contours"] for run in data["runs"]]


def contour_points(contours):
    for contour in contours:
        for cmd in contour:
            yield from zip(cmd[1::2], cmd[2::2])


def ink_box(contours):
    """Bounding box of the outline's points (on-curve and control points), font units."""
    xs, ys = zip(*contour_points(contours))
    return min(xs), min(ys), max(xs), max(ys)


class Placement:
    """Font units to art pixels: the ink box centred on the board, y pointing down."""

    def __init__(self, contours, box):
        x0, y0, x1, y1 = ink_box(contours)
        w, h = x1 - x0, y1 - y0
        self.scale = min(box["maxScale"], box["maxHeight"] / h, box["maxWidth"] / w)
        self.cx, self.cy = (x0 + x1) / 2, (y0 + y1) / 2

    def to_art(self, x, y):
        return (CENTRE[0] + (x - self.cx) * self.scale, CENTRE[1] - (y - self.cy) * self.scale)

    def origin(self):
        """Where the font's origin (pen position 0, baseline) lands, in art pixels."""
        return self.to_art(0, 0)


def _trace(ctx, contours, to_px):
    for contour in contours:
        last = None
        for cmd in contour:
            pts = [to_px(x, y) for x, y in zip(cmd[1::2], cmd[2::2])]
            if cmd[0] == "M":
                ctx.move_to(*pts[0])
            elif cmd[0] == "L":
                ctx.line_to(*pts[0])
            elif cmd[0] == "Q":
                (qx, qy), (ex, ey) = pts
                sx, sy = last
                ctx.curve_to(sx + 2 / 3 * (qx - sx), sy + 2 / 3 * (qy - sy),
                             ex + 2 / 3 * (qx - ex), ey + 2 / 3 * (qy - ey), ex, ey)
            else:
                ctx.curve_to(*pts[0], *pts[1], *pts[2])
            last = pts[-1]
        ctx.close_path()


def rasterise(contours, placement, px_per_art):
    """Boolean ink mask of the whole board at px_per_art raster pixels per art pixel."""
    w, h = int(BOARD_W * px_per_art), int(BOARD_H * px_per_art)
    surface = cairo.ImageSurface(cairo.FORMAT_A8, w, h)
    ctx = cairo.Context(surface)
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)

    def to_px(x, y):
        ax, ay = placement.to_art(x, y)
        return ax * px_per_art, ay * px_per_art

    _trace(ctx, contours, to_px)
    ctx.fill()
    surface.flush()
    stride = surface.get_stride()
    data = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, stride)[:, :w]
    return data >= 128
