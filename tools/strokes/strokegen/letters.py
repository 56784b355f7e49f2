"""One letter's strokes: its glyph placed on the board, thinned, decomposed and fitted."""
from . import arrange, decompose, ends, knots, raster, shapes, strokefile, thinning


class LetterResult:
    def __init__(self, key, text, placement, paths, strokes, width):
        self.key, self.text, self.placement = key, text, placement
        self.paths, self.strokes, self.width = paths, strokes, width


def _apply_overrides(paths, override):
    """Hand corrections after review: stroke numbers are those of the automatic order (1-based)."""
    for n in override.get("reverse", []):
        paths[n - 1] = paths[n - 1].reversed()
    if "order" in override:
        order = override["order"]
        if sorted(order) != list(range(1, len(paths) + 1)):
            raise ValueError(f"override order {order} is not a permutation of 1..{len(paths)}")
        paths = [paths[n - 1] for n in order]
    return paths


def _reach_the_ends(paths, body, w, brush, rules):
    """Knots drawn with a curl that starts the stroke, every free end run out to the ink."""
    found = knots.find(body, w, rules["knotDepth"])
    paths = knots.curl(paths, found, body, brush, rules["knotReach"])
    paths = [p.reversed() if knots.ends_in_knot(p, found) and not knots.starts_in_knot(p, found)
             else p for p in paths]
    in_knot = lambda p, end: (knots.starts_in_knot if end == "start" else knots.ends_in_knot)(p, found)
    return ends.extend(paths, body, w, rules, keep=[in_knot])


def _dot_stroke(pt, depth, k, brush):
    """A dot the brush covers in one dab stays a dot; a bigger one is a small round loop,
    from its top anticlockwise, that the brush fills and that is long enough for three guide
    dots (a radius of 27 art points)."""
    radius = depth[int(round(pt[1])), int(round(pt[0]))]  # art points
    x, y = pt[0] / k, pt[1] / k
    loop = max(radius - 0.5 * brush, 27.0)
    if radius <= brush - 1 or loop > radius - 4:
        return strokefile.dot_stroke((x, y))
    r = 2 * loop  # art pixels
    return strokefile.cubic_stroke([shapes.arc_pieces(x, y, r, r, 90, 360)])


def _stroke_of(path, k, w_art, rules, depth, brush):
    """One path (raster pixels) as a stroke of the file (art pixels)."""
    pts = [(x / k, y / k) for x, y in path.pts]
    if path.kind == "dot":
        return _dot_stroke(path.pts[0], depth, k, brush)
    if path.kind == "stem":
        x = sum(p[0] for p in pts) / len(pts)  # a stem is exactly upright
        return strokefile.line_stroke((x, pts[0][1]), (x, pts[-1][1]))
    if path.kind == "headline":
        return strokefile.line_stroke(pts[0], pts[-1])
    return strokefile.fit_stroke(pts, path.corners, w_art, rules)


def _painter(k, w_art, rules, depth, brush):
    """The points (raster pixels) along which the brush paints a path once it is a stroke."""
    cache = {}

    def drawn(path):
        if id(path) not in cache:
            stroke = _stroke_of(path, k, w_art, rules, depth, brush)
            pts = [p for seg in stroke["segments"]
                   for p in (seg if len(seg) == 1 else strokefile.sample_segment(seg, 60))]
            cache[id(path)] = (path, [(x * k, y * k) for x, y in pts])
        return cache[id(path)][1]
    return drawn


def trace_letter(key, text, contours, cfg):
    override = cfg["overrides"].get(key, {})
    rules = dict(cfg["rules"], **override.get("rules", {}))
    k = cfg["rasterScale"]
    placement = raster.Placement(contours, cfg["box"])
    mask = raster.rasterise(contours, placement, k)
    w = cfg["strokeWidth"] * placement.scale * k  # stroke width in raster pixels
    band = (placement.to_art(0, cfg["headline"]["top"])[1] * k,
            placement.to_art(0, cfg["headline"]["bottom"])[1] * k)
    baseline = placement.to_art(0, 0)[1] * k
    dots, body = decompose.dots(mask, w)
    lines, paths = decompose.decompose(body, thinning.thin(body), band, w, rules)
    paths = arrange.arrange(lines, paths, dots, w, band, baseline, rules)
    paths = _reach_the_ends(paths, body, w, cfg["brushRadius"], rules)
    depth = knots.depth(mask)
    w_art, brush = w / k, cfg["brushRadius"]
    drawn = _painter(k, w_art, rules, depth, brush)
    found = knots.find(body, w, rules["knotDepth"])
    in_knot = lambda p, end: (knots.starts_in_knot if end == 0 else knots.ends_in_knot)(p, found)
    paths = ends.into_corners(paths, body, w, brush, drawn, in_knot)
    paths = _apply_overrides(paths, override)
    strokes = [_stroke_of(path, k, w_art, rules, depth, brush) for path in paths]
    return LetterResult(key, text, placement, paths, strokes, w_art)
