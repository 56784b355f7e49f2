"""Art documents and rigs of the 66 tracing modules and of the 30 module-menu pages, made from
the tables (letters, words, shapes, combinations, word exercises) and from where the stroke
generator put each letter on the board, so that guides, letters and drawings always agree with
the stroke files.

A module document "cursive-c05.psd" (atlas "cursive-c05") holds the guide, the letter picture,
the word picture (letters with a word), the animation's regions with their placing layers and
the background patterns; its rig makes the skeleton "anim/c05.json". A menu page document
"cursive-menu-1.psd" holds the pictures, text images and symbols of its three modules."""
import json
import os

import clozepack
import combopack
import shaping
from jsonlines import LDict, SourceError, load
from manifest import MATRA, first_letter, letter_text

SOURCE = "tools/packgen/tracing.py"
PX = 2  # art pixels per art point
BOARD_CX, BOARD_CY = 1024, 768  # art pixels
CHAR_SCALE = 500 / 1800  # letter picture to guide: the brush keeps its natural size
GUIDE_PAD = 12  # art pixels around the guide's outline
SHAPE_BAND = 96  # art pixels: width of a shape's guide band
PATTERNS = [f"common-bg-pattern-{i}" for i in range(4)]

# Arrangement on the lowered line (art points): letter left, word picture right.
CHAR_X_WITH_WORD, WORD_X, LINE_Y = 392, 642, 384
WORD_SIZE = 170
# The animation band at the top of the stage: 0 to 518 art points.
ANIM_GROUND_Y, ANIM_SIZE, STAR_SIZE = 446, 290, 56
MENU_PIC_SIZE, TXT_ALIGN_Y, SYMBOL_ALIGN_Y = 204, 520, 208

ACTIVITIES = [  # key, psd prefix, txPrefix, module keys, menu atlas offset
    ("cursive-vowel", "cursive", "cv", [f"c{i:02d}" for i in range(10)] + ["c46", "c47"], 0),
    ("cursive-consonant", "cursive", "cv", [f"c{i:02d}" for i in range(10, 46)], 4),
    ("cursive-drawing", "drawing", "cv", [f"d{i:02d}" for i in range(18)], 0),
    ("combo", "combo", "cb", [f"m{i:02d}" for i in range(9)], 0),
    ("cloze", "cloze", "cz", ["z03", "z01", "z02", "z00"] + [f"z{i:02d}" for i in range(4, 15)], 0),
]
PAGE = 3
# Colours of the animated characters (no tint: the animation shows its own colours).
ANIM_COLOURS = ["#FF7A59", "#FFC93C", "#7BD389", "#5DADEC", "#B28DFF", "#FF8FB1"]


def _ld(obj):
    """Plain JSON values as the manifest reader's line-carrying objects."""
    if isinstance(obj, dict):
        out = LDict({k: _ld(v) for k, v in obj.items()})
        out.line = 0
        return out
    if isinstance(obj, list):
        return [_ld(v) for v in obj]
    return obj


def _r(v):
    v = round(v, 2)
    return int(v) if v == int(v) else v


class Sources:
    """The tables and the stroke generator's results that the documents are made from."""

    def __init__(self, pack_dir, placement_path, strokes_dir):
        self.letters = load(os.path.join(pack_dir, "letters.json"))["letters"]
        self.words = load(os.path.join(pack_dir, "words.json"))["words"]
        self.shapes = load(os.path.join(pack_dir, "strokes", "shapes.json"))["shapes"]
        self.cloze = load(os.path.join(pack_dir, "cloze.json"))
        self.combo = load(os.path.join(pack_dir, "combo.json"))
        try:
            with open(placement_path, encoding="utf-8") as f:
                self.glyphs = json.load(f)["letters"]
        except (OSError, ValueError, KeyError) as e:
            raise SourceError(placement_path, 1, f"no letter placement from the stroke generator: {e}") from None
        self.strokes_dir = strokes_dir
        for key, w in self.words.items():
            letter = self.letters[key]["letter"] if key in self.letters else None
            first = first_letter(w["word"], self.letters)
            if key not in self.glyphs or first != letter:
                # "क्ष से पक्षी" would teach that पक्षी begins with क्ष.
                raise SourceError(os.path.join(pack_dir, "words.json"), w.line,
                                  f'word "{w["word"]}" of {key} begins with {first}, not with its letter {letter}')

    def shape_strokes(self, key):
        path = os.path.join(self.strokes_dir, f"drawing-{key}.json")
        try:
            with open(path, encoding="utf-8") as f:
                return json.load(f)["strokes"]
        except (OSError, ValueError, KeyError) as e:
            raise SourceError(path, 1, f"stroke file cannot be read: {e}") from None


