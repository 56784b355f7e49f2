#!/usr/bin/python3
"""Builds the stand-in asset pack from pack/: atlases at every scale variant,
the layout tables, the data files and the fonts. Re-renders only the atlases
whose sources changed since the last run."""
import argparse
import glob
import hashlib
import json
import multiprocessing
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import atlas  # noqa: E402
import data  # noqa: E402
import review  # noqa: E402
import rigs  # noqa: E402
import screens  # noqa: E402
import tracing  # noqa: E402
from jsonlines import SourceError  # noqa: E402
from manifest import Pack  # noqa: E402

RECORD_STRINGS = ("hug", "url", "grid9", "grid9W", "grid9H", "txt", "html", "md", "txtprops",
                  "ds", "clone", "tilt", "proxy")


def record(pack, tex):
    """The layout record of a texture, fields in the table's order."""
    s = {k: str(getattr(tex, k)) for k in RECORD_STRINGS}
    rec = {"x": tex.x, "y": tex.y, "regPercX": tex.reg[0], "regPercY": tex.reg[1],
           "hug": s["hug"], "z": tex.z, "width": tex.w, "height": tex.h,
           "placeholder": tex.placeholder, "url": s["url"], "grid9": s["grid9"],
           "grid9W": s["grid9W"], "grid9H": s["grid9H"], "txt": s["txt"], "html": s["html"],
           "md": s["md"], "txtprops": s["txtprops"], "ds": s["ds"], "clone": s["clone"],
           "tilt": s["tilt"], "proxy": s["proxy"], "doc": tex.doc, "tas": pack.tas(tex)}
    if tex.seqFrames:
        rec["seq"] = True
        rec["seqFrames"] = tex.seqFrames
    return rec


