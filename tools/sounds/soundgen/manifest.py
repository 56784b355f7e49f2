"""Sound manifests (pack/sounds/*.json): entries checked, letter lists expanded to one job each."""
import json
import os
import re

from . import pronounce

KINDS = ("sox", "speak", "tune", "song", "speakLetters")
RECIPES = ("sox", "speak", "tune", "song")
# A cycle of pentatonic notes, so that sounds made for a run of keys differ in pitch.
NOTES = ["C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G5", "A5", "D5"]
KIND_HIN = {"vowel": "स्वर", "consonant": "व्यंजन", "extra": "अक्षर"}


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


def load(path, letters, tables=None):
    """Jobs of one manifest: dicts with the output "file" (no extension) and one recipe.
    tables: the pack's "words" and "shapes" tables, for entries made for each of a run of keys."""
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
        if isinstance(entry, dict) and "each" in entry:
            jobs += _each_jobs(path, text, entry, letters, tables or {})
        else:
            jobs += _entry_jobs(path, text, entry, letters)
    return jobs


def _key_fields(key, n, letters, tables):
    """What an entry made for each key may name in its texts: {key}, {n}, {note}, {note2}, and
    the tables' fields: a letter's {letter}, {latin}, {kind}, {kind_hin}, its word's {word} and
    {eng}; a shape's {name_eng} and {name_hin}."""
    out = {"key": key, "n": n, "note": NOTES[n % len(NOTES)], "note2": NOTES[(n + 3) % len(NOTES)]}
    if key in letters:
        letter = letters[key]
        out.update(letter=letter["letter"], latin=letter.get("latin", key), kind=letter.get("kind", ""),
                   kind_hin=KIND_HIN.get(letter.get("kind"), ""))
    word = tables.get("words", {}).get(key)
    if word:
        out.update(word=word["word"], eng=word.get("eng", ""))
    shape = tables.get("shapes", {}).get(key)
    if shape:
        out.update(name_eng=shape["eng"], name_hin=shape["hin"])
    return out


def _fill(value, fields):
    if isinstance(value, str):
        return value.format_map(fields)
    if isinstance(value, list):
        return [_fill(v, fields) for v in value]
    if isinstance(value, dict):
        return {k: _fill(v, fields) for k, v in value.items()}
    return value


def _each_jobs(path, text, entry, letters, tables):
    """{"each": {"keys": "c00-c47", "with": "word" | "no-word"}, "file": ..., RECIPE}: one
    sound per key of the range (letters, or the shapes' d keys) with the key's fields filled in;
    "with" keeps the letters that have a word in the words table, or those that have none."""
    each = entry["each"]
    anchor = json.dumps(entry.get("file", ""), ensure_ascii=False)
    if not isinstance(each, dict) or not isinstance(each.get("keys"), str):
        _fail(path, text, anchor, '"each" is {"keys": "c00-c47", "with": "word" | "no-word"}')
    words = tables.get("words", {})
    pool = dict(letters, **{k: {} for k in tables.get("shapes", {})})
    keys = _letter_keys(each["keys"], pool)
    if each.get("with") == "word":
        keys = [k for k in keys if k in words]
    elif each.get("with") == "no-word":
        keys = [k for k in keys if k not in words]
    elif "with" in each:
        _fail(path, text, anchor, '"with" is "word" or "no-word"')
    if not keys:
        _fail(path, text, anchor, f'no keys in "{each["keys"]}"')
    jobs = []
    for n, key in enumerate(keys):
        try:
            filled = _fill({k: v for k, v in entry.items() if k != "each"}, _key_fields(key, n, letters, tables))
        except (KeyError, ValueError) as e:
            _fail(path, text, anchor, f"{key} has no field {e}")
        jobs += _entry_jobs(path, text, filled, letters)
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


def tables_of(pack_dir):
    """The words table and the shapes table beside the sound manifests' folder, when present."""
    out = {}
    for name, rel in (("words", "words.json"), ("shapes", os.path.join("strokes", "shapes.json"))):
        path = os.path.join(pack_dir, rel)
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                out[name] = json.load(f)[name]
    return out


def load_all(folder, letters_path):
    with open(letters_path, encoding="utf-8") as f:
        letters = json.load(f)["letters"]
    tables = tables_of(os.path.dirname(os.path.abspath(folder)))
    jobs, seen = [], {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json") or name == pronounce.TABLE:
            continue
        path = os.path.join(folder, name)
        for job in load(path, letters, tables):
            if job["file"] in seen:
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                _fail(path, text, job["file"].rsplit("/", 1)[-1],
                      f'"{job["file"]}" is made by {seen[job["file"]]} already')
            seen[job["file"]] = path
            jobs.append(job)
    return pronounce.apply(jobs, pronounce.load(folder))
