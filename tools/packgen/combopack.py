"""Writes the combination modules' manifests from pack/combo.json: the art documents
pack/art/combo-common.json (signs, ropes, anchors, the arrows, the audio button) and
pack/art/combo-mNN.json (the vowel, each pair's consonant and joined letter on one base line,
the six lyric lines), and the sounds of pack/sounds/combo.json (the scene's effects and voices,
the joined letters and the nine chanted songs). Run it by hand after a change of the data (the
manifests are sources like any other):

    /usr/bin/python3 tools/packgen/combopack.py --pack pack

With --measure it also renders each song's voice, finds where every lyric line is heard, and
writes those times into pack/combo.json as "song_line_times" (needs sox and espeak-ng). With
--check it writes nothing and exits 1 naming each file that a run would change (the test suite
runs it).
"""
import argparse
import json
import os
import sys

import generated
import shaping
from manifest import letter_text

HERE = os.path.dirname(os.path.abspath(__file__))
CHAR_H = 155  # every letter image: the resting scale 0.85 makes it 131.75 points
# Letter images hang from their record's y, as the menu's letters hang from their line: at 520
# a letter rests centred on the stage (Combo::charY) and the menu lands its own letter there.
CHAR_Y = 520
CHAR_SIZE = 112
LINE_H = 84
LINE_SIZE = 58
LINE_MAX_W = 900
PAD = 4
PATTERNS = 4
WHITE = "#FFFFFF"
JOIN_FILL, JOIN_EDGE = "#FF4F8B", "#FFFFFF"
LINE_FILL = "#FFFFFF"

COMMON = [
    {"name": "cb-plus", "kind": "image", "x": 426, "y": 384, "w": 64, "h": 64,
     "draw": [{"rect": [24, 4, 16, 56], "r": 8, "fill": WHITE},
              {"rect": [4, 24, 56, 16], "r": 8, "fill": WHITE}]},
    {"name": "cb-eq", "kind": "image", "x": 598, "y": 384, "w": 64, "h": 56,
     "draw": [{"rect": [4, 8, 56, 15], "r": 7.5, "fill": WHITE},
              {"rect": [4, 33, 56, 15], "r": 7.5, "fill": WHITE}]},
    {"name": "cb-rope", "kind": "image", "x": 341, "y": 384, "w": 10, "h": 480, "reg": [0.5, 0],
     "note": "the band of the sling, drawn from the letter towards an anchor",
     "draw": [{"rect": [1, 0, 8, 480], "r": 4, "fill": WHITE}]},
    {"name": "cb-anchor", "kind": "image", "x": 341, "y": 154, "w": 40, "h": 40,
     "draw": [{"circle": [20, 20, 14], "stroke": WHITE, "lw": 9},
              {"circle": [20, 20, 4], "fill": WHITE}]},
    {"name": "cb-audio-btn-ui", "kind": "button", "x": 512, "y": 700, "w": 90, "h": 90,
     "draw": [{"circle": [45, 48.6, 42.3], "fill": "#00000038"},
              {"circle": [45, 45, 40.5], "fill": WHITE},
              {"circle": [45, 45, 35.1], "fill": "#F94B79"},
              {"poly": [[22, 36], [32, 36], [46, 24], [46, 66], [32, 54], [22, 54]],
               "fill": WHITE}]},
    {"name": "cb-audio-line-0-ui", "kind": "image", "x": 520, "y": 700, "w": 10, "h": 18,
     "draw": [{"line": [[2, 2], [7, 9], [2, 16]], "stroke": WHITE, "lw": 3.5}]},
    {"name": "cb-audio-line-1-ui", "kind": "image", "x": 527, "y": 700, "w": 12, "h": 30,
     "draw": [{"line": [[2, 2], [9, 15], [2, 28]], "stroke": WHITE, "lw": 3.5}]},
    {"name": "cb-audio-line-2-ui", "kind": "image", "x": 535, "y": 700, "w": 14, "h": 42,
     "draw": [{"line": [[2, 2], [11, 21], [2, 40]], "stroke": WHITE, "lw": 3.5}]},
    {"name": "cb-audio-disabled-ui", "kind": "image", "x": 528, "y": 700, "w": 22, "h": 22,
     "draw": [{"line": [[3, 3], [19, 19]], "stroke": WHITE, "lw": 4},
              {"line": [[19, 3], [3, 19]], "stroke": WHITE, "lw": 4}]},
]
ARROWS = [f"anim-arrows-{i}" for i in range(3)]


