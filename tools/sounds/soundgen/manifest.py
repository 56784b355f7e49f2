"""Sound manifests (pack/sounds/*.json): entries checked, letter lists expanded to one job each."""
import json
import os
import re

KINDS = ("sox", "speak", "tune", "song", "speakLetters")


class ManifestError(Exception):
    pass


def _line_of(text, needle):
    at = text.find(needle)
    return text.count("\n", 0, at) + 1 if at >= 0 else 1


def _fail(path, text, needle, message):
    raise ManifestError(f"{path}:{_line_of(text, needle)}: {message}")


def _letter_keys(key_range, letters):
    lo, _, hi = key_range.partition("-")
    return [k for k in sorted(letters) if lo <= k <= (hi or lo)]


def _check_path(path, text, value, field):
    if not isinstance(value, str) or not re.fullmatch(r"audio(/[A-Za-z0-9_.-]+)+", value):
        _fail(path, text, str(value), f'`{field}` must be a folder path under "audio"')


def load(path, letters):
    """Jobs of one manifest: dicts with the output "file" (no extension) and one recipe."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    try:
        doc = json.loads(text)
    except ValueError as e:
        raise ManifestError(f"{path}:{getattr(e, 'lineno', 1)}: {e}") from None
    if not isinstance(doc, dict) or not isinstance(doc.get("sounds"), list):
        _fail(path, text, "", 'the manifest must be an object with a list "sounds"')
    jobs = []
    for entry in doc["sounds"]:
        jobs += _entry_jobs(path, text, entry, letters)
    return jobs


def _entry_jobs(path, text, entry, letters):
    if not isinstance(entry, dict):
        _fail(path, text, str(entry), "an entry must be an object")
    anchor = json.dumps(entry.get("file", entry.get("folder", "")), ensure_ascii=False)
    kinds = [k for k in KINDS if k in entry]
    if len(kinds) != 1:
        _fail(path, text, anchor, f"an entry needs exactly one of {', '.join(KINDS)}")
    kind = kinds[0]
    post = entry.get("post", [])
    if not isinstance(post, list) or not all(isinstance(a, str) for a in post):
        _fail(path, text, anchor, '"post" must be a list of sox effect arguments')
    if kind == "speakLetters":
        _check_path(path, text, entry.get("folder"), "folder")
        voice = entry["speakLetters"]
        _need(path, text, anchor, voice, ("voice", "keys"))
        keys = _letter_keys(voice["keys"], letters)
        if not keys:
            _fail(path, text, anchor, f'no letter keys in "{voice["keys"]}"')
        return [{"file": f'{entry["folder"]}/{k}', "kind": "speak", "post": post,
                 "recipe": dict(voice, text=letters[k]["letter"]), "where": path} for k in keys]
    _check_path(path, text, entry.get("file"), "file")
    recipe = entry[kind]
    if kind == "sox" and not (isinstance(recipe, list) and all(isinstance(a, str) for a in recipe)):
        _fail(path, text, anchor, '"sox" must be a list of sox effect arguments')
    if kind == "speak":
        _need(path, text, anchor, recipe, ("voice", "text"))
    if kind == "tune":
        _need(path, text, anchor, recipe, ("tempo", "parts"))
    if kind == "song":
        _need(path, text, anchor, recipe, ("voice", "lines", "times", "tempo", "parts",
                                           "introBars", "lineBars", "closeBars", "pitches"))
    return [{"file": entry["file"], "kind": kind, "post": post, "recipe": recipe, "where": path}]


def _need(path, text, anchor, obj, fields):
    if not isinstance(obj, dict):
        _fail(path, text, anchor, "the recipe must be an object")
    for field in fields:
        if field not in obj:
            _fail(path, text, anchor, f'the recipe lacks "{field}"')


def load_all(folder, letters_path):
    with open(letters_path, encoding="utf-8") as f:
        letters = json.load(f)["letters"]
    jobs, seen = [], {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json"):
            continue
        path = os.path.join(folder, name)
        for job in load(path, letters):
            if job["file"] in seen:
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                _fail(path, text, job["file"].rsplit("/", 1)[-1],
                      f'"{job["file"]}" is made by {seen[job["file"]]} already')
            seen[job["file"]] = path
            jobs.append(job)
    return jobs
