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


def _turn(pts, new, w):
    """Degrees the line turns at its last point to run on to `new`."""
    d = direction(pts[::-1], 0.6 * w)
    out = (new[0] - pts[-1][0], new[1] - pts[-1][1])
    n = math.hypot(*out) or 1.0
    cos = max(-1.0, min(1.0, -(d[0] * out[0] + d[1] * out[1]) / n))
    return math.degrees(math.acos(cos))


def _on_ink(a, b, mask, share=0.9):
    h, w = mask.shape
    n = max(2, int(math.dist(a, b)))
    on = 0
    for i in range(n + 1):
        x, y = a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n
        on += 0 <= int(y) < h and 0 <= int(x) < w and bool(mask[int(y), int(x)])
    return on >= share * (n + 1)


def _run_into(p, end, patch, brush, mask, w, max_turn):
    """The point the end of p (0 or -1) runs on to so that the brush covers the patch's
    farthest pixel, or None when the patch is out of reach or the turn too sharp."""
    pts = p.pts if end == -1 else p.pts[::-1]
    e = pts[-1]
    far = max(patch, key=lambda q: math.dist(q, e))
    d = math.dist(far, e)
    if d <= brush - 2 or d > 2.5 * brush:
        return None
    new = (far[0] + (e[0] - far[0]) * (brush - 2) / d, far[1] + (e[1] - far[1]) * (brush - 2) / d)
    if _turn(pts, new, w) > max_turn or not _on_ink(e, new, mask):
        return None
    from .knots import retraces
    return None if retraces(pts + [new]) else new


def _with_end(p, end, new):
    """p with `new` added at its end (a corner where the line turns into it)."""
    n = len(p.pts)
    if end == -1:
        return Path(p.pts + [new], p.closed, p.a, p.b, p.kind, p.corners + [n - 1], p.via)
    return Path([new] + p.pts, p.closed, p.a, p.b, p.kind, [0 + 1] + [c + 1 for c in p.corners],
                [(i + 1, v) for i, v in p.via])


def _arc_index(pts, i, reach, step):
    """The index reached from i going `step` (+1 or -1) along the line for `reach` pixels."""
    acc = 0.0
    while 0 < i < len(pts) - 1 and acc < reach:
        acc += math.dist(pts[i], pts[i + step])
        i += step
    return i


def _cut_into(p, patch, brush, mask):
    """p with the stretch beside the patch replaced by two straight lines that meet where the
    brush covers the patch's farthest pixel (a corner the line turns through into a wedge), or
    None when that does not fit on the ink."""
    from .knots import retraces
    i = min(range(len(p.pts)), key=lambda k: min(math.dist(p.pts[k], q) for q in patch))
    e = p.pts[i]
    far = max(patch, key=lambda q: math.dist(q, e))
    d = math.dist(far, e)
    if d <= brush - 2 or d > 2.5 * brush or i in (0, len(p.pts) - 1):
        return None
    new = (far[0] + (e[0] - far[0]) * (brush - 2) / d, far[1] + (e[1] - far[1]) * (brush - 2) / d)
    reach = math.dist(new, e) + 0.5 * brush
    j0, j1 = _arc_index(p.pts, i, reach, -1), _arc_index(p.pts, i, reach, 1)
    if j0 == 0 or j1 == len(p.pts) - 1:
        return None
    if not (_on_ink(p.pts[j0], new, mask) and _on_ink(new, p.pts[j1], mask)):
        return None
    pts = p.pts[:j0 + 1] + [new] + p.pts[j1:]
    if retraces(pts):
        return None
    shift = j1 - j0 - 2
    corners = [c for c in p.corners if c <= j0] + [j0 + 1] + [c - shift for c in p.corners if c >= j1]
    via = [(k, v) for k, v in p.via if k <= j0] + [(k - shift, v) for k, v in p.via if k >= j1]
    return Path(pts, p.closed, p.a, p.b, p.kind, corners, via)