def arrow_layers():
    # Three chevrons pointing left of the consonant's rest place: pull this way.
    out = []
    for i, name in enumerate(ARROWS):
        out.append({"name": name, "kind": "image", "x": 226 - 46 * i, "y": 384, "w": 40, "h": 64,
                    "draw": [{"line": [[32, 6], [8, 32], [32, 58]], "stroke": WHITE, "lw": 10}]})
    return out


def r2(v):
    return round(v, 2)


def text_metrics(texts):
    """Ink extremes above and below the base line over all texts, in em."""
    fnt = shaping.font("deva")
    top = max(fnt.ink_box(t)[3] for t in texts) / fnt.upem
    bottom = min(fnt.ink_box(t)[1] for t in texts) / fnt.upem
    return top, bottom


def text_layer(name, text, baseline, fill, edge=None, size=CHAR_SIZE, h=CHAR_H, y=CHAR_Y,
               max_w=None, hang=True):
    """An image `h` tall whose text (em `size`) stands on `baseline` from the image's top, so
    that images of one kind share their base line; narrowed to `max_w` by a smaller size."""
    fnt = shaping.font("deva")
    ink = fnt.ink_box(text)
    s = size / fnt.upem
    margin = 2 * PAD + (6 if edge else 0)
    if max_w and (ink[2] - ink[0]) * s + margin > max_w:
        s = (max_w - margin) / (ink[2] - ink[0])
        size = s * fnt.upem
    w = (ink[2] - ink[0]) * s + margin
    # fit_text_path centres the ink in its box; this box puts the base line where we want it.
    by = baseline - 50 - (ink[1] + ink[3]) / 2 * s
    prim = {"text": text, "font": "deva", "size": r2(size), "box": [0, r2(by), r2(w), 100]}
    # An edge goes under the fill, so that the letter keeps its full weight.
    draw = [dict(prim, stroke=edge, lw=7)] if edge else []
    draw.append(dict(prim, fill=fill))
    layer = {"name": name, "kind": "image", "x": 512, "y": y, "w": r2(w), "h": h, "draw": draw}
    if hang:
        layer["reg"] = [0.5, 0]
    return layer


def baseline_for(texts, size, h):
    """The base line that gives the tallest ink of `texts` equal margins in an image `h` tall."""
    top, bottom = text_metrics(texts)
    return r2((h - (top - bottom) * size) / 2 + top * size)


def module_texts(entry, letters):
    vowel = letter_text(entry["b_char"], letters)
    cons = [letter_text(k, letters) for k in entry["a_chars"]]
    joins = [c + letter_text(entry["b_char"] + "*", letters) for c in cons]
    return vowel, cons, joins


def letter_texts(mods, letters):
    texts = []
    for entry in mods.values():
        vowel, cons, joins = module_texts(entry, letters)
        texts += [vowel] + cons + joins
    return texts


def vowel_layer(name, key, mods, letters):
    """The vowel of module `key` as the scene shows it, under `name`: the module menu shows the
    same image, so that the letter it flies in lands exactly on the scene's own."""
    baseline = baseline_for(letter_texts(mods, letters), CHAR_SIZE, CHAR_H)
    return text_layer(name, module_texts(mods[key], letters)[0], baseline, WHITE)


