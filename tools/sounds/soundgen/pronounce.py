"""The pronunciation table (pack/sounds/pronunciation.json): how espeak-ng must read a spoken
text, and what to give it instead where its own reading is wrong.

    {"voices": {"hi": {"ङ": {"phonemes": "N'@", "say": "[[N'@]]"}, ...}, "en-gb": {...}}}

A text is looked up under its voice without the variant ("hi+f3" reads as "hi"). "phonemes"
is what `espeak-ng -v VOICE -q -x` prints for the sound (its lines joined by one space);
"say", when given, is spoken instead of the text: phonemes in [[...]], or a respelling.

Every text that names a letter or a sign, or is a letter's word, must have an entry; every
Hindi voice, with an entry or not, must read its long vowels long (vowels.py)."""
import concurrent.futures
import json
import os
import subprocess

from . import vowels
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


def _words_of(text):
    return [w.strip(".,!?;:।") for w in text.split()]


def must_have(jobs, letters, words=None):
    """(language, text, what it is) of each voice that needs an entry: a letter of the letter
    table spoken by itself, a letter's word (words.json) spoken by itself, and a text that names
    a letter: in Hindi a word that is a letter, or a letter with its virama (क्); in another
    voice a word that is a letter's Latin name ("the sign of uu"), where "a" counts only as the
    first word, for a sentence starts with its article written "A"."""
    names = {letter["letter"] for letter in letters.values()}
    named = names | {n + "\u094d" for n in names}
    latin = {letter["latin"] for letter in letters.values() if "latin" in letter}
    own_words = {w["word"] for w in (words or {}).values()}
    out = {}
    for job in jobs:
        for voice, text in spoken(job):
            lang, said = language(voice), _words_of(text)
            if text in names:
                out[(lang, text)] = "a letter name"
            elif text in own_words:
                out[(lang, text)] = "a letter's word"
            elif lang == "hi" and named & set(said):
                out[(lang, text)] = "a text that names a letter"
            elif lang != "hi" and any(w in latin and (w != "a" or i == 0) for i, w in enumerate(said)):
                out[(lang, text)] = "a text that names a letter"
    return sorted((lang, text, what) for (lang, text), what in out.items())


def _read_all(keys):
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        return dict(zip(keys, pool.map(lambda k: phonemes(*k), keys)))


def check(jobs, table, path, needed=()):
    """Faults, as texts naming the table's line (or the manifest, for a voice without an entry):
    a spoken text read otherwise than its entry says, a Hindi voice that reads a long vowel
    short, a text of `needed` ((language, text, what it is), must_have) with no entry, and an
    entry that no sound speaks any more."""
    voices = [(job, r) for job in jobs for r in _readings(job)
              if r[1] in table.get(language(r[0]), {}) or language(r[0]) == "hi"]
    read = _read_all(sorted({r[:1] + r[2:] for _, r in voices}))
    faults, used, judged = [], set(), set()
    for job, (voice, text, said, speed, pitch) in voices:
        entry = table.get(language(voice), {}).get(text)
        got = read[(voice, said, speed, pitch)]
        where = f'{path}:{entry["line"]}' if entry else job["where"]
        if entry:
            used.add((language(voice), text))
            if got != entry["phonemes"]:
                faults.append(f'{where}: "{text}" ({voice}, {job["file"]}) is read "{got}", '
                              f'the table says "{entry["phonemes"]}"')
        # An entry's reading is judged, so that a reading that differs is not faulted twice.
        reading = entry["phonemes"] if entry else got
        wrong = vowels.fault(text, reading) if language(voice) == "hi" else None
        if wrong and (text, reading) not in judged:
            judged.add((text, reading))
            how = "is read" if reading == got else "has the table's reading"
            faults.append(f'{where}: "{text}" ({voice}, {job["file"]}) {how} "{reading}": {wrong}')
    for lang, text, what in needed:
        if text not in table.get(lang, {}):
            faults.append(f'{path}:1: "{text}" ({lang}) is {what} with no entry')
    for lang, entries in table.items():
        for text, entry in entries.items():
            if (lang, text) not in used:
                faults.append(f'{path}:{entry["line"]}: "{text}" ({lang}) is spoken by no sound')
    return faults


def check_pack(jobs, folder, letters_path):
    """check() of the jobs of the manifests in `folder` against the table there; the letters,
    the letters' words (words.json beside the letter table) and the texts that name a letter
    must have entries."""
    with open(letters_path, encoding="utf-8") as f:
        letters = json.load(f)["letters"]
    words_path = os.path.join(os.path.dirname(os.path.abspath(letters_path)), "words.json")
    words = {}
    if os.path.exists(words_path):
        with open(words_path, encoding="utf-8") as f:
            words = json.load(f)["words"]
    return check(jobs, load(folder), os.path.join(folder, TABLE), must_have(jobs, letters, words))
