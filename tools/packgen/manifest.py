"""Reads the art manifests of pack/art and turns them into textures and art
documents, stopping at the first fault with the manifest's file and line."""
import glob
import os
import re

import pictures
import render
import review
import shaping
from jsonlines import LDict, SourceError, load

THEME_FONTS = ("ArialRegular", "SourceSansPro", "PelmoraHindiLegacy")
KINDS = ("image", "button", "text", "marker", "ref")
PLACED = ("x", "y", "w", "h")
OPTIONAL = {"reg": None, "hug": "", "z": 0, "grid9": "", "grid9W": "", "grid9H": "",
            "txt": "", "html": "", "md": "", "txtprops": "", "ds": "", "clone": "",
            "tilt": "0", "proxy": "", "url": "", "atlas": None, "draw": None,
            "seqFrames": None, "note": None}
LAYER_FIELDS = set(OPTIONAL) | set(PLACED) | {"name", "kind"}
SHAPES = ("rect", "circle", "ellipse", "poly", "line", "icon", "text", "letter", "letters",
          "picture", "outline")
NAME_RE = re.compile(r"^[a-z0-9][a-z0-9-]*$")

# Vowel signs that stand for a vowel key marked with "*" inside a word.
MATRA = {"c01": "\u093e", "c02": "\u093f", "c03": "\u0940", "c04": "\u0941", "c05": "\u0942",
         "c06": "\u0947", "c07": "\u0948", "c08": "\u094b", "c09": "\u094c",
         "c46": "\u0902", "c47": "\u0903", "c48": "\u0943"}


def is_ui(name):
    last = name.split("-")[-1].lower().split(".")[0]
    return "-" in name and last == "ui"


def is_button_name(name):
    return name.count("-btn-") == 1 or name.endswith("-btn")


def letter_text(key, letters, path="?", line=0):
    """The Devanagari text of a letter key; "*" after a vowel key asks for its sign."""
    base = key.rstrip("*")
    if base not in letters:
        raise SourceError(path, line, f'unknown letter key "{key}"')
    if key.endswith("*"):
        if base not in MATRA:
            raise SourceError(path, line, f'letter "{base}" has no combining form')
        return MATRA[base]
    return letters[base]["letter"]


VIRAMA, NUKTA = "\u094d", "\u093c"


def _consonant(c):
    return "\u0915" <= c <= "\u0939" or "\u0958" <= c <= "\u095f"


def first_letter(word, letters):
    """The whole letter a word begins with, as a primer reads it: a vowel, or a consonant with
    its nukta and every consonant joined to it by a virama (क्ष of क्षत्रिय, not क); with the
    anusvara or visarga after it where the letter table has that as a letter of its own (अं).
    A vowel sign or a candrabindu after it is no part of it (ऊ of ऊँट, र of राजा)."""
    end = 1
    if word and _consonant(word[0]):
        while True:
            end += word[end:end + 1] == NUKTA
            if word[end:end + 1] != VIRAMA or not _consonant(word[end + 1:end + 2]):
                break
            end += 2
    texts = {letter["letter"] for letter in letters.values()}
    if word[end:end + 1] in ("\u0902", "\u0903") and word[:end + 1] in texts:
        end += 1
    return word[:end]


def text_of(prim, letters):
    """The string a text primitive shows: "text", one "letter" or a word of "letters"."""
    path, line = getattr(prim, "path", "?"), getattr(prim, "line", 0)
    if "letter" in prim:
        return letter_text(prim["letter"], letters, path, line)
    if "letters" in prim:
        return "".join(letter_text(k, letters, path, line) for k in prim["letters"])
    return prim["text"]


class Texture:
    """One layout record and, unless a placeholder or clone, one image."""

    def __init__(self, layer, doc, atlas, path):
        self.source = f"{path}:{layer.line}"
        self.name = layer["name"]
        self.kind = layer["kind"]
        self.doc = doc
        self.x, self.y, self.w, self.h = (layer[k] for k in PLACED)
        for key, default in OPTIONAL.items():
            setattr(self, key, layer.get(key, default))
        self.reg = self.reg or [0.5, 0.5]
        self.atlas_base = self.atlas or atlas
        self.placeholder = self.kind in ("text", "marker")
        self.extra_atlases = []  # further atlases that carry a copy of the image

    @property
    def has_image(self):
        return not self.placeholder and not self.clone

    def class_atlas(self, base):
        """The plain name of base's atlas for this texture's graphics class."""
        return base + "-ui" if is_ui(self.name) else base

    @property
    def atlas_name(self):
        return self.class_atlas(self.atlas_base)

    def atlas_names(self):
        return [self.class_atlas(b) for b in [self.atlas_base] + self.extra_atlases]

    def frame_names(self):
        if self.seqFrames:
            return [f"{self.name}{n:04d}" for n in range(1, self.seqFrames + 1)]
        return [self.name]