def write_if_changed(path, text):
    """Keeps the file (and its time) when the content is the same."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return False
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".tmp", path)
    return True


def dump(obj):
    return json.dumps(obj, ensure_ascii=False, indent=1) + "\n"


def sources_digest():
    h = hashlib.sha256()
    for path in sorted(glob.glob(os.path.join(HERE, "*.py"))):
        with open(path, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


def atlas_digest(src, name, v, textures, letters):
    h = hashlib.sha256(f"{src}|{name}|{v}".encode())
    for tex in textures:
        h.update(json.dumps([tex.name, tex.w, tex.h, tex.draw, tex.seqFrames], sort_keys=True,
                            ensure_ascii=False).encode())
    h.update(json.dumps(letters, sort_keys=True).encode())
    return h.hexdigest()


def _render_job(job):
    name, v, textures, letters, out_dir, review_dir = job
    sheet, subs = atlas.build(name, v, textures, letters, out_dir)
    if review_dir and v == max(atlas.variants_of(name)):
        atlas.review_sheet(name, v, sheet, subs,
                           os.path.join(review_dir, atlas.base_name(name, v) + ".png"))
    return name, v


def plan_atlases(pack, out_dir, cache_dir, review_dir):
    """The render jobs whose cached digest differs, and the files expected."""
    src, jobs, expected, digests = sources_digest(), [], set(), {}
    for name, textures in pack.atlases().items():
        for v in atlas.variants_of(name):
            base = atlas.base_name(name, v)
            expected |= {base + ".png", base + ".xml", base + ".atf"}
            digest = atlas_digest(src, name, v, textures, pack.letters)
            stamp = os.path.join(cache_dir, base + ".digest")
            fresh = all(os.path.exists(os.path.join(out_dir, base + e)) for e in (".png", ".xml", ".atf"))
            if fresh and os.path.exists(stamp) and open(stamp).read() == digest:
                continue
            digests[(name, v)] = (stamp, digest)
            jobs.append((name, v, textures, pack.letters, out_dir, review_dir))
    return jobs, expected, digests


def build_atlases(pack, assets, cache_dir, review_dir, jobs_count):
    out_dir = os.path.join(assets, "textureatlases")
    for d in (out_dir, cache_dir, review_dir):
        os.makedirs(d, exist_ok=True)
    jobs, expected, digests = plan_atlases(pack, out_dir, cache_dir, review_dir)
    for stale in set(os.listdir(out_dir)) - expected:
        os.remove(os.path.join(out_dir, stale))
    if jobs:
        # Big atlases first so that the pool ends evenly.
        jobs.sort(key=lambda j: -sum(t.w * t.h * j[1] ** 2 for t in j[2]))
        with multiprocessing.Pool(min(jobs_count, len(jobs))) as pool:
            for name, v in pool.imap_unordered(_render_job, jobs):
                stamp, digest = digests[(name, v)]
                with open(stamp, "w") as f:
                    f.write(digest)
    return len(jobs)


def build_reviews(pack, cache_dir, review_dir):
    """Screen previews of the documents whose manifest asks for one, redrawn when it changed."""
    src = sources_digest()
    for doc, (block, path) in sorted(pack.reviews.items()):
        with open(path, "rb") as f:
            digest = hashlib.sha256(src.encode() + f.read()).hexdigest()
        name = "screen-" + doc.replace(".psd", "")
        stamp, out = os.path.join(cache_dir, name + ".digest"), os.path.join(review_dir, name + ".png")
        if os.path.exists(out) and os.path.exists(stamp) and open(stamp).read() == digest:
            continue
        review.draw_document(pack, doc, block, out)
        with open(stamp, "w") as f:
            f.write(digest)


def build_screens(pack, generated, strokes_dir, cache_dir, review_dir):
    """Mock-ups of the menu pages and tracing modules, redrawn when their sources changed."""
    if not generated:
        return
    h = hashlib.sha256(sources_digest().encode())
    h.update(json.dumps([m for m, _ in generated], sort_keys=True, ensure_ascii=False).encode())
    for path in sorted(glob.glob(os.path.join(strokes_dir, "*.json"))):
        with open(path, "rb") as f:
            h.update(f.read())
    stamp = os.path.join(cache_dir, "screens.digest")
    if os.path.exists(stamp) and open(stamp).read() == h.hexdigest():
        return

    def strokes(prefix, key):
        with open(os.path.join(strokes_dir, f"{prefix}-{key}.json"), encoding="utf-8") as f:
            return json.load(f)["strokes"]

    screens.draw_all(pack, strokes, review_dir)
    with open(stamp, "w") as f:
        f.write(h.hexdigest())


def build_tables(pack, assets):
    records = {n: record(pack, pack.textures[n]) for n in sorted(pack.textures)}
    tags = {doc: names for doc, (names, _) in sorted(pack.docs.items())}
    write_if_changed(os.path.join(assets, "data", "textures.json"), dump(records))
    write_if_changed(os.path.join(assets, "data", "textureTags.json"), dump(tags))


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--pack", required=True, help="the pack/ source folder")
    ap.add_argument("--out", required=True, help="the assets folder to write")
    ap.add_argument("--cache", required=True, help="folder for digests between runs")
    ap.add_argument("--review", required=True, help="folder for the review sheets")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    ap.add_argument("--placement", help="the stroke generator's glyph-placement.json: with it "
                    "and --strokes, the tracing modules' and menu pages' art is made")
    ap.add_argument("--strokes", help="the folder of the generated stroke files")
    args = ap.parse_args(argv)
    start = time.monotonic()
    try:
        generated, generated_rigs = [], {}
        if args.placement and args.strokes:
            manifests, generated_rigs = tracing.documents(args.pack, args.placement, args.strokes)
            generated = [(m, tracing.SOURCE) for m in manifests]
        pack = Pack(args.pack, generated)
        copy = data.Texts(args.pack, pack.letters)
        sets = data.DataSets(args.pack, pack.letters)
        skeletons = rigs.make_all(pack, args.pack, generated_rigs, tracing.SOURCE)
    except SourceError as e:
        print(f"packgen: {e}", file=sys.stderr)
        return 1
    rendered = build_atlases(pack, args.out, args.cache, args.review, args.jobs)
    build_tables(pack, args.out)
    build_reviews(pack, args.cache, args.review)
    build_screens(pack, generated, args.strokes, args.cache, args.review)
    rigs.write_all(skeletons, args.out, write_if_changed, dump)
    sets.write(args.out, write_if_changed, dump)
    copy.write(args.out, args.cache, args.review, write_if_changed, dump)
    print(f"packgen: {len(pack.textures)} textures, {len(pack.docs)} art documents, "
          f"{len(skeletons)} skeletons, {rendered} atlas files rendered, {time.monotonic() - start:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
