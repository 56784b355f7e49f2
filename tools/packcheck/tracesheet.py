#!/usr/bin/python3
"""The 66 tracing modules just after an exact trace along their stroke files with the scene's
brush, on one contact sheet: painted ink grey, ink left bare red, paint beside the ink blue.
Prints the share of every guide left bare, the median, the worst and the five worst.

--variant picks the atlas sheets a device loads: 1 on the desktop, 2 on the phone."""
import argparse
import json
import os
import statistics
import sys

import cairo
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modules import TRACING, ModuleCheck  # noqa: E402
from packcheck import Checker  # noqa: E402

CELL = 360  # pixels of a sheet cell
COLOURS = {"ink": (205, 205, 205), "bare": (230, 60, 60), "paint": (120, 170, 235)}


def picture(ink, painted):
    """RGB pixels of one guide after the trace."""
    out = np.full(ink.shape + (3,), 255, np.uint8)
    out[painted & ~ink] = COLOURS["paint"]
    out[ink & painted] = COLOURS["ink"]
    out[ink & ~painted] = COLOURS["bare"]
    return out


def cell(rgb, title):
    h, w, _ = rgb.shape
    argb = np.zeros((h, w, 4), np.uint8)
    argb[..., 0], argb[..., 1], argb[..., 2], argb[..., 3] = rgb[..., 2], rgb[..., 1], rgb[..., 0], 255
    src = cairo.ImageSurface.create_for_data(memoryview(argb), cairo.FORMAT_ARGB32, w, h, w * 4)
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, CELL, CELL)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()
    s = min((CELL - 30) / w, (CELL - 30) / h)
    ctx.save()
    ctx.translate((CELL - w * s) / 2, 26)
    ctx.scale(s, s)
    ctx.set_source_surface(src)
    ctx.paint()
    ctx.restore()
    ctx.set_source_rgb(0, 0, 0)
    ctx.set_font_size(18)
    ctx.move_to(6, 20)
    ctx.show_text(title)
    return surface


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--variant", type=float, default=1.0)
    ap.add_argument("--sheet", required=True, help="PNG file of the contact sheet")
    ap.add_argument("--json", help="file for the shares, by module")
    args = ap.parse_args()
    checker = Checker(args.assets)
    checker.load_atlases()
    with open(os.path.join(args.assets, "data", "textures.json"), encoding="utf-8") as f:
        records = json.load(f)
    check = ModuleCheck(checker, records)
    cols = 11
    sheet = cairo.ImageSurface(cairo.FORMAT_RGB24, CELL * cols, CELL * ((len(TRACING) + cols - 1) // cols))
    ctx = cairo.Context(sheet)
    shares = {}
    for i, (prefix, key) in enumerate(TRACING):
        atlas = f"{prefix}-{key}"
        with open(os.path.join(args.assets, "data", "cursive", atlas + ".json"), encoding="utf-8") as f:
            strokes = json.load(f)["strokes"]
        got = {}
        shares[atlas] = check.unpainted(atlas, strokes, f"cv-guide-{key}", args.variant,
                                        lambda ink, painted: got.update(pic=picture(ink, painted)))
        ctx.set_source_surface(cell(got["pic"], f"{atlas} {100 * shares[atlas]:.1f}%"),
                               (i % cols) * CELL, (i // cols) * CELL)
        ctx.paint()
    sheet.write_to_png(args.sheet)
    worst = sorted(shares.items(), key=lambda kv: -kv[1])
    print(f"median {100 * statistics.median(shares.values()):.1f}%, worst "
          + ", ".join(f"{a} {100 * s:.1f}%" for a, s in worst[:5]))
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump({a: round(s, 4) for a, s in shares.items()}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