def manifest(key, entry, letters, baseline, line_baseline):
    vowel, cons, joins = module_texts(entry, letters)
    if joins != entry["joins"]:
        raise SystemExit(f"combo.json {key}: joins {entry['joins']} are not {joins}")
    layers = [text_layer(f"cb-char-{key}", vowel, baseline, WHITE)]  # as vowel_layer
    for i, (c, j) in enumerate(zip(cons, joins)):
        layers.append(text_layer(f"cb-part-{key}-{i}", c, baseline, WHITE))
        layers.append(text_layer(f"cb-join-{key}-{i}", j, baseline, JOIN_FILL, JOIN_EDGE))
    for i, text in enumerate(entry["song_lines"]):
        layers.append(text_layer(f"cb-song-{key}-{i}", text, line_baseline, LINE_FILL,
                                 size=LINE_SIZE, h=LINE_H, y=384 + 124 * i, max_w=LINE_MAX_W,
                                 hang=False))
    if key != "m00":
        shared = [l["name"] for l in COMMON] + ARROWS
        layers += [{"name": n, "kind": "ref", "atlas": f"combo-{key}"} for n in shared]
    layers += [{"name": f"common-bg-pattern-{i}", "kind": "ref", "atlas": f"combo-{key}"}
               for i in range(PATTERNS)]
    return {"doc": f"combo-{key}.psd", "atlas": f"combo-{key}", "layers": layers}


def manifest_text(m):
    out = "{\n"
    if "note" in m:
        out += ' "note": %s,\n' % json.dumps(m["note"])
    out += ' "doc": %s,\n "atlas": %s,\n' % (json.dumps(m["doc"]), json.dumps(m["atlas"]))
    if "review" in m:
        out += ' "review": %s,\n' % json.dumps(m["review"])
    out += ' "layers": [\n'
    out += ",\n".join("  " + json.dumps(l, ensure_ascii=False) for l in m["layers"])
    return out + "\n ]\n}\n"


# The narrator's voices.
VOICES = {
    "combo-prompt": ("Pull the letter back, then let it go!",
                     "अक्षर को पीछे खींचो, फिर छोड़ दो!"),
    "combo-next": ("Next one!", "अगला!"),
}
# The sum's joining words, said between two letter sounds of the equation's reading, 0.6 s
# apart: short words; the Hindi one is the songs' own ("क और आ मिलकर का"), the English one is
# "make", as the conjuncts' information says ("k and sha together make ksha."). They are spoken
# in the letters' voice (hi, and en-gb, espeak-ng's same man), so that a sum is one speaker
# and not a man and a woman in turn; at the letters' speed (120) मिलकर would outlast its 0.6 s.
SUM_WORDS = {
    "combo-and": ("and", "और"),
    "combo-makes": ("make", "मिलकर"),
}
LETTER_VOICES = {"eng": "en-gb", "hin": "hi"}
EFFECTS = {
    "combo-stretch": ["synth", "0.45", "sine", "180-420", "tremolo", "28", "60", "vol", "0.6",
                      "fade", "0.03", "0.45", "0.08"],
    "combo-release": ["synth", "0.35", "pluck", "110", "bend", "0,900,0.25", "vol", "0.9",
                      "fade", "0", "0.35", "0.2", ":",
                      "synth", "0.12", "whitenoise", "highpass", "2500", "vol", "0.25",
                      "fade", "0", "0.12", "0.1"],
    "combo-wall-hit": ["synth", "0.18", "sine", "140-45", "vol", "1", "fade", "0", "0.18", "0.15",
                       ":", "synth", "0.06", "brownnoise", "vol", "0.5", "fade", "0", "0.06", "0.05"],
}


def speak(voice, text, **extra):
    return {"voice": voice, "text": text, **extra}


# The song: one phrase of two bars a lyric line, after a bar of introduction and before a bar
# of close; the tune moves key from module to module.
TEMPO = 132
KEYS = ["C", "D", "E", "F", "G", "A", "Bb", "C", "D"]
MELODY = "C5/4 E5/4 G5/4 E5/4 | F5/4 A5/4 G5/2 | E5/4 G5/4 C6/4 G5/4 | F5/4 D5/4 C5/2"
BASS = "C3/2 G2/2 | F2/2 C3/2 | C3/2 G2/2 | G2/2 C3/2"
DRUMS = "k/4 h/8 h/8 s/4 h/8 h/8 | k/4 h/8 k/8 s/4 h/4"
WORD_PITCHES = [[62, 70, 78, 70, 86], [66, 74, 82, 74, 62], [70, 78, 86, 78, 70],
                [62, 78, 62, 78, 62], [58, 66, 74, 82, 74], [66, 74, 82, 86, 90]]


