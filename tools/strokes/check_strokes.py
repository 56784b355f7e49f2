#!/usr/bin/python3
"""Checks every stroke file of a data/cursive folder: the file format the tracing scene reads,
and that each stroke can be traced (enough guide dots, never running back over itself)."""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from strokegen import strokefile  # noqa: E402

BOARD_W, BOARD_H, MARGIN = 2048, 1536, 64


def expected_names():
    return ([f"cursive-c{i:02d}.json" for i in range(48)]
            + [f"drawing-d{i:02d}.json" for i in range(18)])


def _is_int(v):
    return isinstance(v, int) and not isinstance(v, bool)


def check_format(doc):
    """Errors of the file's structure, as texts."""
    if not isinstance(doc, dict) or list(doc) != ["strokes"]:
        return ["the file must be an object with the one key `strokes`"]
    strokes = doc["strokes"]
    if not isinstance(strokes, list) or not 1 <= len(strokes) <= 13:
        return ["`strokes` must hold 1 to 13 strokes"]
    errors = []
    for i, s in enumerate(strokes):
        errors += [f"stroke {i}: {e}" for e in _check_stroke(s)]
    return errors


def _check_stroke(s):
    if not isinstance(s, dict) or sorted(s) != ["name", "segments", "smooth"]:
        return ["must have exactly the keys name, segments and smooth"]
    if not isinstance(s["name"], str):
        return ["name must be a text"]
    segs, flags = s["segments"], s["smooth"]
    if not isinstance(segs, list) or not segs:
        return ["needs one or more segments"]
    if not isinstance(flags, list) or len(flags) != len(segs):
        return ["needs one smooth flag per segment"]
    if any(not isinstance(f, bool) for f in flags) or flags[0]:
        return ["smooth flags are booleans and the first is false"]
    errors = []
    for j, seg in enumerate(segs):
        if not isinstance(seg, list) or len(seg) != len(segs[0]) or len(seg) not in (1, 2, 4):
            return [f"segment {j}: every segment has 1, 2 or 4 points, all alike"]
        for p in seg:
            if not (isinstance(p, list) and len(p) == 2 and all(map(_is_int, p))):
                return [f"segment {j}: a point is two integers"]
            if not (-MARGIN <= p[0] <= BOARD_W + MARGIN and -MARGIN <= p[1] <= BOARD_H + MARGIN):
                errors.append(f"segment {j}: point {p} lies off the art board")
        if j > 0 and seg[0] != segs[j - 1][-1]:
            errors.append(f"segment {j} does not start where segment {j - 1} ends")
    k = len(segs[0])
    if k in (1, 2) and len(segs) != 1:
        errors.append("a straight or single-dot stroke has one segment")
    if k == 4 and len(segs) > 10:
        errors.append("a curved stroke has at most 10 segments")
    return errors


def check_traceable(doc, start_radius, min_dots):
    """Errors of traceability: short strokes and strokes that run back over themselves."""
    errors = []
    for i, s in enumerate(doc["strokes"]):
        if len(s["segments"][0]) == 1:
            continue
        dots = strokefile.guide_dots(s, start_radius)
        if len(dots) < min_dots:
            errors.append(f"stroke {i}: {len(dots)} guide dots, fewer than {min_dots}")
        errors += [f"stroke {i}: {e}" for e in _doubling_back(dots)]
    return errors


def _doubling_back(dots):
    """A dot that lands on an earlier one (other than a loop's end on its start), or a turn
    that goes straight back, means the stroke retraces itself."""
    out = []
    for j in range(2, len(dots)):
        for i in range(j - 1):
            closing = i == 0 and j == len(dots) - 1
            if not closing and math.dist(dots[i], dots[j]) < 24:
                out.append(f"dot {j} lies on dot {i}")
                return out
    for j in range(1, len(dots) - 1):
        a = (dots[j][0] - dots[j - 1][0], dots[j][1] - dots[j - 1][1])
        b = (dots[j + 1][0] - dots[j][0], dots[j + 1][1] - dots[j][1])
        cos = (a[0] * b[0] + a[1] * b[1]) / ((math.hypot(*a) * math.hypot(*b)) or 1)
        if cos < math.cos(math.radians(150)):
            out.append(f"the line turns back at dot {j}")
            break
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("folder")
    ap.add_argument("--config", required=True, help="pack/strokes/strokes.json")
    args = ap.parse_args()
    with open(args.config, encoding="utf-8") as f:
        cfg = json.load(f)
    problems = 0
    for name in expected_names():
        path = os.path.join(args.folder, name)
        try:
            with open(path, encoding="utf-8") as f:
                doc = json.load(f)
        except (OSError, ValueError) as e:
            print(f"{path}: {e}")
            problems += 1
            continue
        errors = check_format(doc)
        if not errors:
            errors = check_traceable(doc, cfg["startDotRadius"], cfg["minGuideDots"])
        for e in errors:
            print(f"{path}: {e}")
        problems += len(errors)
    print(f"checked {len(expected_names())} stroke files: {problems} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
