"""Writes the word-completion modules' manifests from pack/cloze.json: the art documents
pack/art/cloze-zNN.json (the menu word, the word's letters where they stand in the whole word,
the sentence's words in one line, each cropped to its ink) and the voices and effects of
pack/sounds/cloze.json. Run it by hand after a change of the words or sentences (the
manifests are sources like any other):

    /usr/bin/python3 tools/packgen/clozepack.py --pack pack

With --check it writes nothing and exits 1 naming each file that a run would change (the test
suite runs it, so that a forgotten run cannot ship stale art).
"""
import argparse
import json
import os
import sys

import cairo
import numpy

import generated
import render
import shaping
from manifest import letter_text

WORD_BOX = (512 - 360, 384 - 140, 720, 280)  # the word at rest, board centre
WORD_SIZE = 240
# The word at the type size of the menu page's word image (cz-txt-, whose ink is centred on
# its registration point), cropped to its ink: the word that flies in from the menu and the
# scene's own copy are one picture, and the word that flies back lands at the menu word's
# width.
MENU_SIZE = 84
SENTENCE_MAX_W = 920
SENTENCE_SIZE = 120
PAD = 3
SAMPLE = 4  # pixels per art point when finding a part's ink
ELEPHANT = ["tail", "legs-back", "body", "legs-front", "trunk", "head", "ear", "eye"]
PATTERNS = 4


def ink_box(prims, letters):
    """Board box (x, y, w, h) of what prims draw on the whole board."""
    surf = cairo.ImageSurface(cairo.FORMAT_A8, 1024 * SAMPLE, 768 * SAMPLE)
    ctx = cairo.Context(surf)
    ctx.scale(SAMPLE, SAMPLE)
    render.draw(ctx, prims, lambda p: _text(p, letters))
    surf.flush()
    w, h, stride = surf.get_width(), surf.get_height(), surf.get_stride()
    ink = numpy.ndarray((h, stride), numpy.uint8, surf.get_data())[:, :w] != 0
    rows, cols = numpy.flatnonzero(ink.any(axis=1)), numpy.flatnonzero(ink.any(axis=0))
    x0, x1, y0, y1 = int(cols[0]), int(cols[-1]) + 1, int(rows[0]), int(rows[-1]) + 1
    return (x0 / SAMPLE - PAD, y0 / SAMPLE - PAD, (x1 - x0) / SAMPLE + 2 * PAD,
            (y1 - y0) / SAMPLE + 2 * PAD)


def _text(prim, letters):
    if "letters" in prim:
        return "".join(letter_text(k, letters) for k in prim["letters"])
    return prim["text"]


def r2(v):
    return round(v, 2)


def shifted(box, x, y):
    return [r2(box[0] - x), r2(box[1] - y), box[2], box[3]]


def letter_layers(key, chars, letters):
    layers, first = [], {}
    for i, ch in enumerate(chars):
        prim = {"letters": chars, "part": i, "box": list(WORD_BOX), "size": WORD_SIZE}
        x, y, w, h = ink_box([prim], letters)
        layer = {"name": f"cz-char-{key}-{i}", "kind": "image", "x": r2(x), "y": r2(y),
                 "reg": [0, 0]}
        if ch in first:
            src = first[ch]
            layer.update({"w": src["w"], "h": src["h"], "clone": src["name"]})
        else:
            layer.update({"w": r2(w), "h": r2(h),
                          "draw": [{**prim, "box": shifted(WORD_BOX, x, y), "fill": "#FFFFFF"}]})
            first[ch] = layer
        layers.append(layer)
    return layers


def sentence_layers(key, words, active):
    fnt = shaping.font("deva")
    line = " ".join(words)
    _, adv = fnt.shape(line)
    size = min(SENTENCE_SIZE, SENTENCE_MAX_W / (adv / fnt.upem))
    scale = size / fnt.upem
    left = 512 - adv * scale / 2
    box_all = fnt.ink_box(line)
    baseline = 384 + (box_all[1] + box_all[3]) / 2 * scale
    layers, pen = [], 0
    for i, word in enumerate(words):
        ink = fnt.ink_box(word)
        x = left + (pen + ink[0]) * scale - PAD
        y = baseline - ink[3] * scale - PAD
        w = (ink[2] - ink[0]) * scale + 2 * PAD
        h = (ink[3] - ink[1]) * scale + 2 * PAD
        name = f"cz-word-{key}-{i}" + ("-x" if i == active else "")
        layers.append({"name": name, "kind": "image", "x": r2(x), "y": r2(y), "w": r2(w + 0.02),
                       "h": r2(h + 0.02), "reg": [0, 0],
                       "draw": [{"text": word, "font": "deva", "size": r2(size),
                                 "box": [PAD, PAD, r2(w - 2 * PAD + 0.01), r2(h - 2 * PAD + 0.01)],
                                 "fill": "#FFFFFF"}]})
        pen += fnt.shape(word + " ")[1]
    return layers


