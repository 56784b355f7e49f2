"""Knots (the small filled loops of ग, न, म, ...) and the curl a hand makes in them.

Everything here is in raster pixels of rasterScale 0.5: one pixel is one art point."""
import math

import cairo
import numpy as np

from . import components
from .decompose import Path

DOT_STEP = 49.0  # art points between guide dots: two small radii and the gap
FIRST_STEP = 44.5  # from the start dot to the first small dot
DOT_CLEARANCE = 28.0  # the checker wants 24; a little more survives the fitting


def depth(mask):
    """Distance of every ink pixel to the background, octagonal metric (alternating the
    four- and eight-neighbour erosion), in pixels."""
    out = np.zeros(mask.shape, float)
    cur, i = mask.copy(), 0
    while cur.any():
        i += 1
        out[cur] = i
        p = np.pad(cur, 1)
        keep = p[:-2, 1:-1] & p[2:, 1:-1] & p[1:-1, :-2] & p[1:-1, 2:]
        if i % 2 == 0:
            keep &= p[:-2, :-2] & p[2:, 2:] & p[:-2, 2:] & p[2:, :-2]
        cur &= keep
    return out


class Knot:
    def __init__(self, centre, radius):
        self.centre, self.radius = centre, radius


def find(mask, w, min_depth):
    """Ink thicker than a stroke can be: a knot, its centre the deepest pixel."""
    d = depth(mask)
    out = []
    for ys, xs in components.label(d > min_depth * w):
        k = int(d[ys, xs].argmax())
        out.append(Knot((float(xs[k]), float(ys[k])), float(d[ys, xs].max())))
    return out


def _dots(pts):
    """Guide dots along a polyline, spaced as the scene spaces them."""
    dots, acc, need = [pts[0]], 0.0, FIRST_STEP
    for p, q in zip(pts, pts[1:]):
        acc += math.dist(p, q)
        if acc >= need:
            dots.append(q)
            acc, need = 0.0, DOT_STEP
    return dots


def retraces(pts):
    dots = _dots(pts)
    return any(math.dist(dots[i], dots[j]) < DOT_CLEARANCE
               for j in range(2, len(dots)) for i in range(j - 1))


def paint(polylines, radius, shape):
    h, w = shape
    surface = cairo.ImageSurface(cairo.FORMAT_A8, w, h)
    ctx = cairo.Context(surface)
    ctx.set_line_width(2 * radius)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    for pts in polylines:
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.stroke()
    surface.flush()
    data = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, surface.get_stride())
    return data[:, :w] >= 128


def _arc(c, a0, r0, sweep, r1, step=3.0):
    """Points round c from angle a0 (radius r0) through `sweep` radians (radius r1)."""
    n = max(2, int(abs(sweep) * max(r0, r1) / step))
    out = []
    for i in range(n + 1):
        t = i / n
        a, r = a0 + sweep * t, r0 + (r1 - r0) * t
        out.append((c[0] + r * math.cos(a), c[1] + r * math.sin(a)))
    return out


def _angle(c, p):
    return math.atan2(p[1] - c[1], p[0] - c[0])


def _end_curls(c, head, q):
    """Curls that start inside the knot round c and run into `head` (points leaving it)."""
    a = head[0]
    ra = math.dist(c, a)
    for sense in (1, -1):
        for sweep in (1.2 * math.pi, 1.45 * math.pi, 1.7 * math.pi):
            for r0 in (0.45 * q, 0.7 * q):
                arc = _arc(c, _angle(c, a) - sense * sweep, r0, sense * sweep, ra)
                yield arc[:-1] + head


def _loops(c, before, after, q):
    """Loops round c from the last point of `before` to the first of `after`."""
    a0, a1 = _angle(c, before[-1]), _angle(c, after[0])
    short = (a1 - a0 + math.pi) % (2 * math.pi) - math.pi
    sweep = short - math.copysign(2 * math.pi, short)  # the long way round
    r0, r1 = math.dist(c, before[-1]), math.dist(c, after[0])
    mid = _arc(c, a0, r0, sweep / 2, q) + _arc(c, a0 + sweep / 2, q, sweep / 2, r1)[1:]
    yield before + mid[1:-1] + after


