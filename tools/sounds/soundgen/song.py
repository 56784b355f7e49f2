"""A chanted song: each lyric line's words spoken on the beats of its own bars, at pitches that
rise and fall with the tune, over a tune of a bar of introduction, the lines and a closing bar.

The recipe's "times" (the start of each line, then the song's end, seconds) are measured from
the voice as rendered: measure_line_times() finds where each line is first heard. The render
checks the recipe's times against the voice it makes, so that the lyrics shown by those times
light up while their line is heard."""
import math
import os
import re
import shutil
import subprocess
import tempfile

from . import tune
from .espeak import espeak_args

RATE = 22050
# A line is shown this long before its first word is heard, so that its scroll has begun.
LEAD = 0.25
TOLERANCE = 0.05
NOTE = re.compile(r"^([A-G])([#b]?)(\d)(/.*)$")
NAMES = ["C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"]
SEMIS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


class SongError(Exception):
    pass


def _run(args):
    done = subprocess.run(args, capture_output=True, text=True)
    if done.returncode != 0:
        raise SongError(f"{' '.join(args[:3])} ...: {done.stderr.strip()}")
    return done.stdout + done.stderr


def _length(path):
    return float(_run(["soxi", "-D", path]))


def transpose(notes, key):
    """The notes moved from C to `key` (a note name such as "D" or "Bb")."""
    shift = SEMIS[key[0]] + (1 if key[1:] == "#" else -1 if key[1:] == "b" else 0)

    def move(tok):
        m = NOTE.match(tok)
        if not m:
            return tok
        semi = SEMIS[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)]
        midi = (int(m.group(3)) + 1) * 12 + semi + shift
        return f"{NAMES[midi % 12]}{midi // 12 - 1}{m.group(4)}"

    return " ".join(move(t) for t in notes.split())


def _geometry(recipe):
    beat = 60.0 / recipe["tempo"]
    bar = beat * recipe.get("beatsPerBar", 4)
    starts = [(recipe["introBars"] + i * recipe["lineBars"]) * bar
              for i in range(len(recipe["lines"]))]
    bars = recipe["introBars"] + len(recipe["lines"]) * recipe["lineBars"] + recipe["closeBars"]
    return beat, bar, starts, bars * bar


def _word(recipe, text, pitch, beat, path, work):
    raw = os.path.join(work, "word-raw.wav")
    said = recipe.get("say", {}).get(text, text)
    _run(espeak_args(recipe["voice"], said, recipe.get("speed", 150), pitch, ["-w", raw]))
    # Trimmed at both ends, so that the word begins on its beat.
    _run(["sox", raw, "-r", str(RATE), "-c", "1", "-b", "16", path,
          "silence", "1", "0.01", "0.5%", "reverse", "silence", "1", "0.01", "0.5%", "reverse"])
    longest = 0.92 * beat
    if _length(path) > longest:
        squeezed = path + ".fit.wav"
        _run(["sox", path, squeezed, "tempo", "-s", f"{_length(path) / longest:.4f}"])
        os.replace(squeezed, path)


def render_voice(recipe, out, work):
    """The voice alone, as long as the whole song."""
    beat, _, starts, total = _geometry(recipe)
    pieces = []
    for i, line in enumerate(recipe["lines"]):
        pitches = recipe["pitches"][i % len(recipe["pitches"])]
        for k, word in enumerate(line.split()):
            path = os.path.join(work, f"word-{i}-{k}.wav")
            _word(recipe, word, pitches[k % len(pitches)], beat, path, work)
            pieces.append((starts[i] + k * beat, path))
    placed = []
    for n, (at, path) in enumerate(pieces):
        padded = os.path.join(work, f"placed-{n}.wav")
        _run(["sox", path, padded, "pad", f"{at:.4f}"])
        placed.append(padded)
    silence = os.path.join(work, "silence.wav")
    _run(["sox", "-n", "-r", str(RATE), "-c", "1", "-b", "16", silence, "trim", "0",
          f"{total:.4f}"])
    _run(["sox", "-m", "-v", "1", silence] + sum((["-v", "1", p] for p in placed), [])
         + [out, "trim", "0", f"{total:.4f}"])


def _onset(voice, start, length):
    """Seconds from the start of the file to the first sound after `start`."""
    trimmed = voice + ".part.wav"
    _run(["sox", voice, trimmed, "trim", f"{start:.4f}", f"{length:.4f}",
          "silence", "1", "0.005", "1%"])
    return start + length - _length(trimmed)


def line_onsets(recipe, voice):
    _, bar, starts, _ = _geometry(recipe)
    return [_onset(voice, s, recipe["lineBars"] * bar) for s in starts]


def times_from(onsets, total):
    times = [0.0] + [round(max(0.0, t - LEAD), 2) for t in onsets[1:]]
    return times + [round(total, 2)]


def measure_line_times(recipe):
    work = tempfile.mkdtemp()
    try:
        voice = os.path.join(work, "voice.wav")
        render_voice(recipe, voice, work)
        _, _, _, total = _geometry(recipe)
        return times_from(line_onsets(recipe, voice), total)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def _tune(recipe, out, tmp_prefix, total):
    bars = math.ceil(total / _geometry(recipe)[1])
    parts = []
    for part in recipe["parts"]:
        notes = part["notes"]
        if part["instrument"] != "drums":
            notes = transpose(notes, recipe.get("transpose", "C"))
        parts.append(dict(part, notes=notes))
    phrase_bars = parts[0]["notes"].count("|") + 1
    tune.render({"tempo": recipe["tempo"], "beatsPerBar": recipe.get("beatsPerBar", 4),
                 "repeat": math.ceil(bars / phrase_bars), "parts": parts}, out, RATE, tmp_prefix)


def render(recipe, out, rate, tmp_prefix):
    """Writes the song (voice over tune) to `out`; raises when the recipe's times are not those
    at which its lines are heard."""
    if len(recipe["times"]) != len(recipe["lines"]) + 1:
        raise SongError("a song needs one time more than it has lines")
    work = tempfile.mkdtemp(dir=os.path.dirname(tmp_prefix))
    try:
        voice = os.path.join(work, "voice.wav")
        render_voice(recipe, voice, work)
        _, bar, _, total = _geometry(recipe)
        heard = times_from(line_onsets(recipe, voice), total)
        for i, (want, got) in enumerate(zip(recipe["times"], heard)):
            if abs(want - got) > TOLERANCE:
                raise SongError(f"line time {i} is {want} s but the voice makes it {got} s; "
                                "run tools/packgen/combopack.py --measure")
        music = os.path.join(work, "tune.wav")
        _tune(recipe, music, os.path.join(work, "tune"), total)
        _run(["sox", "-m", "-v", "1", voice, "-v", "1", music, out, "trim", "0", f"{total:.4f}",
              "fade", "0", f"{total:.4f}", f"{bar:.4f}"])
    finally:
        shutil.rmtree(work, ignore_errors=True)