def menu_layer(key, chars, letters):
    fnt = shaping.font("deva")
    ink = fnt.ink_box("".join(letter_text(k, letters) for k in chars))
    scale = MENU_SIZE / fnt.upem
    w, h = (ink[2] - ink[0]) * scale, (ink[3] - ink[1]) * scale
    return {"name": f"cz-menu-{key}", "kind": "image", "x": 512, "y": 384,
            "w": r2(w + 2 * PAD + 0.02), "h": r2(h + 2 * PAD + 0.02),
            "draw": [{"letters": chars, "box": [PAD, PAD, r2(w + 0.01), r2(h + 0.01)],
                      "size": MENU_SIZE, "fill": "#FFFFFF"}]}


def manifest(key, entry, letters):
    layers = [menu_layer(key, entry["chars"], letters)]
    layers += letter_layers(key, entry["chars"], letters)
    layers += sentence_layers(key, entry["sentence"], entry["word_index"])
    if key != "z00":
        layers += [{"name": f"anim-czphant-{p}", "kind": "ref", "atlas": f"cloze-{key}"}
                   for p in ELEPHANT]
    layers += [{"name": f"common-bg-pattern-{i}", "kind": "ref", "atlas": f"cloze-{key}"}
               for i in range(PATTERNS)]
    return {"doc": f"cloze-{key}.psd", "atlas": f"cloze-{key}", "layers": layers}


def manifest_text(m):
    return ('{\n "doc": %s,\n "atlas": %s,\n "layers": [\n' % (json.dumps(m["doc"]), json.dumps(m["atlas"]))
            + ",\n".join("  " + json.dumps(l, ensure_ascii=False) for l in m["layers"]) + "\n ]\n}\n")


PROMPTS = {
    "cloze-drag-prompt-letters": ("Put the letters back into the word!",
                                  "अक्षरों को वापस शब्द में रखो!"),
    "cloze-drag-prompt-words": ("Put the words back into the sentence!",
                                "शब्दों को वापस वाक्य में रखो!"),
}
COMBO_KEYS = ["c01", "c02", "c03", "c04", "c05", "c08"]
EFFECTS = {
    "cloze-bounce": ["synth", "0.22", "sine", "120-38", "vol", "0.9", "fade", "0", "0.22", "0.18",
                     ":", "synth", "0.05", "brownnoise", "vol", "0.3", "fade", "0", "0.05", "0.04"],
    "cloze-click": ["synth", "0.06", "pluck", "A5", "fade", "0", "0.06", "0.05", ":",
                    "synth", "0.08", "pluck", "E6", "fade", "0", "0.08", "0.07"],
    "cloze-incorrect": ["synth", "0.12", "triangle", "330", "vol", "0.6", "fade", "0", "0.12", "0.04",
                        ":", "synth", "0.22", "triangle", "220", "vol", "0.6", "fade", "0", "0.22", "0.15"],
}


def speak(voice, text, **extra):
    return {"voice": voice, "text": text, **extra}


def sounds(words, letters):
    out = [{"file": f"audio/sfx/cloze/{name}", "sox": recipe} for name, recipe in EFFECTS.items()]
    for name, (eng, hin) in PROMPTS.items():
        out.append({"file": f"audio/lang/eng/cloze/{name}", "speak": speak("en-gb+f3", eng, speed=150, pitch=65)})
        out.append({"file": f"audio/lang/hin/cloze/{name}", "speak": speak("hi+f3", hin, speed=140, pitch=65)})
    for key in COMBO_KEYS:
        letter = letters[key]
        out.append({"file": f"audio/lang/eng/cloze/{key}-is-combo",
                    "speak": speak("en-gb+f3", f"the sign of {letter['latin']}", speed=150, pitch=65)})
        out.append({"file": f"audio/lang/hin/cloze/{key}-is-combo",
                    "speak": speak("hi+f3", f"{letter['letter']} की मात्रा", speed=140, pitch=65)})
    for key, entry in sorted(words.items()):
        for i, word in enumerate(entry["sentence"]):
            out.append({"file": f"audio/lang/all/_cloze-items/{key}-word-{i}",
                        "speak": speak("hi", word, speed=130)})
        out.append({"file": f"audio/lang/all/_cloze-items/{key}-sentence",
                    "speak": speak("hi", " ".join(entry["sentence"]), speed=130)})
    return out


def sounds_text(entries):
    return ('{\n "sounds": [\n' + ",\n".join("  " + json.dumps(e, ensure_ascii=False) for e in entries)
            + "\n ]\n}\n")


def outputs(pack):
    """Path under pack -> text of every file this generator writes."""
    with open(os.path.join(pack, "letters.json"), encoding="utf-8") as f:
        letters = json.load(f)["letters"]
    with open(os.path.join(pack, "cloze.json"), encoding="utf-8") as f:
        words = json.load(f)
    out = {os.path.join("art", f"cloze-{key}.json"): manifest_text(manifest(key, entry, letters))
           for key, entry in sorted(words.items())}
    out[os.path.join("sounds", "cloze.json")] = sounds_text(sounds(words, letters))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pack", required=True)
    ap.add_argument("--check", action="store_true",
                    help="write nothing; exit 1 naming the files that differ from a fresh run")
    args = ap.parse_args()
    files = outputs(args.pack)
    if args.check:
        sys.exit(generated.report_stale(args.pack, files, "art/cloze-z*.json", "clozepack.py"))
    generated.write_all(args.pack, files, "art/cloze-z*.json")


if __name__ == "__main__":
    main()
