"""A skeleton's pixels as a graph: nodes at ends and junctions, edges as pixel chains."""
import numpy as np

OFFSETS = [(-1, -1), (-1, 0), (-1, 1), (0, 1), (1, 1), (1, 0), (1, -1), (0, -1)]


def _nbrs(pixels, p):
    r, c = p
    return [(r + dr, c + dc) for dr, dc in OFFSETS if (r + dr, c + dc) in pixels]


def _window_connected(pixels, p):
    """Whether p's neighbours stay 8-connected among themselves inside p's 3x3 window."""
    ns = _nbrs(pixels, p)
    if len(ns) < 2:
        return False
    seen, todo = {ns[0]}, [ns[0]]
    while todo:
        q = todo.pop()
        for n in ns:
            if n not in seen and max(abs(n[0] - q[0]), abs(n[1] - q[1])) == 1:
                seen.add(n)
                todo.append(n)
    return len(seen) == len(ns)


def clean_staircases(pixels):
    """Drops pixels whose neighbours connect without them: staircase corners and blobs."""
    changed = True
    while changed:
        changed = False
        for p in sorted(pixels):
            if len(_nbrs(pixels, p)) >= 3 and _window_connected(pixels, p):
                pixels.discard(p)
                changed = True
    return pixels


class Edge:
    def __init__(self, a, b, path):
        self.a, self.b, self.path = a, b, path  # node ids and pixels (row, col) from a to b


class Graph:
    def __init__(self):
        self.nodes = {}  # id -> (row, col), the node's position
        self.node_pixels = {}  # id -> set of pixels
        self.edges = []


def _clusters(pixels, members):
    left, out = set(members), []
    while left:
        seed = left.pop()
        group, todo = {seed}, [seed]
        while todo:
            q = todo.pop()
            for n in _nbrs(pixels, q):
                if n in left:
                    left.discard(n)
                    group.add(n)
                    todo.append(n)
        out.append(group)
    return out


def _add_node(graph, group):
    nid = len(graph.nodes)
    graph.nodes[nid] = tuple(np.mean(sorted(group), axis=0))
    graph.node_pixels[nid] = group
    return nid


def _walk(pixels, owner, visited, p, n):
    """Follows degree-2 pixels from node pixel p through n until a node pixel."""
    path, prev, cur = [p, n], p, n
    while cur not in owner:
        visited.add(cur)
        ns = [q for q in _nbrs(pixels, cur) if q != prev and q not in path[-3:]]
        if not ns:
            return None, path
        nxt = next((q for q in ns if q in owner), ns[0])
        prev, cur = cur, nxt
        path.append(cur)
    return owner[cur], path


def build(skeleton):
    """Graph of a boolean skeleton image."""
    pixels = {tuple(p) for p in np.argwhere(skeleton)}
    clean_staircases(pixels)
    graph = Graph()
    owner = {}
    for group in _clusters(pixels, [p for p in pixels if len(_nbrs(pixels, p)) != 2]):
        nid = _add_node(graph, group)
        for p in group:
            owner[p] = nid
    visited, direct = set(), set()
    for nid in sorted(graph.nodes):
        for p in sorted(graph.node_pixels[nid]):
            for n in _nbrs(pixels, p):
                if owner.get(n) == nid:
                    continue
                if n in owner:
                    pair = frozenset([nid, owner[n]])
                    if pair not in direct:
                        direct.add(pair)
                        graph.edges.append(Edge(nid, owner[n], [p, n]))
                    continue
                if n in visited:
                    continue
                end, path = _walk(pixels, owner, visited, p, n)
                if end is None or (end == nid and len(path) <= 3):
                    continue
                graph.edges.append(Edge(nid, end, path))
    _add_cycles(graph, pixels, owner, visited)
    return graph


def _add_cycles(graph, pixels, owner, visited):
    """Rings without ends or junctions get one node of their own."""
    rest = [p for p in pixels if p not in owner and p not in visited]
    for group in _clusters(pixels, rest):
        seed = min(group)
        nid = _add_node(graph, {seed})
        path, prev, cur = [seed], None, seed
        while True:
            ns = [q for q in _nbrs(pixels, cur) if q != prev and q in group]
            nxt = next((q for q in ns if q not in path), None)
            if nxt is None:
                break
            prev, cur = cur, nxt
            path.append(cur)
        path.append(seed)
        owner[seed] = nid
        graph.edges.append(Edge(nid, nid, path))