class Pack:
    def __init__(self, pack_dir, generated=()):
        """generated: further manifests, made by code, as (manifest, source) pairs."""
        self.pack_dir = pack_dir
        self.letters = load(os.path.join(pack_dir, "letters.json"))["letters"]
        self.pictures = pictures.load_table(pack_dir)
        self._check_drawn_pictures()
        self.textures = {}
        self.docs = {}
        self.reviews = {}  # art document -> (its "review" block, manifest path)
        self.manifests = sorted(glob.glob(os.path.join(pack_dir, "art", "*.json")))
        refs = []
        for path in self.manifests:
            refs += self._read_document(load(path), path)
        for manifest, source in generated:
            refs += self._read_document(manifest, source)
        self._resolve(refs)

    # -- letters ---------------------------------------------------------

    def text_of(self, prim):
        return text_of(prim, self.letters)

    # -- manifests -------------------------------------------------------
    def _read_document(self, m, path):
        if not isinstance(m, LDict):
            raise SourceError(path, 1, "a manifest is one JSON object")
        for key in ("doc", "layers"):
            if key not in m:
                raise SourceError(path, m.line, f'missing field "{key}"')
        doc = m["doc"]
        if not isinstance(doc, str) or not doc.endswith(".psd"):
            raise SourceError(path, m.line, '"doc" must name an art document ending in ".psd"')
        if doc in self.docs:
            raise SourceError(path, m.line, f'art document "{doc}" is also made by {self.docs[doc][1]}')
        atlas = m.get("atlas")
        if atlas is not None and (not isinstance(atlas, str) or is_ui(atlas)):
            raise SourceError(path, m.line, f'atlas "{atlas}" must be a plain name without "-ui"')
        defaults = m.get("defaults", {})
        names, refs = [], []
        for layer in m["layers"]:
            if not isinstance(layer, LDict):
                raise SourceError(path, m.line, "every layer is a JSON object")
            merged = LDict({**defaults, **layer})
            merged.line = layer.line
            name = self._check_layer(merged, atlas, path)
            names.append(name)
            if merged["kind"] == "ref":
                refs.append((name, layer.get("atlas"), path, layer.line))
            else:
                self._add(Texture(merged, doc, atlas, path), path, layer.line)
        self.docs[doc] = (names, f"{path}:{m.line}")
        if "review" in m:
            review.check(m["review"], path)
            self.reviews[doc] = (m["review"], path)
        return refs

    def _add(self, tex, path, line):
        if tex.name in self.textures:
            raise SourceError(path, line, f'duplicate texture name "{tex.name}" '
                                          f"(first made at {self.textures[tex.name].source})")
        self.textures[tex.name] = tex

    def _check_layer(self, layer, atlas, path):
        line = layer.line
        for key in ("name", "kind"):
            if key not in layer:
                raise SourceError(path, line, f'layer without field "{key}"')
        name, kind = layer["name"], layer["kind"]
        where = f'layer "{name}"'
        if not isinstance(name, str) or not NAME_RE.match(name):
            raise SourceError(path, line, f"{where}: names are lower case letters, digits and hyphens")
        if kind not in KINDS:
            raise SourceError(path, line, f'{where}: unknown kind "{kind}" (one of {", ".join(KINDS)})')
        unknown = sorted(set(layer) - LAYER_FIELDS)
        if unknown:
            raise SourceError(path, line, f'{where}: unknown field "{unknown[0]}"')
        if kind == "ref":
            if "atlas" in layer and (not isinstance(layer["atlas"], str) or is_ui(layer["atlas"])):
                raise SourceError(path, line, f'{where}: atlas must be a plain name without "-ui"')
            return name
        for key in PLACED:
            if not isinstance(layer.get(key), (int, float)) or isinstance(layer.get(key), bool):
                raise SourceError(path, line, f'{where}: missing field "{key}" (a number)')
        if layer["w"] <= 0 or layer["h"] <= 0:
            raise SourceError(path, line, f"{where}: width and height must be positive")
        if (kind == "button") != is_button_name(name):
            raise SourceError(path, line, f'{where}: kind "{kind}" does not match the name '
                                          '(a button name holds "-btn-" once or ends in "-btn")')
        self._check_record_fields(layer, where, path, line)
        if kind == "text":
            self._check_txtprops(layer, where, path, line)
        if kind in ("image", "button"):
            if not (layer.get("atlas") or atlas):
                raise SourceError(path, line, f'{where}: no "atlas" in the layer or the manifest')
            if not layer.get("clone"):
                self._check_draw(layer, where, path, line)
        return name

    @staticmethod
    def _check_record_fields(layer, where, path, line):
        """The fields the app parses, in the forms it parses them."""
        reg = layer.get("reg", [0.5, 0.5])
        if not (isinstance(reg, list) and len(reg) == 2 and all(isinstance(r, (int, float)) for r in reg)):
            raise SourceError(path, line, f'{where}: "reg" is [regPercX, regPercY]')
        if not re.match(r"^[LRCMTBlrcmtb]*$", str(layer.get("hug", ""))):
            raise SourceError(path, line, f'{where}: "hug" holds only L, R, C, M, T, B')
        grid9 = str(layer.get("grid9", ""))
        if grid9 and len(grid9.split(",")) != 4:
            raise SourceError(path, line, f'{where}: "grid9" is x,y,width,height in art pixels')
        ds = str(layer.get("ds", ""))
        if ds:
            parts = ds.split(",")
            try:
                ok = len(parts) == 5 and 0 <= float(parts[1]) <= 1
            except ValueError:
                ok = False
            if not ok:
                raise SourceError(path, line, f'{where}: "ds" is colour,opacity (0-1),angle,distance,size')

    def _check_txtprops(self, layer, where, path, line):
        props = layer.get("txtprops", "")
        parts = props.split(",") if isinstance(props, str) else []
        if len(parts) != 4:
            raise SourceError(path, line, f'{where}: "txtprops" needs four parts: size,colour,font,align')
        if parts[2] not in THEME_FONTS:
            raise SourceError(path, line, f'{where}: unknown font "{parts[2]}" '
                                          f'(one of {", ".join(THEME_FONTS)})')
        if not (layer.get("txt") or layer.get("html")):
            raise SourceError(path, line, f'{where}: a text layer needs "txt" or "html"')

    def _check_draw(self, layer, where, path, line):
        prims = layer.get("draw")
        if not isinstance(prims, list) or not prims:
            raise SourceError(path, line, f'{where}: missing field "draw" (a list of shapes)')
        for prim in prims:
            pline = getattr(prim, "line", line)
            shapes = [s for s in SHAPES if s in prim] if isinstance(prim, dict) else []
            if len(shapes) != 1:
                raise SourceError(path, pline, f"{where}: each drawn shape names one of {', '.join(SHAPES)}")
            if shapes[0] == "icon" and prim["icon"] not in render.ICONS:
                raise SourceError(path, pline, f'{where}: unknown icon "{prim["icon"]}"')
            if shapes[0] == "line" and "stroke" not in prim:
                raise SourceError(path, pline, f'{where}: a line needs a "stroke" colour')
            if shapes[0] == "picture":
                self._check_picture(prim, where, path, pline)
            if shapes[0] in ("icon", "text", "letter", "letters", "picture") and "box" not in prim:
                raise SourceError(path, pline, f'{where}: missing field "box" of a {shapes[0]}')
            if "font" in prim and prim["font"] not in shaping.FONT_FILES:
                raise SourceError(path, pline, f'{where}: unknown font "{prim["font"]}" '
                                               f'(one of {", ".join(shaping.FONT_FILES)})')
            for key in ("fill", "stroke"):
                if key in prim and not re.match(r"^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$", str(prim[key])):
                    raise SourceError(path, pline, f'{where}: colour "{prim[key]}" is not #RRGGBB[AA]')
            prim.path = path
            if shapes[0] in ("letter", "letters"):
                self.text_of(prim)

    def _check_drawn_pictures(self):
        path = os.path.join(self.pack_dir, "pictures.json")
        for name, entry in self.pictures.items():
            if "draw" in entry:
                self._check_draw(entry, f'picture "{name}"', path, entry.line)

    def _check_picture(self, prim, where, path, line):
        name = prim["picture"]
        if name not in self.pictures:
            raise SourceError(path, line, f'{where}: unknown picture "{name}" (pack/pictures.json)')
        if prim.get("look", "colour") not in pictures.LOOKS:
            raise SourceError(path, line, f'{where}: picture look is one of {", ".join(pictures.LOOKS)}')
        # The entry travels with the primitive: renderers need no table, and an
        # entry that changes changes the atlas digest.
        prim["entry"] = self.pictures[name]

    def _resolve(self, refs):
        for name, extra, path, line in refs:
            if name not in self.textures:
                raise SourceError(path, line, f'layer "{name}" has no record: no manifest makes it')
            tex = self.textures[name]
            if extra and tex.has_image and extra != tex.atlas_base and extra not in tex.extra_atlases:
                tex.extra_atlases.append(extra)
        for tex in self.textures.values():
            if tex.clone:
                target = self.textures.get(tex.clone)
                if target is None or not target.has_image:
                    path, line = tex.source.rsplit(":", 1)
                    raise SourceError(path, int(line), f'layer "{tex.name}": clone "{tex.clone}" '
                                                       "names no texture with an image")

    # -- results ---------------------------------------------------------
    def tas(self, tex):
        if tex.placeholder:
            return []
        if tex.clone:
            return self.textures[tex.clone].atlas_names()
        return tex.atlas_names()

    def atlases(self):
        """Plain atlas name -> textures with images, for every atlas and its companion."""
        out = {}
        for tex in self.textures.values():
            if not tex.has_image:
                continue
            for base in [tex.atlas_base] + tex.extra_atlases:
                out.setdefault(base, [])
                out.setdefault(base + "-ui", [])
                out[tex.class_atlas(base)].append(tex)
        return {k: sorted(v, key=lambda t: t.name) for k, v in sorted(out.items())}
