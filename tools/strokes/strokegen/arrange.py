"""Body paths to strokes in writing order: stems apart, short pieces joined, directions set."""
import math

from .decompose import Path, deviation, direction


def _vertical_run(pts, w, min_len):
    """Index range (i, j) of the longest straight vertical run of a path, or None."""
    best, n = None, len(pts)
    i = 0
    while i < n:
        j = i
        xs = [pts[i][0]]
        while j + 1 < n and max(xs + [pts[j + 1][0]]) - min(xs + [pts[j + 1][0]]) <= 0.2 * w:
            j += 1
            xs.append(pts[j][0])
        run = abs(pts[j][1] - pts[i][1])
        if run >= min_len and (best is None or run > best[2]):
            best = (i, j, run)
        i = j + 1 if j > i else i + 1
    return best


def split_stems(paths, w, headline_y, baseline_y, rules):
    """A full-height vertical hanging from the head line is a stroke of its own."""
    out = []
    for path in paths:
        run = _vertical_run(path.pts, w, rules["stemMinLength"] * (baseline_y - headline_y))
        if path.closed or run is None:
            out.append(path)
            continue
        i, j, _ = run
        top = min(path.pts[i][1], path.pts[j][1])
        bottom = max(path.pts[i][1], path.pts[j][1])
        if top > headline_y + 0.6 * w or bottom < baseline_y - 1.2 * w:
            out.append(path)
            continue
        stem = path.sub(i, j, "stem")
        pieces = [path.sub(0, i) if i > 0 else None, stem,
                  path.sub(j, len(path.pts) - 1) if j < len(path.pts) - 1 else None]
        out += [p for p in pieces if p is not None and (p is stem or p.length() >= 0.5 * w)]
    return out


def _from_node(path, node):
    """Ways a path can leave `node`: from an end, or both halves when it runs through it."""
    if path.a == node:
        return [(path, None)]
    if path.b == node:
        return [(path.reversed(), None)]
    out = []
    for k, v in path.via:
        if v == node:
            first, second = path.sub(0, k), path.sub(k, len(path.pts) - 1)
            out += [(second, first), (first.reversed(), second)]
    return out


def _best_join(p, paths, w, max_dev):
    """The straightest continuation of short piece p through one of its end junctions."""
    best = None
    for node in {p.a, p.b} - {None}:
        head = p if p.b == node else p.reversed()  # ends at node
        for q in paths:
            if q is p or q.kind == "stem":
                continue
            for tail, rest in _from_node(q, node):
                dev = deviation(direction(head.pts[::-1], w, 0.5 * w),
                                direction(tail.pts, w, 0.5 * w))
                if dev <= max_dev and (best is None or dev < best[0]):
                    best = (dev, q, head, tail, rest)
    return best


def merge_short(paths, w, rules):
    """Short pieces continue a neighbour through their shared junction, corner allowed."""
    min_len = rules["minStrokeLength"] * w
    changed = True
    while changed:
        changed = False
        for p in sorted(paths, key=Path.length):
            if p.length() >= min_len or p.kind == "stem" or p.closed:
                continue
            best = _best_join(p, paths, w, rules["mergeMaxDeviation"])
            if best is None:
                continue
            _, q, head, tail, rest = best
            paths.remove(p)
            paths.remove(q)
            k = len(head.pts) - 1
            joined = Path(head.pts + tail.pts[1:], False, head.a, tail.b, "body",
                          head.corners + [k] + [c + k for c in tail.corners],
                          head.via + [(i + k, v) for i, v in tail.via])
            paths.append(joined)
            if rest is not None:
                paths.append(rest)
            changed = True
            break
    return paths


def _touches_itself(pts, i, clearance):
    """Whether point i comes within `clearance` of a part of the line well away from it."""
    p, acc = pts[i], 0.0
    step = -1 if i == len(pts) - 1 else 1
    j = i
    while 0 <= j + step < len(pts):
        acc += math.dist(pts[j], pts[j + step])
        j += step
        if acc > 3 * clearance and math.dist(p, pts[j]) < clearance:
            return True
    return False


