"""Centre lines to the stroke file's segments: cubic pieces, straight lines and corners."""
import numpy as np


def smooth(pts, window, keep):
    """Moving average along the line; the ends and the indices in `keep` stay put."""
    pts = np.asarray(pts, float)
    if len(pts) < 3 or window < 2:
        return pts
    out = pts.copy()
    half = window // 2
    for i in range(1, len(pts) - 1):
        lo, hi = max(0, i - half), min(len(pts), i + half + 1)
        out[i] = pts[lo:hi].mean(axis=0)
    for k in keep:
        out[k] = pts[k]
    return out


def resample(pts, step):
    """Points evenly spaced by about `step` along the line, both ends kept."""
    pts = np.asarray(pts, float)
    seg = np.linalg.norm(np.diff(pts, axis=0), axis=1)
    cum = np.concatenate([[0.0], np.cumsum(seg)])
    total = cum[-1]
    if total == 0:
        return pts[:1]
    n = max(2, int(round(total / step)) + 1)
    at = np.linspace(0, total, n)
    return np.stack([np.interp(at, cum, pts[:, 0]), np.interp(at, cum, pts[:, 1])], axis=1)


def is_straight(pts, tol):
    pts = np.asarray(pts, float)
    a, b = pts[0], pts[-1]
    d = b - a
    n = np.linalg.norm(d)
    if n == 0:
        return False
    off = np.abs((pts[:, 0] - a[0]) * d[1] - (pts[:, 1] - a[1]) * d[0]) / n
    return off.max() <= tol


def _bezier(ctrl, t):
    t = t[:, None]
    mt = 1 - t
    return (mt ** 3 * ctrl[0] + 3 * mt ** 2 * t * ctrl[1] + 3 * mt * t ** 2 * ctrl[2]
            + t ** 3 * ctrl[3])


def _bezier_d1(ctrl, t):
    t = t[:, None]
    mt = 1 - t
    return 3 * (mt ** 2 * (ctrl[1] - ctrl[0]) + 2 * mt * t * (ctrl[2] - ctrl[1])
                + t ** 2 * (ctrl[3] - ctrl[2]))


def _bezier_d2(ctrl, t):
    t = t[:, None]
    return 6 * ((1 - t) * (ctrl[2] - 2 * ctrl[1] + ctrl[0]) + t * (ctrl[3] - 2 * ctrl[2] + ctrl[1]))


def _unit(v):
    n = np.linalg.norm(v)
    return v / n if n > 0 else v


def _chord_params(pts):
    d = np.concatenate([[0.0], np.cumsum(np.linalg.norm(np.diff(pts, axis=0), axis=1))])
    return d / d[-1] if d[-1] > 0 else d


def _generate(pts, u, t1, t2):
    """Least-squares control points with the end tangents fixed (the classic fit)."""
    a, b = pts[0], pts[-1]
    b0, b1, b2, b3 = (1 - u) ** 3, 3 * u * (1 - u) ** 2, 3 * u ** 2 * (1 - u), u ** 3
    A1, A2 = b1[:, None] * t1, b2[:, None] * t2
    c00, c01, c11 = (A1 * A1).sum(), (A1 * A2).sum(), (A2 * A2).sum()
    tmp = pts - (b0 + b1)[:, None] * a - (b2 + b3)[:, None] * b
    x0, x1 = (A1 * tmp).sum(), (A2 * tmp).sum()
    det = c00 * c11 - c01 * c01
    seg = np.linalg.norm(b - a)
    if abs(det) > 1e-12:
        al, ar = (x0 * c11 - x1 * c01) / det, (c00 * x1 - c01 * x0) / det
    else:
        al = ar = seg / 3
    if al < 1e-6 * seg or ar < 1e-6 * seg:
        al = ar = seg / 3
    return np.array([a, a + t1 * al, b + t2 * ar, b])


def _reparam(ctrl, pts, u):
    d = _bezier(ctrl, u) - pts
    d1, d2 = _bezier_d1(ctrl, u), _bezier_d2(ctrl, u)
    num = (d * d1).sum(axis=1)
    den = (d1 * d1).sum(axis=1) + (d * d2).sum(axis=1)
    step = np.where(np.abs(den) > 1e-12, num / np.where(den == 0, 1, den), 0)
    return np.clip(u - step, 0, 1)


def _max_error(ctrl, pts, u):
    err = np.linalg.norm(_bezier(ctrl, u) - pts, axis=1)
    i = int(err.argmax())
    return err[i], i


def fit_cubics(pts, tol, t1=None, t2=None):
    """Cubic pieces within `tol` of the points; tangents are kept across the joins."""
    pts = np.asarray(pts, float)
    if t1 is None:
        t1 = _unit(pts[min(3, len(pts) - 1)] - pts[0])
    if t2 is None:
        t2 = _unit(pts[max(-4, -len(pts))] - pts[-1])
    if len(pts) <= 3:
        seg = np.linalg.norm(pts[-1] - pts[0]) / 3
        return [np.array([pts[0], pts[0] + t1 * seg, pts[-1] + t2 * seg, pts[-1]])]
    u = _chord_params(pts)
    ctrl = _generate(pts, u, t1, t2)
    err, split = _max_error(ctrl, pts, u)
    if err <= tol:
        return [ctrl]
    if err <= 4 * tol:
        for _ in range(8):
            u = _reparam(ctrl, pts, u)
            ctrl = _generate(pts, u, t1, t2)
            err, split = _max_error(ctrl, pts, u)
            if err <= tol:
                return [ctrl]
    split = min(max(split, 2), len(pts) - 3)
    centre = _unit(pts[split - 2] - pts[split + 2])
    return fit_cubics(pts[:split + 1], tol, t1, centre) + fit_cubics(pts[split:], tol, -centre, t2)
