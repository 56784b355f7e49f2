#!/usr/bin/python3
"""The 66 tracing modules just after an exact trace made through the tracing scene (its own
touch handling and brush, headless), on one contact sheet: painted ink grey, ink left bare red,
paint beside the ink blue. Prints every module's bare share and largest bare patch, the median
and the five worst; --taps also draws each closed stroke after two taps at its start, and each
module that a straight swipe across a closed stroke finished, traced to its end.

--device picks the screen: desktop (1024 x 768) or phone (1920 x 1080)."""
import argparse
import json
import os
import statistics
import sys

import cairo
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenetrace  # noqa: E402
from modules import TRACING  # noqa: E402

CELL = 360  # pixels of a sheet cell
COLOURS = {"ink": (205, 205, 205), "bare": (230, 60, 60), "paint": (120, 170, 235)}


def picture(ink, painted):
    """RGB pixels of one guide after the trace, cropped to the guide and the paint."""
    out = np.full(ink.shape + (3,), 255, np.uint8)
    out[painted & ~ink] = COLOURS["paint"]
    out[ink & painted] = COLOURS["ink"]
    out[ink & ~painted] = COLOURS["bare"]
    ys, xs = np.nonzero(ink | painted)
    if len(ys):
        out = out[max(0, ys.min() - 8):ys.max() + 9, max(0, xs.min() - 8):xs.max() + 9]
    return np.ascontiguousarray(out)


def surface_of(rgb):
    h, w, _ = rgb.shape
    argb = np.zeros((h, w, 4), np.uint8)
    argb[..., 0], argb[..., 1], argb[..., 2], argb[..., 3] = rgb[..., 2], rgb[..., 1], rgb[..., 0], 255
    return cairo.ImageSurface.create_for_data(memoryview(argb), cairo.FORMAT_ARGB32, w, h, w * 4), argb


def cell(rgb, title):
    src, _keep = surface_of(rgb)
    h, w, _ = rgb.shape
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


def write_png(rgb, path):
    src, _keep = surface_of(rgb)
    src.write_to_png(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--tracer", required=True, help="the packcheck-scenetrace program")
    ap.add_argument("--device", default="desktop", choices=("desktop", "phone"))
    ap.add_argument("--sheet", required=True, help="PNG file of the contact sheet")
    ap.add_argument("--taps", help="folder for a picture of each closed stroke after two taps at its start "
                                   "and of each module that a swipe across a closed stroke finished")
    ap.add_argument("--json", help="file for the figures, by module")
    args = ap.parse_args()
    traces = scenetrace.run(args.tracer, args.assets, [k for _, k in TRACING], args.device, taps=True,
                            swipes=bool(args.taps))
    cols = 11
    sheet = cairo.ImageSurface(cairo.FORMAT_RGB24, CELL * cols, CELL * ((len(TRACING) + cols - 1) // cols))
    ctx = cairo.Context(sheet)
    figures = {}
    for i, (prefix, key) in enumerate(TRACING):
        t = traces[f"{prefix}-{key}"]
        if t.ink is None:
            print(f"{t.module}: {t.error}")
            continue
        sizes = scenetrace.patches(t.bare())
        swiped = [sw for sw in t.swipes if sw.completed and sw.ink is not None]
        figures[t.module] = {"bare": int(t.bare().sum()), "share": round(scenetrace.share(t.ink, t.painted), 4),
                             "patch": sizes[0] if sizes else 0, "tapCompleted": t.tap_completed,
                             "swipeCompleted": {f"{sw.stroke} {sw.name}": (scenetrace.patches(sw.bare()) or [0])[0]
                                                for sw in swiped}}
        f = figures[t.module]
        ctx.set_source_surface(cell(picture(t.ink, t.painted),
                                    f"{t.module} {100 * f['share']:.1f}% patch {f['patch']}"),
                               (i % cols) * CELL, (i // cols) * CELL)
        ctx.paint()
        if args.taps:
            os.makedirs(args.taps, exist_ok=True)
            for k in t.tapped:
                ink, painted = scenetrace.read_masks(os.path.join(os.path.dirname(t.line["picture"]),
                                                                  f"{t.module}-tap-{k}.png"))
                write_png(picture(ink, painted), os.path.join(args.taps, f"{t.module}-tap-{k}.png"))
            for sw in swiped:
                write_png(picture(sw.ink, sw.painted),
                          os.path.join(args.taps, f"{t.module}-swipe-{sw.stroke}-{sw.name}.png"))
            write_png(picture(t.ink, t.painted), os.path.join(args.taps, f"{t.module}.png"))
    sheet.write_to_png(args.sheet)
    worst = sorted(figures.items(), key=lambda kv: -kv[1]["patch"])
    for m, f in figures.items():
        print(f"{m} bare {f['bare']} px ({100 * f['share']:.1f}%), largest patch {f['patch']} px"
              + (f", a tap completes stroke {f['tapCompleted']}" if f["tapCompleted"] else "")
              + "".join(f", swipe {s} completes it leaving a patch of {p} px" for s, p in f["swipeCompleted"].items()))
    print(f"median {100 * statistics.median(f['share'] for f in figures.values()):.1f}%, largest patches "
          + ", ".join(f"{a} {f['patch']}" for a, f in worst[:5]))
    if args.json:
        with open(args.json, "w", encoding="utf-8") as out:
            json.dump(figures, out, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
