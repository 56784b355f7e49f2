"""The stroke file: strokes of 4-, 2- or 1-point segments in art pixels, and their guide dots."""
import math

import numpy as np

from . import fit


def _ints(p):
    return [int(round(float(p[0]))), int(round(float(p[1])))]


def dot_stroke(pt):
    return {"segments": [[_ints(pt)]], "smooth": [False]}


def line_stroke(a, b):
    return {"segments": [[_ints(a), _ints(b)]], "smooth": [False]}


def cubic_stroke(pieces):
    """pieces: lists of 4x2 control arrays; a new piece starts at a corner (smooth false)."""
    segments, smooth = [], []
    last = None
    for pi, piece in enumerate(pieces):
        for si, ctrl in enumerate(piece):
            pts = [_ints(p) for p in ctrl]
            if last is not None:
                pts[0] = last
            segments.append(pts)
            smooth.append(si > 0)
            last = pts[3]
    smooth[0] = False
    return {"segments": segments, "smooth": smooth}


def polyline_stroke(points):
    """A corner at every point: straight cubic pieces, walked evenly."""
    pieces = []
    for a, b in zip(points, points[1:]):
        a, b = np.asarray(a, float), np.asarray(b, float)
        pieces.append([np.array([a, a + (b - a) / 3, a + 2 * (b - a) / 3, b])])
    return cubic_stroke(pieces)


def fit_stroke(pts, corners, w, rules):
    """A traced centre line (art pixels) as the file's segments, within rules' tolerances."""
    pts = np.asarray(pts, float)
    if not corners and fit.is_straight(pts, max(rules["straightTolerance"] * w, 2.0)):
        return line_stroke(pts[0], pts[-1])
    cuts = [0] + sorted(corners) + [len(pts) - 1]
    tol = rules["fitTolerance"] * w
    while True:
        pieces = []
        for i, j in zip(cuts, cuts[1:]):
            step = rules["resampleStep"]
            piece = fit.resample(pts[i:j + 1], step)
            piece = fit.smooth(piece, int(rules["smoothWindow"] * w / step / 2) * 2 + 1, [])
            if len(piece) >= 2:
                pieces.append(fit.fit_cubics(piece, tol))
        if sum(len(p) for p in pieces) <= rules["maxSegments"] or tol > w:
            return cubic_stroke(pieces)
        tol *= 1.4


def document(strokes):
    """The file's object, the strokes named as the shipped files name them."""
    named = [dict(name=f"Path {i}", **s) for i, s in enumerate(strokes)]
    return {"strokes": named}


def sample_segment(seg, n=300):
    """The curve a segment stands for, sampled the way the tracing scene samples it."""
    p = np.asarray(seg, float)
    if len(p) == 2:
        p = np.array([p[0], p[0], p[1], p[1]])
    t = np.linspace(0, 1, n)[:, None]
    mt = 1 - t
    return mt ** 3 * p[0] + 3 * mt ** 2 * t * p[1] + 3 * mt * t ** 2 * p[2] + t ** 3 * p[3]


def guide_dots(stroke, start_radius, small_radius=12.0, gap=25.0):
    """Guide dot centres of one stroke in art points (the scene's rule at factor 1)."""
    segs = stroke["segments"]
    flags = stroke["smooth"]
    dots = [np.asarray(segs[0][0], float) / 2]
    if len(segs[0]) == 1:
        return dots
    for i, seg in enumerate(segs):
        next_smooth = flags[i + 1] if i + 1 < len(segs) else False
        samples = sample_segment(seg) / 2
        for j, p in enumerate(samples):
            d = math.dist(dots[-1], p)
            if len(dots) == 1:
                s = d - (start_radius + small_radius - gap / 2)
            else:
                s = d - 2 * small_radius
            if s >= gap:
                dots.append(p)
            elif j == len(samples) - 1 and not next_smooth:
                _end_rule(dots, p, s, small_radius)
    return dots


def _end_rule(dots, p, s, r):
    if s > r:
        dots.append(p)
    elif s > 0 and len(dots) >= 3:
        dots[-1] = (dots[-2] + p) / 2
        dots.append(p)
    elif s < 0 and len(dots) >= 2:
        dots[-1] = p
