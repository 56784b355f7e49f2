"""One letter's strokes: its glyph placed on the board, thinned, decomposed and fitted."""
from . import arrange, decompose, raster, strokefile, thinning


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
    paths = _apply_overrides(paths, override)
    w_art = w / k
    strokes = []
    for path in paths:
        pts = [(x / k, y / k) for x, y in path.pts]
        if path.kind == "dot":
            strokes.append(strokefile.dot_stroke(pts[0]))
        elif path.kind == "stem":
            x = sum(p[0] for p in pts) / len(pts)  # a stem is exactly upright
            strokes.append(strokefile.line_stroke((x, pts[0][1]), (x, pts[-1][1])))
        elif path.kind == "headline":
            strokes.append(strokefile.line_stroke(pts[0], pts[-1]))
        else:
            strokes.append(strokefile.fit_stroke(pts, path.corners, w_art, rules))
    return LetterResult(key, text, placement, paths, strokes, w_art)
