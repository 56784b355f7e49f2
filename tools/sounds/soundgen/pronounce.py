"""The pronunciation table (pack/sounds/pronunciation.json): how espeak-ng must read a spoken
text, and what to give it instead where its own reading is wrong.

    {"voices": {"hi": {"ङ": {"phonemes": "N'@", "say": "[[N'@]]"}, ...}, "en-gb": {...}}}

A text is looked up under its voice without the variant ("hi+f3" reads as "hi"). "phonemes"
is what `espeak-ng -v VOICE -q -x` prints for the sound (its lines joined by one space);
"say", when given, is spoken instead of the text: phonemes in [[...]], or a respelling."""
import concurrent.futures
import json
import os
import subprocess

from .espeak import espeak_args

TABLE = "pronunciation.json"


class TableError(Exception):
    pass


def language(voice):
    return voice.split("+")[0]


def _line_of(text, lang, spoken):
    """The line of an entry: its key, after its voice's key."""
    start = max(text.find(json.dumps(lang) + ":"), 0)
    at = text.find(json.dumps(spoken, ensure_ascii=False) + ":", start)
    return text.count("\n", 0, at) + 1 if at >= 0 else 1


def _valid(entry):
    return (isinstance(entry, dict) and set(entry) <= {"phonemes", "say", "note"}
            and all(isinstance(v, str) for v in entry.values()) and "phonemes" in entry)


def load(folder):
    """{language: {text: entry}} with each entry's "line" in the table file; {} without one."""
    path = os.path.join(folder, TABLE)
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        text = f.read()
    try:
        voices = json.loads(text)["voices"]
        if not all(isinstance(v, dict) for v in voices.values()):
            raise TypeError('"voices" maps each voice to its texts')
    except (ValueError, KeyError, TypeError, AttributeError) as e:
        raise TableError(f"{path}:{getattr(e, 'lineno', 1)}: {e}") from None
    table = {}
    for lang, entries in voices.items():
        table[lang] = {}
        for spoken, entry in entries.items():
            line = _line_of(text, lang, spoken)
            if not _valid(entry):
                raise TableError(f'{path}:{line}: "{spoken}" needs "phonemes" '
                                 '(and may have "say" and "note")')
            table[lang][spoken] = dict(entry, line=line)
    return table


def spoken(job):
    """The (voice, text) pairs a job speaks: a voice its text, a song each word of its lines."""
    recipe = job["recipe"]
    if job["kind"] == "speak":
        return [(recipe["voice"], recipe["text"])]
    if job["kind"] == "song":
        return [(recipe["voice"], w) for line in recipe["lines"] for w in line.split()]
    return []


def apply(jobs, table):
    """Gives each voice its table's "say": a speak recipe gets "say", a song a "say" map from
    word to what to speak. The recipe then changes with the table, so its sound is remade."""
    for job in jobs:
        says = {}
        for voice, text in spoken(job):
            entry = table.get(language(voice), {}).get(text)
            if entry and "say" in entry:
                says[text] = entry["say"]
        if not says:
            continue
        if job["kind"] == "speak":
            job["recipe"] = dict(job["recipe"], say=says[job["recipe"]["text"]])
        else:
            job["recipe"] = dict(job["recipe"], say=says)
    return jobs


def phonemes(voice, text, speed=140, pitch=55):
    """What espeak-ng reads for `text`, as the generator would speak it."""
    done = subprocess.run(espeak_args(voice, text, speed, pitch, ["-q", "-x"]),
                          capture_output=True, text=True)
    if done.returncode != 0:
        raise TableError(f"espeak-ng -v {voice}: {done.stderr.strip()}")
    return " ".join(done.stdout.split())


def _readings(job):
    """(voice, text, what is spoken, speed, pitch) for each voice of a job."""
    if job["kind"] not in ("speak", "song"):
        return []
    recipe = job["recipe"]
    say = recipe.get("say", {})
    speed = recipe.get("speed", 150 if job["kind"] == "song" else 140)
    out = []
    for voice, text in spoken(job):
        said = say if isinstance(say, str) else say.get(text, text)
        out.append((voice, text, said or text, speed, recipe.get("pitch", 55)))
    return out


def letter_names(jobs, letters):
    """(language, text) of each voice that speaks a letter of the letter table by itself."""
    names = {letter["letter"] for letter in letters.values()}
    return sorted({(language(v), t) for job in jobs for v, t in spoken(job) if t in names})


def check(jobs, table, path, must_have=()):
    """Faults, as texts naming the table's line: a spoken text read otherwise than its entry
    says, a text of `must_have` ((language, text) pairs, the letter names) with no entry, and an
    entry that no sound speaks any more."""
    voices = [(job["file"], r) for job in jobs for r in _readings(job)
              if r[1] in table.get(language(r[0]), {})]
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        keys = sorted({r[:1] + r[2:] for _, r in voices})
        read = dict(zip(keys, pool.map(lambda k: phonemes(*k), keys)))
    faults, used = [], set()
    for file, (voice, text, said, speed, pitch) in voices:
        entry = table[language(voice)][text]
        used.add((language(voice), text))
        got = read[(voice, said, speed, pitch)]
        if got != entry["phonemes"]:
            faults.append(f'{path}:{entry["line"]}: "{text}" ({voice}, {file}) is read "{got}", '
                          f'the table says "{entry["phonemes"]}"')
    for lang, text in must_have:
        if text not in table.get(lang, {}):
            faults.append(f'{path}:1: "{text}" ({lang}) is a letter name with no entry')
    for lang, entries in table.items():
        for text, entry in entries.items():
            if (lang, text) not in used:
                faults.append(f'{path}:{entry["line"]}: "{text}" ({lang}) is spoken by no sound')
    return faults


def check_pack(jobs, folder, letters_path):
    """check() of the jobs of the manifests in `folder` against the table there; every letter
    of the letter table spoken by itself must have an entry."""
    with open(letters_path, encoding="utf-8") as f:
        letters = json.load(f)["letters"]
    return check(jobs, load(folder), os.path.join(folder, TABLE), letter_names(jobs, letters))
