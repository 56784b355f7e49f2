"""Skeleton graph to strokes: clean-up, the head line, pairing at junctions, loops and dots."""
import math

import numpy as np

from . import components, skelgraph


class Net:
    """A mutable copy of the skeleton graph in (x, y) raster coordinates."""

    def __init__(self, graph):
        self.pos = {n: (p[1], p[0]) for n, p in graph.nodes.items()}
        self.edges = {}
        self.next_id = 0
        for e in graph.edges:
            self.add(e.a, e.b, [(c, r) for r, c in e.path])
        self.terminal = set()  # nodes on the head line: body paths end there

    def add(self, a, b, path):
        self.edges[self.next_id] = (a, b, [tuple(map(float, p)) for p in path])
        self.next_id += 1
        return self.next_id - 1

    def ends(self, node):
        """(edge id, which end) pairs at a node; a loop edge appears twice."""
        out = []
        for eid, (a, b, _) in self.edges.items():
            if a == node:
                out.append((eid, 0))
            if b == node:
                out.append((eid, 1))
        return out

    def degree(self, node):
        return len(self.ends(node))

    def path_from(self, eid, end):
        a, b, path = self.edges[eid]
        return path if end == 0 else path[::-1]

    def other(self, eid, end):
        a, b, _ = self.edges[eid]
        return b if end == 0 else a


def length(path):
    return sum(math.dist(p, q) for p, q in zip(path, path[1:]))


def dissolve_pass_through(net):
    """Nodes where exactly two different edges meet are no nodes at all."""
    changed = True
    while changed:
        changed = False
        for node in list(net.pos):
            ends = net.ends(node)
            if len(ends) != 2 or ends[0][0] == ends[1][0] or node in net.terminal:
                continue
            (e1, s1), (e2, s2) = ends
            p1 = net.path_from(e1, s1)[::-1]  # ends at node
            p2 = net.path_from(e2, s2)  # starts at node
            a, b = net.other(e1, s1), net.other(e2, s2)
            del net.edges[e1], net.edges[e2]
            net.add(a, b, p1 + p2[1:])
            del net.pos[node]
            changed = True
            break


def prune_spurs(net, spur_len):
    changed = True
    while changed:
        changed = False
        for eid, (a, b, path) in list(net.edges.items()):
            if a == b:
                continue
            da, db = net.degree(a), net.degree(b)
            leaf_spur = (da == 1 and db >= 3) or (db == 1 and da >= 3)
            if leaf_spur and length(path) < spur_len:
                del net.edges[eid]
                leaf = a if da == 1 else b
                del net.pos[leaf]
                changed = True
        dissolve_pass_through(net)


def merge_close_junctions(net, gap):
    """Two junctions joined by a very short edge are one crossing."""
    changed = True
    while changed:
        changed = False
        for eid, (a, b, path) in list(net.edges.items()):
            if a == b or length(path) >= gap or net.degree(a) < 3 or net.degree(b) < 3:
                continue
            mid = tuple(np.mean([net.pos[a], net.pos[b]], axis=0))
            del net.edges[eid]
            for oid, (oa, ob, opath) in list(net.edges.items()):
                na, nb = (a if oa == b else oa), (a if ob == b else ob)
                if oa in (a, b):
                    opath = [mid] + opath
                if ob in (a, b):
                    opath = opath + [mid]
                net.edges[oid] = (na, nb, opath)
            net.pos[a] = mid
            del net.pos[b]
            changed = True
            break


def point_at(path, dist):
    """The point at arc length `dist` along a path (its end when shorter)."""
    acc = 0.0
    for p, q in zip(path, path[1:]):
        step = math.dist(p, q)
        if acc + step >= dist and step > 0:
            t = (dist - acc) / step
            return (p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]))
        acc += step
    return path[-1]


def direction(path, reach, skip=0.0):
    """Unit direction leaving the start of a path: from arc length `skip` to `skip + reach`.

    Skipping the first stretch keeps a junction's distorted pixels out of the measure."""
    total = length(path)
    skip = min(skip, total / 3)
    start, target = point_at(path, skip), point_at(path, skip + reach)
    dx, dy = target[0] - start[0], target[1] - start[1]
    n = math.hypot(dx, dy) or 1.0
    return dx / n, dy / n


def deviation(d1, d2):
    """How far two directions leaving one node are from a straight continuation, degrees."""
    cos = max(-1.0, min(1.0, -(d1[0] * d2[0] + d1[1] * d2[1])))
    return math.degrees(math.acos(cos))


def pair_ends(net, reach, skip, max_dev):
    """At each junction, join the ends that continue each other most smoothly."""
    pairs = {}
    for node in net.pos:
        if node in net.terminal:
            continue
        ends = net.ends(node)
        if len(ends) < 2:
            continue
        dirs = {e: direction(net.path_from(*e), reach, skip) for e in ends}
        cand = sorted((deviation(dirs[x], dirs[y]), x, y)
                      for i, x in enumerate(ends) for y in ends[i + 1:])
        used = set()
        for dev, x, y in cand:
            if dev > max_dev or x in used or y in used:
                continue
            used |= {x, y}
            pairs[x], pairs[y] = y, x
    return pairs