# -- outlines ---------------------------------------------------------------------------------
def _letter_outline(src, key):
    outline = src.glyphs[key]["outline"]
    return json.loads(outline) if isinstance(outline, str) else outline


def _shape_outline(src, key):
    """A shape's strokes as open paths (a single-dot stroke is a zero-length line)."""
    paths = []
    for stroke in src.shape_strokes(key):
        segs = stroke["segments"]
        path = [["M", *segs[0][0]]]
        for seg in segs:
            if len(seg) == 4:
                path.append(["C", *seg[1], *seg[2], *seg[3]])
            else:
                path.append(["L", *seg[-1]])
        paths.append(path)
    return paths


def _box(paths, pad):
    xs = [c[i] for p in paths for c in p for i in range(1, len(c), 2)]
    ys = [c[i] for p in paths for c in p for i in range(2, len(c), 2)]
    return min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad


class Glyph:
    """One module's letter or shape on the board, and how to draw it at any scale."""

    def __init__(self, src, key):
        self.is_shape = key.startswith("d")
        self.paths = _shape_outline(src, key) if self.is_shape else _letter_outline(src, key)
        pad = SHAPE_BAND / 2 + GUIDE_PAD if self.is_shape else GUIDE_PAD
        self.box = _box(self.paths, pad)  # art pixels
        self.w_pt = (self.box[2] - self.box[0]) / PX
        self.h_pt = (self.box[3] - self.box[1]) / PX

    def centre_pt(self):
        return (self.box[0] + self.box[2]) / 2 / PX, (self.box[1] + self.box[3]) / 2 / PX

    def prims(self, scale, fill="#FFFFFF", band=None, origin=(0, 0)):
        """Primitives drawing the glyph at scale (art points per art point of the board)."""
        at = [self.box[0], self.box[1]]
        s = scale / PX
        if self.is_shape:
            return [{"outline": self.paths, "at": at, "scale": s, "offset": list(origin), "closed": False,
                     "stroke": fill, "lw": _r((band or SHAPE_BAND) * s)}]
        return [{"outline": self.paths, "at": at, "scale": s, "offset": list(origin), "fill": fill}]


# -- module documents ---------------------------------------------------------------------------
def _image(name, x, y, w, h, draw, **extra):
    return {"name": name, "kind": "image", "x": _r(x), "y": _r(y), "w": _r(w), "h": _r(h), "draw": draw, **extra}


def _anim_layers(key, figure, colour, n):
    """The animated figure over its shadow with four sparkles, centred in the top band."""
    cx, size = 512, ANIM_SIZE
    layers = [
        _image(f"anim-{key}-pic", cx, ANIM_GROUND_Y - size / 2, size, size, figure),
        _image(f"anim-{key}-shadow", cx, ANIM_GROUND_Y - 12, 170, 30,
               [{"ellipse": [85, 15, 82, 13], "fill": "#00000033"}]),
    ]
    spots = [(-200, -165), (195, -190), (-185, -20), (210, -45)]
    for i, (dx, dy) in enumerate(spots):
        layers.append(_image(f"anim-{key}-star-{i}", cx + dx, ANIM_GROUND_Y - size / 2 + dy, STAR_SIZE, STAR_SIZE,
                             [{"icon": "star", "box": [2, 2, STAR_SIZE - 4, STAR_SIZE - 4],
                               "fill": ANIM_COLOURS[(n + i + 1) % 6]}]))
    return layers


def _figure(src, key, glyph, colour):
    """What the animation shows: the word's picture, else the letter or shape in colour."""
    word = src.words.get(key)
    if word:
        return [{"picture": word["picture"], "box": [0, 0, ANIM_SIZE, ANIM_SIZE]}]
    scale = min((ANIM_SIZE - 24) / glyph.w_pt, (ANIM_SIZE - 24) / glyph.h_pt)
    origin = ((ANIM_SIZE - glyph.w_pt * scale) / 2, (ANIM_SIZE - glyph.h_pt * scale) / 2)
    if glyph.is_shape:
        band = glyph.prims(scale, "#FFFFFF", SHAPE_BAND * 1.2, origin)
        if src.shapes[key]["kind"] == "lines":
            return band + glyph.prims(scale, colour, SHAPE_BAND * 0.7, origin)
        return [dict(band[0], closed=True, fill=colour)]
    outline = glyph.prims(scale, colour, origin=origin)[0]
    return [dict(outline, stroke="#FFFFFF", lw=_r(5 + 8 * scale)), dict(outline, fill=colour)]


