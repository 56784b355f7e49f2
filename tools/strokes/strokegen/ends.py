"""Strokes run on to where the letter's ink ends: the thinned centre line stops about half a
stroke width short of every end, and the brush would leave that end bare."""
import math

from .decompose import Path, direction


def _ink_run(mask, p, d, limit):
    """How far the ink goes on from p in direction d (at most `limit` pixels)."""
    h, w = mask.shape
    t = 0.0
    while t < limit:
        x, y = int(round(p[0] + (t + 1) * d[0])), int(round(p[1] + (t + 1) * d[1]))
        if not (0 <= x < w and 0 <= y < h and mask[y, x]):
            break
        t += 1
    return t


def _to_segment(p, a, b):
    ab = (b[0] - a[0], b[1] - a[1])
    n = ab[0] ** 2 + ab[1] ** 2
    t = 0.0 if n == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1]) / n))
    return math.dist(p, (a[0] + t * ab[0], a[1] + t * ab[1]))


def _near_line(p, pts, clearance):
    if len(pts) == 1:
        return math.dist(p, pts[0]) < clearance
    return any(_to_segment(p, a, b) < clearance for a, b in zip(pts, pts[1:]))


def _near_other(p, paths, me, clearance):
    """Whether another stroke, or this one's far part (a loop closing on itself), is near p."""
    if any(q is not me and _near_line(p, q.pts, clearance) for q in paths):
        return True
    own = me.pts if p == me.pts[-1] else me.pts[::-1]
    acc = 0.0
    for a, b in zip(own[::-1], own[::-1][1:]):
        acc += math.dist(a, b)
        if acc > 3 * clearance and math.dist(p, b) < clearance:
            return True
    return False


def _extended(pts, mask, w, margin):
    """pts with a straight run added at their end as far as the ink goes, less the margin."""
    d = direction(pts[::-1], 0.6 * w)
    d = (-d[0], -d[1])
    run = _ink_run(mask, pts[-1], d, 2 * w) - margin * w
    if run < 0.1 * w:
        return pts
    return pts + [(pts[-1][0] + run * d[0], pts[-1][1] + run * d[1])]


def extend(paths, mask, w, rules, keep=()):
    """Free ends (no other stroke near them, not in `keep`) and the feet of stems (whatever
    joins them there) run on to the ink's end."""
    margin, clearance = rules["endMargin"], rules["endClearance"] * w
    out = []
    for p in paths:
        if p.kind == "dot" or p.closed or p.length() < 0.5 * w:
            out.append(p)
            continue
        pts = list(p.pts)
        if p.kind == "stem" or (p.kind != "headline" and not _near_other(pts[-1], paths, p, clearance)
                                and not any(k(p, "end") for k in keep)):
            pts = _extended(pts, mask, w, margin)
        if p.kind != "headline" and not _near_other(pts[0], paths, p, clearance) \
                and not any(k(p, "start") for k in keep):
            pts = _extended(pts[::-1], mask, w, margin)[::-1]
        if p.kind == "headline":
            pts = _headline_span(pts, mask, w, margin)
        out.append(Path(pts, p.closed, p.a, p.b, p.kind, p.corners, p.via))
    return out


def _headline_span(pts, mask, w, margin):
    """A head line from the left end of its ink to the right end, along its centre."""
    (x0, y), (x1, _) = sorted(pts)
    left = _ink_run(mask, (x0, y), (-1.0, 0.0), 3 * w) - margin * w
    right = _ink_run(mask, (x1, y), (1.0, 0.0), 3 * w) - margin * w
    return [(x0 - max(left, 0.0), y), (x1 + max(right, 0.0), y)]
