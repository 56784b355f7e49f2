"""The shapes to trace, built from a few clean geometric kinds (art pixels, y down)."""
import math

import numpy as np

from .strokefile import cubic_stroke, line_stroke, polyline_stroke


def _pt(cx, cy, rx, ry, deg):
    """A point of an ellipse; angles grow anticlockwise on the screen."""
    a = math.radians(deg)
    return np.array([cx + rx * math.cos(a), cy - ry * math.sin(a)])


def arc_pieces(cx, cy, rx, ry, start, sweep):
    """Cubic pieces of an elliptic arc, none over 90 degrees."""
    n = max(1, math.ceil(abs(sweep) / 90 - 1e-9))
    step = sweep / n
    k = 4 / 3 * math.tan(math.radians(step) / 4)
    out = []
    for i in range(n):
        a0, a1 = start + i * step, start + (i + 1) * step
        p0, p3 = _pt(cx, cy, rx, ry, a0), _pt(cx, cy, rx, ry, a1)
        t0 = np.array([-rx * math.sin(math.radians(a0)), -ry * math.cos(math.radians(a0))])
        t1 = np.array([-rx * math.sin(math.radians(a1)), -ry * math.cos(math.radians(a1))])
        out.append(np.array([p0, p0 + k * t0, p3 - k * t1, p3]))
    return out


def _line_piece(a, b):
    a, b = np.asarray(a, float), np.asarray(b, float)
    return [np.array([a, a + (b - a) / 3, a + 2 * (b - a) / 3, b])]


def ellipse(s):
    return [cubic_stroke([arc_pieces(s["cx"], s["cy"], s["rx"], s["ry"], 90, 360)])]


def polygon(s):
    pts = [tuple(p) for p in s["points"]]
    return [polyline_stroke(pts + [pts[0]])]


def regular(s):
    """A regular polygon from its top vertex (or top edge), drawn anticlockwise."""
    n, r = s["sides"], s["r"]
    turn = s.get("turn", 0)
    pts = [tuple(_pt(s["cx"], s["cy"], r, r, 90 + turn + 360 * i / n)) for i in range(n)]
    return [polyline_stroke(pts + [pts[0]])]


def star(s):
    n = s["points"]
    pts = []
    for i in range(2 * n):
        r = s["rOuter"] if i % 2 == 0 else s["rInner"]
        pts.append(tuple(_pt(s["cx"], s["cy"], r, r, 90 + 180 * i / n)))
    return [polyline_stroke(pts + [pts[0]])]


def heart(s):
    """Two halves from the dip at the top down to the point, the left one first."""
    cx, top, w, h = s["cx"], s["top"], s["width"], s["height"]
    dip = np.array([cx, top + 0.22 * h])
    tip = np.array([cx, top + h])
    halves = []
    for side in (-1, 1):
        lobe = np.array([cx + side * 0.5 * w, top + 0.28 * h])
        first = np.array([dip, dip + [side * 0.06 * w, -0.3 * h],
                          lobe + [0, -0.36 * h], lobe])
        second = np.array([lobe, lobe + [0, 0.3 * h], tip + [side * 0.22 * w, -0.3 * h], tip])
        halves.append(cubic_stroke([[first, second]]))
    return halves


def semicircle(s):
    cx, cy, r = s["cx"], s["cy"], s["r"]
    arc = arc_pieces(cx, cy, r, r, 180, -180)
    return [cubic_stroke([arc, _line_piece(arc[-1][3], arc[0][0])])]


def crescent(s):
    """The outer arc from the top tip round the left to the bottom tip, the inner arc back."""
    cx, cy, r = s["cx"], s["cy"], s["r"]
    dx, r2 = s["offset"], s["innerR"]
    # Tips: where the outer circle and the inner circle (centre moved right by dx) cross.
    x = (r * r - r2 * r2 + dx * dx) / (2 * dx)
    y = math.sqrt(r * r - x * x)
    a_outer = math.degrees(math.atan2(y, x))
    a_inner = math.degrees(math.atan2(y, x - dx))
    outer = arc_pieces(cx, cy, r, r, a_outer, 360 - 2 * a_outer)
    inner = arc_pieces(cx + dx, cy, r2, r2, -a_inner, -(360 - 2 * a_inner))
    return [cubic_stroke([outer, inner])]


def lines(s):
    """Separate strokes, each a straight line or a polyline with corners."""
    out = []
    for pts in s["strokes"]:
        out.append(line_stroke(*pts) if len(pts) == 2 else polyline_stroke([tuple(p) for p in pts]))
    return out


KINDS = {"ellipse": ellipse, "polygon": polygon, "regular": regular, "star": star,
         "heart": heart, "semicircle": semicircle, "crescent": crescent, "lines": lines}


def strokes_of(shape):
    if shape["kind"] not in KINDS:
        raise ValueError(f'unknown shape kind "{shape["kind"]}"')
    return KINDS[shape["kind"]](shape)
