#!/usr/bin/python3
"""Writes the tracing modules' stroke files, their review pictures and the glyph placement.

Letters follow the centre line of their glyph; shapes come from pack/strokes/shapes.json."""
import argparse
import json
import multiprocessing
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from strokegen import letters, raster, review, shapes, strokefile  # noqa: E402


def letter_keys(key_range, table):
    lo, hi = key_range.split("-")
    return [k for k in sorted(table) if lo <= k <= hi]


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def dump(doc):
    """One stroke a line: small files that still read well in a diff."""
    lines = [json.dumps(s, separators=(",", ":"), ensure_ascii=False) for s in doc["strokes"]]
    return '{"strokes":[\n' + ",\n".join(lines) + "\n]}\n"


def _letter_job(args):
    key, text, latin, contours, cfg, out_dir, review_dir = args
    result = letters.trace_letter(key, text, contours, cfg)
    doc = strokefile.document(result.strokes)
    write_if_changed(os.path.join(out_dir, f"cursive-{key}.json"), dump(doc))
    if review_dir:
        review.draw(os.path.join(review_dir, f"cursive-{key}.png"), f"cursive-{key} {latin}", doc,
                    cfg["startDotRadius"], cfg["brushRadius"], contours, result.placement)
    p = result.placement
    return key, {"text": text, "scale": p.scale, "origin": [round(v, 2) for v in p.origin()],
                 "outline": [[[cmd[0]] + [round(v, 2) for xy in zip(cmd[1::2], cmd[2::2])
                                          for v in p.to_art(*xy)] for cmd in c] for c in contours]}


def make_letters(args, cfg, pool):
    with open(args.letters, encoding="utf-8") as f:
        table = json.load(f)["letters"]
    keys = letter_keys(cfg["letterKeys"], table)
    texts = [table[k]["letter"] for k in keys]
    try:
        _, runs = raster.shape_texts(args.shaper, cfg["font"], texts)
    except subprocess.CalledProcessError as e:
        sys.exit(f"strokes: shaping the letters failed: {e.stderr.strip()}")
    jobs = [(k, t, table[k]["latin"], c, cfg, args.out, args.review)
            for k, t, c in zip(keys, texts, runs)]
    placement = dict(pool.map(_letter_job, jobs))
    if args.placement:
        os.makedirs(os.path.dirname(os.path.abspath(args.placement)), exist_ok=True)
        doc = {"font": cfg["font"], "board": [raster.BOARD_W, raster.BOARD_H],
               "units": "art pixels, y down", "letters": placement}
        write_if_changed(args.placement, json.dumps(doc, ensure_ascii=False, indent=1) + "\n")
    return [f"cursive-{k}" for k in keys]


def make_shapes(args, cfg):
    with open(args.shapes, encoding="utf-8") as f:
        table = json.load(f)["shapes"]
    names = []
    for key in sorted(table):
        doc = strokefile.document(shapes.strokes_of(table[key]))
        name = f"drawing-{key}"
        write_if_changed(os.path.join(args.out, name + ".json"), dump(doc))
        if args.review:
            review.draw(os.path.join(args.review, name + ".png"), f'{name} {table[key]["eng"]}',
                        doc, cfg["startDotRadius"], cfg["brushRadius"] * cfg["shapeBrushScale"])
        names.append(name)
    return names


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--config", required=True)
    ap.add_argument("--letters", required=True)
    ap.add_argument("--shapes", required=True)
    ap.add_argument("--shaper", required=True)
    ap.add_argument("--out", required=True, help="the assets' data/cursive folder")
    ap.add_argument("--review", help="folder for the review pictures")
    ap.add_argument("--placement", help="file for the letters' placement on the board")
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()
    started = time.time()
    with open(args.config, encoding="utf-8") as f:
        cfg = json.load(f)
    os.makedirs(args.out, exist_ok=True)
    if args.review:
        os.makedirs(args.review, exist_ok=True)
    with multiprocessing.Pool(args.jobs) as pool:
        names = make_letters(args, cfg, pool)
    names += make_shapes(args, cfg)
    if args.review:
        for prefix in ("cursive", "drawing"):
            pics = [os.path.join(args.review, n + ".png") for n in names if n.startswith(prefix)]
            review.contact_sheet(os.path.join(args.review, f"all-{prefix}.png"), pics)
    print(f"strokes: {len(names)} stroke files in {time.time() - started:.1f} s")


if __name__ == "__main__":
    main()