def _dense(p, step=2.0):
    """p with points added along its long straight pieces, every `step` pixels."""
    pts, index = [p.pts[0]], {0: 0}
    for k, (a, b) in enumerate(zip(p.pts, p.pts[1:])):
        n = int(math.dist(a, b) // step)
        pts += [(a[0] + (b[0] - a[0]) * i / (n + 1), a[1] + (b[1] - a[1]) * i / (n + 1)) for i in range(1, n + 1)]
        pts.append(b)
        index[k + 1] = len(pts) - 1
    return Path(pts, p.closed, p.a, p.b, p.kind, [index[c] for c in p.corners],
                [(index[k], v) for k, v in p.via])


def _centred(p, patch, depth, brush, reach=6):
    """p with its points beside the patch moved onto the deepest ink within `reach` pixels
    (the middle of an end that swells as wide as the brush), smoothed along the line."""
    h, w = depth.shape
    p = _dense(p)
    near = [0 < j < len(p.pts) - 1 and min(math.dist(pt, q) for q in patch[::3]) <= brush + 6
            for j, pt in enumerate(p.pts)]
    moved = list(p.pts)
    for j, pt in enumerate(p.pts):
        if not near[j]:
            continue
        x0, y0 = int(pt[0]), int(pt[1])
        best, at = -1.0, pt
        for y in range(max(0, y0 - reach), min(h, y0 + reach + 1)):
            for x in range(max(0, x0 - reach), min(w, x0 + reach + 1)):
                if depth[y, x] > best or (depth[y, x] == best and math.dist((x + 0.5, y + 0.5), pt) < math.dist(at, pt)):
                    best, at = depth[y, x], (x + 0.5, y + 0.5)
        moved[j] = at
    out = []
    for j in range(len(moved)):
        if not near[j]:
            out.append(moved[j])
            continue
        win = moved[max(0, j - 6):j + 7]
        out.append((sum(q[0] for q in win) / len(win), sum(q[1] for q in win) / len(win)))
    return Path(out, p.closed, p.a, p.b, p.kind, p.corners, p.via)


def _worst(paths, mask, brush, drawn):
    from . import components
    from .knots import paint
    bare = mask & ~paint([drawn(p) for p in paths], brush, mask.shape)
    return max((len(r) for r, _ in components.label(bare)), default=0), int(bare.sum())


def _better(paths, i, candidate, mask, brush, drawn):
    """Puts the candidate in the place of line i when it leaves less bare."""
    before = _worst(paths, mask, brush, drawn)
    old, paths[i] = paths[i], candidate
    if _worst(paths, mask, brush, drawn) < before:
        return True
    paths[i] = old
    return False


def _centre_best(paths, lines, patch, mask, depth, brush, drawn):
    """Of the lines beside the patch, the one centred (see _centred) that leaves the least
    bare; False when none does better than as they are."""
    best, choice = _worst(paths, mask, brush, drawn), None
    for k in lines:
        if min(math.dist(a, q) for a in paths[k].pts[::2] for q in patch[::2]) > brush + 6:
            continue
        old = paths[k]
        for reach in (10, 6, 4, 2):
            paths[k] = _centred(old, patch, depth, brush, reach)
            got = _worst(paths, mask, brush, drawn)
            if got < best:
                best, choice = got, (k, paths[k])
        paths[k] = old
    if choice:
        paths[choice[0]] = choice[1]
    return choice is not None


def into_corners(paths, mask, w, brush, drawn=lambda p: p.pts, in_knot=lambda p, end: False,
                 min_patch=30, max_turn=100, knot_turn=145):
    """Ink that the brush leaves bare just beyond a line's end (the tip of a slanted end, the
    wedge of a knot) runs the end on into it, and a wedge beside a sharp turn of the line takes
    the line into its tip, as far as the brush needs to cover it. Stems, head lines, dots and
    loops keep their shape. `drawn` gives the points along which the brush paints a line, as
    the stroke file will have it. An end runs on with a turn of at most `max_turn` degrees,
    or `knot_turn` from inside a knot (`in_knot`), where the hand curls anyway; every change
    is kept only when it leaves less ink bare."""
    from . import components
    from .knots import depth as ink_depth, paint
    depth = ink_depth(mask)
    for _ in range(3):
        painted = paint([drawn(p) for p in paths], brush, mask.shape)
        changed = False
        for rows, cols in components.label(mask & ~painted):
            if len(rows) < min_patch:
                continue
            patch = [(c + 0.5, r + 0.5) for r, c in zip(rows, cols)]
            lines = [i for i, p in enumerate(paths) if p.kind == "body" and not p.closed and len(p.pts) > 1]
            if not lines:
                continue
            ends = [(min(math.dist(paths[i].pts[end], q) for q in patch), i, end) for i in lines for end in (0, -1)]
            gap, i, end = min(ends)
            turn = knot_turn if in_knot(paths[i], end) else max_turn
            new = _run_into(paths[i], end, patch, brush, mask, w, turn) if gap < 1.5 * brush else None
            if new is not None and _better(paths, i, _with_end(paths[i], end, new), mask, brush, drawn):
                changed = True
                continue
            near = min(lines, key=lambda k: min(math.dist(a, q) for a in paths[k].pts[::4] for q in patch[::4]))
            cut = _cut_into(paths[near], patch, brush, mask)
            if cut is not None and _better(paths, near, cut, mask, brush, drawn):
                changed = True
                continue
            changed = _centre_best(paths, lines, patch, mask, depth, brush, drawn) or changed
        if not changed:
            break
    return paths
