"""Damaged and missing files: each kind of file the app reads, truncated, emptied, filled with
garbage or taken away, under a run of the road. The app must go on or stop with a message that
names the file; it must never crash, and the child's store must come through untouched."""

import concurrent.futures
import glob
import os
import random
import re
import shutil

from roads import ROAD_ARGS, road_for
from store import StoreFault, check_kept
from storetrouble import TROUBLES, trouble_case

# Kinds of file, by patterns under the assets folder (the first match of each is damaged).
KINDS = [
    ("layout table", ["data/textures.json"]),
    ("art document list", ["data/textureTags.json"]),
    ("interface texts", ["data/copy/copy.json"]),
    ("word data", ["data/cloze/cloze-data.json"]),
    ("combination data", ["data/combo/combo-data.json"]),
    ("stroke file", ["data/cursive/cursive-c00.json"]),
    ("skeleton", ["anim/splashphant.json", "anim/*.json"]),
    ("atlas image", ["textureatlases/splash~1x.png"]),
    ("atlas list", ["textureatlases/splash~1x.xml"]),
    ("global atlas image", ["textureatlases/global~1x.png", "textureatlases/common~1x.png"]),
    ("global atlas list", ["textureatlases/global~1x.xml", "textureatlases/common~1x.xml"]),
    ("effect", ["audio/sfx/_global/click.mp3", "audio/sfx/_global/*.mp3"]),
    ("music", ["audio/music/*.mp3"]),
    ("voice", ["audio/lang/eng/splash/*.mp3", "audio/lang/*/*/*.mp3"]),
    ("font", ["fonts/ArialRegular.ttf"]),
    ("font list", ["fonts/fonts.json"]),
]
MODES = ("truncated", "empty", "garbage", "missing")
# The app's uncaught error: its message on one line behind the program's name.
APP_ERROR = re.compile(r"^pelmora-hindi: \S", re.M)


def find(assets, patterns):
    for pattern in patterns:
        hits = sorted(glob.glob(os.path.join(assets, pattern)))
        if hits:
            return os.path.relpath(hits[0], assets)
    return None


def farm(assets, into):
    """A copy of the assets folder made of links, so that one file can be swapped cheaply."""
    for root, dirs, files in os.walk(assets):
        rel = os.path.relpath(root, assets)
        os.makedirs(os.path.join(into, rel), exist_ok=True)
        for name in files:
            src = os.path.join(root, name)
            dst = os.path.join(into, rel, name)
            if os.path.islink(src) and not os.path.isabs(os.readlink(src)):
                os.symlink(os.readlink(src), dst)
            else:
                os.symlink(os.path.abspath(src), dst)


def damaged_bytes(data, mode, rng):
    if mode == "truncated":
        return data[: len(data) // 2]
    if mode == "empty":
        return b""
    return bytes(rng.getrandbits(8) for _ in range(max(64, len(data))))


def spoil(path, mode, rng):
    original = open(os.path.realpath(path), "rb").read()
    os.remove(path)
    if mode != "missing":
        with open(path, "wb") as f:
            f.write(damaged_bytes(original, mode, rng))


def names_file(stderr, rel):
    base = os.path.basename(rel)
    stem = base.split("~")[0].rsplit(".", 1)[0]
    return base in stderr or stem in stderr


def asset_case(ctx, kind, rel, mode, index):
    app, tool, work, device, stage, seconds = ctx
    case = os.path.join(work, f"damage-{index:02d}-{mode}")
    assets = os.path.join(case, "assets")
    farm(app.assets, assets)
    spoil(os.path.join(assets, rel), mode, random.Random(index))
    data = os.path.join(case, "data")
    tool.seed(data, "partial", stage)
    road = os.path.join(case, "road.txt")
    with open(road, "w") as f:
        f.write("\n".join(road_for(device, stage, None, app.assets, waits=False)) + "\n")
    before = tool.dump(data)
    out = app.run(data, device, until=seconds, input_file=road,
                  extra=["--draw-shots-only", "--assets", assets] + ROAD_ARGS)
    found = judge(out, rel)
    try:
        found += check_kept(before, tool.dump(data))
    except StoreFault as e:
        found.append(str(e))
    if not found:
        shutil.rmtree(case, ignore_errors=True)
    else:
        with open(os.path.join(case, "stderr.txt"), "w") as f:
            f.write(out.stderr)  # whole: a sanitizer report's first lines name the thread
    return f"{kind} ({rel}) {mode}", found, [outcome_text(out, rel)]


def judge(out, rel):
    """A crash or a sanitizer report is a fault; so is a stop that says nothing. A stop names
    the file, or gives the app's own error text for what the file's absence left out."""
    if out.sanitizer_fault or out.crashed:
        return [f"status {out.status}:\n" + "\n".join(out.stderr.splitlines()[-30:])]
    if out.status != 0 and not (names_file(out.stderr, rel) or APP_ERROR.search(out.stderr)):
        return [f"stopped with status {out.status} without a message: "
                + out.stderr.strip()[-400:]]
    return []


def outcome_text(out, rel=None):
    if out.status == 0:
        return "ran on"
    line = next((l for l in out.stderr.splitlines() if l.strip()), "")
    named = "" if rel is None or names_file(out.stderr, rel) else " (the file is not named)"
    return f"stopped{named}: {line[:160]}"


def store_case(ctx):
    """A store filled with garbage is moved aside, never overwritten, and the app starts clean."""
    app, tool, work, device, stage, seconds = ctx
    data = os.path.join(work, "damage-store", "data")
    os.makedirs(data, exist_ok=True)
    garbage = bytes(random.Random(7).getrandbits(8) for _ in range(8192))
    with open(os.path.join(data, "store.db"), "wb") as f:
        f.write(garbage)
    out = app.run(data, device, until=3, extra=["--draw-shots-only"])
    found = judge(out, "store.db")
    moved = glob.glob(os.path.join(data, "store.db.corrupt-*"))
    if len(moved) != 1 or open(moved[0], "rb").read() != garbage:
        found.append(f"the damaged store was not kept as it was: {moved}")
    try:
        tool.dump(data)
    except StoreFault as e:
        found.append(str(e))
    return "store (store.db) garbage", found, [outcome_text(out)]


def damage_cases(app, tool, work, device, stage, seconds, source, jobs):
    ctx = (app, tool, work, device, stage, seconds)
    cases = []
    for kind, patterns in KINDS:
        rel = find(app.assets, patterns)
        if rel:
            cases += [(kind, rel, mode) for mode in MODES]
        else:
            print(f"skip  {kind}: no file matches {patterns}")
    results = [store_case(ctx)]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        results += pool.map(lambda t: trouble_case(ctx, *t), TROUBLES)
        results += pool.map(lambda c: asset_case(ctx, *c[1], c[0]), enumerate(cases))
    faults = 0
    for name, found, notes in results:
        faults += bool(found)
        print(f"{'FAULT' if found else 'ok   '} {name}: {' '.join(notes)}", flush=True)
        for f in found:
            print("      " + f.replace("\n", "\n      "), flush=True)
    print(f"{len(results) - faults} passed, {faults} failed", flush=True)
    return faults