def module_document(src, prefix, key, n):
    glyph = Glyph(src, key)
    cx, cy = glyph.centre_pt()
    word = src.words.get(key)
    char_x = CHAR_X_WITH_WORD if word else 512
    layers = [
        _image(f"cv-guide-{key}", cx, cy, glyph.w_pt, glyph.h_pt, glyph.prims(1)),
        _image(f"cv-char-{key}", char_x, LINE_Y, glyph.w_pt * CHAR_SCALE, glyph.h_pt * CHAR_SCALE,
               glyph.prims(CHAR_SCALE)),
    ]
    if word:
        layers.append(_image(f"cv-word-{key}", WORD_X, LINE_Y, WORD_SIZE, WORD_SIZE,
                             [{"picture": word["picture"], "box": [0, 0, WORD_SIZE, WORD_SIZE], "look": "light"}]))
    colour = ANIM_COLOURS[n % len(ANIM_COLOURS)]
    layers += _anim_layers(key, _figure(src, key, glyph, colour), colour, n)
    layers += [{"name": p, "kind": "ref", "atlas": f"{prefix}-{key}"} for p in PATTERNS]
    return {"doc": f"{prefix}-{key}.psd", "atlas": f"{prefix}-{key}", "layers": layers}


# -- rigs ---------------------------------------------------------------------------------------
def _ease(keys):
    return [dict(k, curve=[0.25, 0, 0.75, 1]) if i < len(keys) - 1 else k for i, k in enumerate(keys)]


def module_rig(prefix, key):
    pic, shadow = f"anim-{key}-pic", f"anim-{key}-shadow"
    stars = [f"anim-{key}-star-{i}" for i in range(4)]
    bones = [{"name": "root", "at": {"layer": shadow}}, {"name": "shadow", "parent": "root"},
             {"name": "body", "parent": "root", "at": {"layer": pic, "pivot": [0.5, 0.5]}}]
    bones += [{"name": s, "parent": "root", "at": {"layer": s}} for s in stars]
    slots = [{"name": shadow, "bone": "shadow", "layer": shadow}, {"name": pic, "bone": "body", "layer": pic}]
    slots += [{"name": s, "bone": s, "layer": s} for s in stars]
    idle = {"duration": 1.2, "bones": {"body": {
        "translate": _ease([{"time": 0, "y": 0}, {"time": 0.6, "y": -36}, {"time": 1.2, "y": 0}]),
        "scale": _ease([{"time": 0, "x": 1, "y": 1}, {"time": 0.15, "x": 1.04, "y": 0.96},
                        {"time": 0.45, "x": 0.98, "y": 1.02}, {"time": 0.9, "x": 1, "y": 1},
                        {"time": 1.2, "x": 1, "y": 1}])}}}
    feature = {"duration": 1.3,
               "bones": {"body": {
                   "translate": [{"time": 0, "y": 0, "curve": [0.2, 0.6, 0.4, 1]}, {"time": 0.45, "y": -230,
                                 "curve": [0.6, 0, 0.8, 0.4]}, {"time": 0.9, "y": 0}, {"time": 1.3, "y": 0}],
                   "rotate": [{"time": 0.05, "angle": 0}, {"time": 0.3, "angle": 120}, {"time": 0.55, "angle": 240},
                              {"time": 0.85, "angle": 360}],
                   "scale": _ease([{"time": 0, "x": 1.1, "y": 0.9}, {"time": 0.15, "x": 0.95, "y": 1.05},
                                   {"time": 0.9, "x": 1, "y": 1}, {"time": 1.0, "x": 1.15, "y": 0.85},
                                   {"time": 1.3, "x": 1, "y": 1}])}},
               "events": [{"time": 0.05, "name": "sfx", "string": f"{key}-hop", "float": 1}]}
    add_idle, add_feature = {"duration": 1.6, "bones": {}}, {"duration": 1.3, "bones": {}}
    for i, s in enumerate(stars):
        t = i * 0.4
        add_idle["bones"][s] = {"scale": _ease([{"time": 0, "x": 0.7, "y": 0.7}, {"time": 0.8, "x": 1.1, "y": 1.1},
                                                {"time": 1.6, "x": 0.7, "y": 0.7}]),
                                "rotate": [{"time": 0, "angle": -t * 20}, {"time": 1.6, "angle": 40 - t * 20}]}
        add_feature["bones"][s] = {"scale": _ease([{"time": 0, "x": 1, "y": 1}, {"time": 0.45, "x": 1.9, "y": 1.9},
                                                   {"time": 1.3, "x": 1, "y": 1}]),
                                   "rotate": [{"time": 0, "angle": 0}, {"time": 0.65, "angle": 120},
                                              {"time": 1.3, "angle": 240}]}
    shadow_keys = _ease([{"time": 0, "x": 1, "y": 1}, {"time": 0.45, "x": 0.55, "y": 0.55},
                         {"time": 0.9, "x": 1, "y": 1}, {"time": 1.3, "x": 1, "y": 1}])
    feature["slots"] = {shadow: {"color": _ease([{"time": 0, "color": "ffffffff"}, {"time": 0.45, "color": "ffffff80"},
                                                 {"time": 0.9, "color": "ffffffff"}])}}
    feature["bones"]["shadow"] = {"scale": shadow_keys}
    return {"doc": f"{prefix}-{key}.psd", "atlas": f"{prefix}-{key}", "origin": [512, ANIM_GROUND_Y],
            "bones": bones, "slots": slots, "events": {"sfx": {"float": 1, "string": ""}},
            "animations": {"idle": idle, "feature": feature, "add_idle": add_idle, "add_feature": add_feature}}