class Path:
    """One centre line: points from node a to node b (None where it has no node).

    kind is "body", "stem" (a vertical hanging from the head line), "headline" or "dot";
    corners are indices of points where the line turns sharply on purpose."""

    def __init__(self, pts, closed=False, a=None, b=None, kind="body", corners=(), via=()):
        self.pts, self.closed, self.a, self.b = pts, closed, a, b
        self.kind, self.corners = kind, sorted(corners)
        self.via = sorted(via)  # (point index, node) of the junctions the line runs through

    def reversed(self):
        n = len(self.pts)
        return Path(self.pts[::-1], self.closed, self.b, self.a, self.kind,
                    [n - 1 - c for c in self.corners], [(n - 1 - i, v) for i, v in self.via])

    def node_at(self, i):
        if i == 0:
            return self.a
        if i == len(self.pts) - 1:
            return self.b
        return next((v for k, v in self.via if k == i), None)

    def sub(self, i, j, kind="body"):
        """Points i to j (inclusive) as a path of their own."""
        return Path(self.pts[i:j + 1], False, self.node_at(i), self.node_at(j), kind,
                    [c - i for c in self.corners if i < c < j],
                    [(k - i, v) for k, v in self.via if i < k < j])

    def length(self):
        return length(self.pts)


def assemble_paths(net, pairs):
    """Chains of edges joined by the pairing."""
    done, paths = set(), []

    def walk(eid, end):
        pts, start, via = [], net.other(eid, 1 - end), []
        while True:
            done.add(eid)
            seg = net.path_from(eid, end)
            pts += seg if not pts else seg[1:]
            far = (eid, 1 - end)
            if far not in pairs:
                return Path(pts, False, start, net.other(eid, end), via=via)
            eid, end = pairs[far]
            if eid in done:
                return Path(pts, True, start, start, via=via)
            via.append((len(pts) - 1, net.other(eid, 1 - end)))

    for eid in list(net.edges):
        for end in (0, 1):
            if eid not in done and (eid, end) not in pairs:
                paths.append(walk(eid, end))
    for eid in list(net.edges):
        if eid not in done:
            path = walk(eid, 0)
            path.closed = True
            paths.append(path)
    return paths


def headline_groups(net, band, w):
    """Edges lying in the head-line band, grouped by connection, with their x extent."""
    top, bottom = band
    inside = [eid for eid, (_, _, p) in net.edges.items()
              if all(top - 0.3 * w <= y <= bottom + 0.3 * w for _, y in p)]
    groups, left = [], set(inside)
    while left:
        seed = left.pop()
        group, todo = {seed}, [seed]
        while todo:
            a, b, _ = net.edges[todo.pop()]
            for eid in list(left):
                ea, eb, _ = net.edges[eid]
                if {ea, eb} & {a, b}:
                    left.discard(eid)
                    group.add(eid)
                    todo.append(eid)
        xs = [x for eid in group for x, _ in net.edges[eid][2]]
        groups.append((group, min(xs), max(xs)))
    return groups


def take_headlines(net, band, w, min_len):
    """Removes the head lines from the net and returns them as straight strokes."""
    lines = []
    centre = (band[0] + band[1]) / 2
    for group, x0, x1 in sorted(headline_groups(net, band, w), key=lambda g: g[1]):
        if x1 - x0 < min_len:
            continue
        for eid in group:
            a, b, _ = net.edges.pop(eid)
            net.terminal |= {a, b}
        lines.append([(x0, centre), (x1, centre)])
    for node in list(net.pos):
        if node in net.terminal and net.degree(node) == 0:
            del net.pos[node]
            net.terminal.discard(node)
    return lines


def free_end(net, node):
    return node not in net.terminal and net.degree(node) == 1


def tidy_free_ends(net, w):
    """A thinned end curls towards a corner of a slanted cut: cut the curl, run on straight."""
    for eid, (a, b, path) in list(net.edges.items()):
        if a == b:
            continue
        if free_end(net, b):
            path = _tidy(path[::-1], w)[::-1]
        if free_end(net, a):
            path = _tidy(path, w)
        net.edges[eid] = (a, b, path)


def _tidy(path, w):
    cut = 0.45 * w
    if length(path) < 3 * cut:
        return path
    acc, i = 0.0, 0
    while acc < cut and i + 1 < len(path):
        acc += math.dist(path[i], path[i + 1])
        i += 1
    rest = path[i:]
    dx, dy = direction(rest, 0.6 * w)
    run = 0.3 * w
    return [(rest[0][0] - dx * run, rest[0][1] - dy * run)] + rest


def dots(mask, w):
    """Small round blobs (anusvara, visarga, the nukta-like dot of some letters)."""
    found, rest = [], mask.copy()
    for comp in components.label(mask):
        ys, xs = comp
        h, wd = ys.max() - ys.min() + 1, xs.max() - xs.min() + 1
        if max(h, wd) <= 2.2 * w and min(h, wd) >= 0.5 * max(h, wd):
            found.append((float(xs.mean()), float(ys.mean())))
            rest[ys, xs] = False
    return found, rest


def decompose(mask, skeleton, band, w, rules):
    """Centre-line paths of one glyph: (head lines as point pairs, body paths)."""
    graph = skelgraph.build(skeleton)
    net = Net(graph)
    dissolve_pass_through(net)
    lines = take_headlines(net, band, w, rules["headlineMinLength"] * w)
    dissolve_pass_through(net)
    prune_spurs(net, rules["spurLength"] * w)
    merge_close_junctions(net, rules["junctionMerge"] * w)
    dissolve_pass_through(net)
    tidy_free_ends(net, w)
    pairs = pair_ends(net, rules["pairReach"] * w, rules["pairSkip"] * w,
                      rules["pairMaxDeviation"])
    return lines, assemble_paths(net, pairs)