def song_recipe(key, entry, index):
    return {"voice": "hi+f3", "speed": 150, "lines": entry["song_lines"],
            "times": entry["song_line_times"], "tempo": TEMPO, "beatsPerBar": 4,
            "introBars": 1, "lineBars": 2, "closeBars": 1, "pitches": WORD_PITCHES,
            "transpose": KEYS[index], "parts": [
                {"instrument": "triangle", "volume": 0.35, "notes": MELODY},
                {"instrument": "sine", "volume": 0.45, "notes": BASS},
                {"instrument": "drums", "volume": 0.3, "notes": DRUMS + " | " + DRUMS}]}


def sounds(mods, letters):
    out = [{"file": f"audio/sfx/combo/{name}", "sox": recipe} for name, recipe in EFFECTS.items()]
    for name, (eng, hin) in VOICES.items():
        out.append({"file": f"audio/lang/eng/combo/{name}",
                    "speak": speak("en-gb+f3", eng, speed=150, pitch=65)})
        out.append({"file": f"audio/lang/hin/combo/{name}",
                    "speak": speak("hi+f3", hin, speed=140, pitch=65)})
    for name, texts in SUM_WORDS.items():
        for lang, text in zip(("eng", "hin"), texts):
            out.append({"file": f"audio/lang/{lang}/combo/{name}",
                        "speak": speak(LETTER_VOICES[lang], text, speed=140)})
    for index, (key, entry) in enumerate(sorted(mods.items())):
        for i, join in enumerate(entry["joins"]):
            out.append({"file": f"audio/lang/all/_combo-chars/{key}-c-{i}",
                        "speak": speak("hi", join, speed=120)})
        out.append({"file": f"audio/lang/all/_combo-songs/{key}-song",
                    "song": song_recipe(key, entry, index)})
    return out


def sounds_text(entries):
    return ('{\n "sounds": [\n' + ",\n".join("  " + json.dumps(e, ensure_ascii=False) for e in entries)
            + "\n ]\n}\n")


def measure(mods, pack):
    """Renders each song's voice and puts the times at which its lines are heard into mods."""
    sys.path.insert(0, os.path.join(HERE, "..", "sounds"))
    from soundgen import song  # noqa: E402
    for index, (key, entry) in enumerate(sorted(mods.items())):
        times = song.measure_line_times(song_recipe(key, entry, index))
        entry["song_line_times"] = times
        print(f"{key}: {times}")


def write_data(path, mods):
    with open(path, "w", encoding="utf-8") as out:
        json.dump(mods, out, ensure_ascii=False, indent=1)
        out.write("\n")


def outputs(pack, mods):
    """Path under pack -> text of every art and sound manifest this generator writes."""
    with open(os.path.join(pack, "letters.json"), encoding="utf-8") as f:
        letters = json.load(f)["letters"]
    lines = [line for entry in mods.values() for line in entry["song_lines"]]
    baseline = baseline_for(letter_texts(mods, letters), CHAR_SIZE, CHAR_H)
    line_baseline = baseline_for(lines, LINE_SIZE, LINE_H)
    common = {"note": "Shared by every combination atlas: signs, sling, arrows, audio button.",
              "doc": "combo-common.psd", "atlas": "combo-m00",
              "layers": COMMON + arrow_layers()}
    out = {os.path.join("art", "combo-common.json"): manifest_text(common)}
    for key, entry in sorted(mods.items()):
        out[os.path.join("art", f"combo-{key}.json")] = manifest_text(
            manifest(key, entry, letters, baseline, line_baseline))
    out[os.path.join("sounds", "combo.json")] = sounds_text(sounds(mods, letters))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pack", required=True)
    mode = ap.add_mutually_exclusive_group()
    mode.add_argument("--measure", action="store_true")
    mode.add_argument("--check", action="store_true",
                      help="write nothing; exit 1 naming the files that differ from a fresh run")
    args = ap.parse_args()
    data_path = os.path.join(args.pack, "combo.json")
    with open(data_path, encoding="utf-8") as f:
        mods = json.load(f)
    if args.measure:
        measure(mods, args.pack)
        write_data(data_path, mods)
    files = outputs(args.pack, mods)
    if args.check:
        sys.exit(generated.report_stale(args.pack, files, "art/combo-m*.json", "combopack.py"))
    generated.write_all(args.pack, files, "art/combo-m*.json")


if __name__ == "__main__":
    main()
