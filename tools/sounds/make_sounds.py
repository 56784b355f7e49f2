#!/usr/bin/python3
"""Makes every sound the manifests in pack/sounds list, as mp3 under the assets folder.

Only sounds whose recipe (or this generator) changed since the last run are made again, and
sounds no manifest lists any more are removed. A voice that espeak-ng reads otherwise than the
pronunciation table says, or a Hindi voice that reads a long vowel short, stops the build before
anything is made."""
import argparse
import glob
import hashlib
import json
import multiprocessing
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from soundgen import manifest, pronounce, render  # noqa: E402


def generator_digest():
    h = hashlib.sha256()
    here = os.path.dirname(os.path.abspath(__file__))
    for path in sorted(glob.glob(os.path.join(here, "soundgen", "*.py"))):
        with open(path, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


def job_digest(job, base):
    recipe = {k: job[k] for k in ("file", "kind", "recipe", "post")}
    return hashlib.sha256((base + json.dumps(recipe, sort_keys=True)).encode()).hexdigest()


def _make(args):
    job, assets, tmp = args
    try:
        render.make(job, assets, tmp)
        return job["file"], None
    except Exception as e:  # reported with the manifest that asked for it
        return job["file"], f'{job["where"]}: "{job["file"]}": {e}'


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--manifests", required=True, help="pack/sounds")
    ap.add_argument("--letters", required=True, help="pack/letters.json")
    ap.add_argument("--assets", required=True)
    ap.add_argument("--cache", required=True, help="file that remembers what was made")
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()
    started = time.time()
    try:
        jobs = manifest.load_all(args.manifests, args.letters)
        faults = pronounce.check_pack(jobs, args.manifests, args.letters)
    except (manifest.ManifestError, pronounce.TableError, OSError) as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    for fault in faults:
        print(f"error: {fault}", file=sys.stderr)
    if faults:
        return 1
    try:
        with open(args.cache, encoding="utf-8") as f:
            cache = json.load(f)
    except (OSError, ValueError):
        cache = {}
    base = generator_digest()
    wanted = {j["file"]: job_digest(j, base) for j in jobs}
    todo = [j for j in jobs if cache.get(j["file"]) != wanted[j["file"]]
            or not os.path.exists(os.path.join(args.assets, j["file"] + ".mp3"))]
    tmp = os.path.join(os.path.dirname(os.path.abspath(args.cache)), "sounds-tmp")
    os.makedirs(tmp, exist_ok=True)
    failures = []
    with multiprocessing.Pool(args.jobs) as pool:
        for file, error in pool.imap_unordered(_make, [(j, args.assets, tmp) for j in todo]):
            if error:
                failures.append(error)
                cache.pop(file, None)
            else:
                cache[file] = wanted[file]
    for stale in sorted(set(cache) - set(wanted)):
        path = os.path.join(args.assets, stale + ".mp3")
        if os.path.exists(path):
            os.remove(path)
        del cache[stale]
    with open(args.cache + ".tmp", "w", encoding="utf-8") as f:
        json.dump(cache, f, indent=0, sort_keys=True)
    os.replace(args.cache + ".tmp", args.cache)
    for error in failures:
        print(f"error: {error}", file=sys.stderr)
    size = sum(os.path.getsize(os.path.join(args.assets, f + ".mp3")) for f in wanted
               if os.path.exists(os.path.join(args.assets, f + ".mp3")))
    print(f"sounds: {len(todo)} of {len(jobs)} made in {time.time() - started:.1f} s, "
          f"{size / 1e6:.2f} MB in all")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