def trim_self_touching(path, clearance):
    """An open line whose end runs into its own body stops short of it, so that its last guide
    dot does not sit on an earlier one."""
    if path.closed or path.kind != "body":
        return path
    first, last = 0, len(path.pts) - 1
    while last - first > 1 and _touches_itself(path.pts[first:last + 1], last - first, clearance):
        last -= 1
    while last - first > 1 and _touches_itself(path.pts[first:last + 1], 0, clearance):
        first += 1
    if (first, last) == (0, len(path.pts) - 1):
        return path
    return path.sub(first, last)


def start_score(pt):
    """Writing starts high and on the left: a higher score starts the stroke (y down)."""
    x, y = pt
    return -y - 0.5 * x


def orient(path):
    if path.kind == "stem":
        return path if path.pts[0][1] <= path.pts[-1][1] else path.reversed()
    if path.closed or path.pts[0] == path.pts[-1]:
        return _orient_loop(path)
    if start_score(path.pts[-1]) > start_score(path.pts[0]):
        return path.reversed()
    return path


def _orient_loop(path):
    """A loop starts at its top and runs anticlockwise on the screen (leftwards first)."""
    pts = path.pts[:-1] if path.pts[0] == path.pts[-1] else path.pts
    if path.a is None or path.a != path.b:
        k = min(range(len(pts)), key=lambda i: pts[i][1])
        pts = pts[k:] + pts[:k]
    pts = pts + [pts[0]]
    area = sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(pts, pts[1:]))
    if area > 0:  # clockwise on a y-down screen
        pts = pts[::-1]
    loop = Path(pts, True, path.a, path.a)
    return loop


def _x_overlap(a, b, w):
    """How much of the narrower stroke's width the two share; an upright line counts as two
    stroke widths wide, so that what hangs beside a stem does not count as over it."""
    ax, bx = [p[0] for p in a.pts], [p[0] for p in b.pts]
    shared = min(max(ax), max(bx)) - max(min(ax), min(bx))
    narrower = max(min(max(ax) - min(ax), max(bx) - min(bx)), 2 * w)
    return shared / narrower


def _top(s):
    return min(p[1] for p in s.pts)


def order(strokes, band, w):
    """Body strokes left to right (of two standing over each other, the higher first), then
    marks above the head line, the head lines, and the dots last, top to bottom."""
    centre = (band[0] + band[1]) / 2

    def group(s):
        if s.kind == "dot":
            return 3
        if s.kind == "headline":
            return 2
        return 1 if max(p[1] for p in s.pts) < centre + 0.2 * w else 0

    out = sorted(strokes, key=lambda s: (group(s), _top(s) if s.kind == "dot" else
                                         min(p[0] for p in s.pts)))
    for _ in range(len(out)):
        swapped = False
        for i in range(len(out) - 1):
            a, b = out[i], out[i + 1]
            if (group(a) == group(b) == 0 and _x_overlap(a, b, w) > 0.5
                    and _top(b) < _top(a) - 0.3 * w):
                out[i], out[i + 1] = b, a
                swapped = True
        if not swapped:
            break
    return out


def arrange(lines, paths, dots, w, band, baseline_y, rules):
    headline_y = (band[0] + band[1]) / 2
    if lines:
        paths = split_stems(paths, w, headline_y, baseline_y, rules)
    paths = merge_short(paths, w, rules)
    strokes = [orient(trim_self_touching(p, rules["selfClearance"] * w))
               for p in paths if p.length() >= rules["dropLength"] * w]
    strokes += [Path([a, b], kind="headline") for a, b in lines]
    strokes += [Path([d], kind="dot") for d in dots]
    return order(strokes, band, w)