def _on_ink(pts, mask, share=0.98):
    h, w = mask.shape
    on = sum(1 for x, y in pts if 0 <= int(y) < h and 0 <= int(x) < w and mask[int(y), int(x)])
    return on >= share * len(pts)


def _near(mask, c, r):
    h, w = mask.shape
    ys, xs = np.ogrid[:h, :w]
    return mask & ((xs - c[0]) ** 2 + (ys - c[1]) ** 2 <= r * r)


def _best(candidates, base, mask, radius, near):
    """The candidate that leaves the least of the knot bare, on the ink and not retracing."""
    best = None
    for pts in candidates:
        if retraces(pts) or not _on_ink(pts, mask):
            continue
        bare = int((near & ~base & ~paint([pts], radius, mask.shape)).sum())
        if best is None or bare < best[0]:
            best = (bare, pts)
    return None if best is None else best[1]


def _centres(knot, near, painted):
    """The knot's centre, and one moved towards the ink a plain line leaves bare (the tip of
    a teardrop)."""
    ys, xs = np.nonzero(near & ~painted)
    c = knot.centre
    if len(xs) == 0:
        return [c]
    m = (float(xs.mean()), float(ys.mean()))
    return [c, ((2 * c[0] + m[0]) / 3, (2 * c[1] + m[1]) / 3), ((c[0] + m[0]) / 2, (c[1] + m[1]) / 2)]


def _nearest(pts, c):
    return min(range(len(pts)), key=lambda i: math.dist(pts[i], c))


def _run_out(pts, i, c, r, step):
    """Index of the first point from i (going by step) at least r away from c."""
    while 0 <= i < len(pts) and math.dist(pts[i], c) < r:
        i += step
    return i


def _candidates(pts, c, r, q):
    k = _nearest(pts, c)
    first, last = _run_out(pts, k, c, r, -1), _run_out(pts, k, c, r, 1)
    if first < 0 and last < len(pts):
        return list(_end_curls(c, pts[last:], q))
    if last >= len(pts) and first >= 0:
        return [p[::-1] for p in _end_curls(c, pts[:first + 1][::-1], q)]
    if first >= 0 and last < len(pts):
        return list(_loops(c, pts[:first + 1], pts[last:], q))
    return []


def _curl_one(path, knot, others, mask, radius, reach):
    pts, r = path.pts, knot.radius
    if min(math.dist(p, knot.centre) for p in pts) > reach * r:
        return None
    near = _near(mask, knot.centre, r + radius)
    base = paint(others, radius, mask.shape) if others else np.zeros_like(mask)
    plain = base | paint([pts], radius, mask.shape)
    candidates = [c for centre in _centres(knot, near, plain)
                  for q in (r - 0.8 * radius, r - 0.6 * radius, r - 0.4 * radius)
                  for c in _candidates(pts, centre, r, max(q, 0.25 * r))]
    best = _best(candidates, base, mask, radius, near)
    return None if best is None else Path(best, path.closed, path.a, path.b, path.kind)


def curl(paths, knots, mask, radius, reach):
    """Each knot is drawn by the nearest body line: a curl where the line ends in it, a loop
    round it where the line passes by."""
    for knot in knots:
        body = [i for i, p in enumerate(paths) if p.kind == "body" and not p.closed]
        if not body:
            continue
        i = min(body, key=lambda j: min(math.dist(p, knot.centre) for p in paths[j].pts))
        others = [p.pts for j, p in enumerate(paths) if j != i and len(p.pts) > 1]
        curled = _curl_one(paths[i], knot, others, mask, radius, reach)
        if curled is not None:
            paths[i] = curled
    return paths


def starts_in_knot(path, knots):
    return any(math.dist(path.pts[0], k.centre) < k.radius for k in knots)


def ends_in_knot(path, knots):
    return any(math.dist(path.pts[-1], k.centre) < k.radius for k in knots)