# -- menu pages ---------------------------------------------------------------------------------
def _txt_layer(src, tx, key):
    """The module's text image: the letter or shape as its letter picture, the combination's
    vowel, or the exercise's word; white, for the menu to tint."""
    if tx == "cv":
        g = Glyph(src, key)
        return _image(f"cv-txt-{key}", 512, TXT_ALIGN_Y, g.w_pt * CHAR_SCALE, g.h_pt * CHAR_SCALE,
                      g.prims(CHAR_SCALE))
    if tx == "cb":
        # The combination scene's vowel image itself, so that the letter flown from the menu
        # lands on the scene's own and flies back onto the menu's. It hangs from the text line,
        # which leaves the symbol above it air.
        return combopack.vowel_layer(f"cb-txt-{key}", key, src.combo, src.letters)
    # The word scene's own word image, so that the word flown from the menu lands on it. Its
    # ink is centred on the registration point; the record's y carries the ink's offset from
    # the base line, so that the menu's words of one type size share their line.
    chars = src.cloze[key]["chars"]
    layer = dict(clozepack.menu_layer(key, chars, src.letters), name=f"cz-txt-{key}")
    text = "".join(letter_text(k, src.letters) for k in chars)
    layer["y"] = _r(TXT_ALIGN_Y + _ink_centre_below_line(text) - _ink_centre_below_line("\u0915"))
    return layer


def _ink_centre_below_line(text):
    """How far the middle of the text's ink lies below its base line, art points at the
    menu's type size."""
    fnt = shaping.font("deva")
    ink = fnt.ink_box(text)
    return -(ink[1] + ink[3]) / 2 * clozepack.MENU_SIZE / fnt.upem


def _pic_layer(src, tx, key):
    if tx == "cb":
        # The vowel's sign on the dotted circle that stands for any consonant, shaped as one.
        sign = "\u25cc" + MATRA[src.combo[key]["b_char"]]
        return _image(f"cb-pic-{key}", 512, SYMBOL_ALIGN_Y, 128, 128,
                      [{"circle": [64, 64, 60], "fill": "#00000030", "stroke": "#FFFFFF", "lw": 5},
                       {"text": sign, "font": "deva", "box": [24, 19, 80, 90], "fill": "#FFFFFF"}])
    # A word exercise shows the picture of the word its letter shows.
    letter = key if tx == "cv" else src.cloze[key]["letter"]
    picture = src.words.get(letter, {}).get("picture")
    if not picture:
        return None
    return _image(f"{tx}-pic-{key}", 512, 256, MENU_PIC_SIZE, MENU_PIC_SIZE,
                  [{"picture": picture, "box": [0, 0, MENU_PIC_SIZE, MENU_PIC_SIZE]}])


def menu_documents(src):
    docs = []
    for _, prefix, tx, keys, offset in ACTIVITIES:
        for page in range((len(keys) + PAGE - 1) // PAGE):
            name = f"{prefix}-menu-{page + offset}"
            layers = []
            for key in keys[page * PAGE:(page + 1) * PAGE]:
                layers.append(_txt_layer(src, tx, key))
                pic = _pic_layer(src, tx, key)
                if pic and not (tx == "cv" and key.startswith("d")):
                    layers.append(pic)
            layers += [{"name": p, "kind": "ref", "atlas": name} for p in PATTERNS]
            docs.append({"doc": f"{name}.psd", "atlas": name, "layers": layers})
    return docs


# -- everything -----------------------------------------------------------------------------------
def documents(pack_dir, placement_path, strokes_dir):
    """(manifests, rigs by skeleton name), as the manifest and rig readers take them."""
    src = Sources(pack_dir, placement_path, strokes_dir)
    manifests, rigs = [], {}
    n = 0
    for _, prefix, tx, keys, _ in ACTIVITIES[:3]:
        for key in keys:
            manifests.append(module_document(src, prefix, key, n))
            rigs[key] = module_rig(prefix, key)
            n += 1
    manifests += menu_documents(src)
    return [_ld(m) for m in manifests], {k: _ld(r) for k, r in rigs.items()}
