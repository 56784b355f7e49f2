"""A small tune written as note tokens, rendered by sox one part at a time and mixed.

A part's notes are tokens NOTE/LEN: NOTE a pitch (C4, F#3, Bb4), "r" for a rest or, for the
drum kit, k (kick), s (snare) or h (hat); LEN 1, 2, 4, 8 or 16 (whole to sixteenth), a trailing
"." adds half. "|" marks bars, which must each hold the tune's beats per bar."""
import re
import subprocess

TOKEN = re.compile(r"^([A-Ga-g][#b]?\d|r|k|s|h)/(1|2|4|8|16)(\.?)$")


class TuneError(Exception):
    pass


def parse(notes, beats_per_bar):
    """[(name, beats)] of a part; bar lengths are checked."""
    out = []
    for b, bar in enumerate(notes.split("|"), start=1):
        beats = 0.0
        for tok in bar.split():
            m = TOKEN.match(tok)
            if not m:
                raise TuneError(f'bar {b}: "{tok}" is not NOTE/LEN')
            length = 4 / int(m.group(2)) * (1.5 if m.group(3) else 1)
            out.append((m.group(1), length))
            beats += length
        if bar.strip() and abs(beats - beats_per_bar) > 1e-9:
            raise TuneError(f"bar {b} holds {beats:g} beats, not {beats_per_bar}")
    return out


def _chain(instrument, name, dur):
    """sox effects that make one note of `dur` seconds."""
    d = f"{dur:.4f}"
    if name == "r":
        return ["synth", d, "sine", "0"]
    if instrument == "drums":
        hit = {"k": (0.14, ["sine", "150-45"], []),
               "s": (0.12, ["noise"], ["highpass", "900", "lowpass", "6000"]),
               "h": (0.04, ["noise"], ["highpass", "7000"])}[name]
        length = min(hit[0], dur)
        return (["synth", f"{length:.4f}"] + hit[1] + ["vol", "0.5"] + hit[2]
                + ["fade", "0", f"{length:.4f}", f"{length * 0.9:.4f}",
                   "pad", "0", f"{dur - length:.4f}"])
    if instrument == "pluck":
        return ["synth", d, "pluck", name, "fade", "0", d, "0.02"]
    sound = dur * 0.6  # detached, march-like
    return ["synth", f"{sound:.4f}", instrument, name, "fade", "0.005", f"{sound:.4f}",
            f"{sound * 0.4:.4f}", "pad", "0", f"{dur - sound:.4f}"]


def render(recipe, out, rate, tmp_prefix):
    """Writes the mixed tune to `out` (WAV)."""
    beat = 60.0 / recipe["tempo"]
    beats_per_bar = recipe.get("beatsPerBar", 4)
    repeat = recipe.get("repeat", 1)
    part_files, lengths = [], set()
    for i, part in enumerate(recipe["parts"]):
        notes = parse(part["notes"], beats_per_bar) * repeat
        lengths.add(round(sum(n[1] for n in notes), 6))
        args = []
        for name, beats in notes:
            args += (_chain(part["instrument"], name, beats * beat) + [":"])
        path = f"{tmp_prefix}-part{i}.wav"
        subprocess.run(["sox", "-n", "-r", str(rate), "-c", "1", "-b", "16", path] + args[:-1],
                       check=True, capture_output=True)
        part_files += ["-v", str(part.get("volume", 1.0)), path]
    if len(lengths) != 1:
        raise TuneError(f"the parts differ in length: {sorted(lengths)} beats")
    subprocess.run(["sox", "-m"] + part_files + [out], check=True, capture_output=True)
