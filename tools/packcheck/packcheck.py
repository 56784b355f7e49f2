#!/usr/bin/python3
"""Checks a generated assets folder the way the app will read it: layout
records against the atlases at every scale variant, art documents against the
records, skeletons against the atlases and records, and the data and stroke
files against their formats."""
import argparse
import glob
import json
import math
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from combo import ComboCheck  # noqa: E402
from modules import ModuleCheck, skeleton_expectations  # noqa: E402
from skeletons import SKELETONS, SkeletonCheck  # noqa: E402
from cloze import ClozeCheck  # noqa: E402

FIELDS = ["x", "y", "regPercX", "regPercY", "hug", "z", "width", "height", "placeholder", "url",
          "grid9", "grid9W", "grid9H", "txt", "html", "md", "txtprops", "ds", "clone", "tilt",
          "proxy", "doc", "tas"]
NUMBER_FIELDS = ("x", "y", "regPercX", "regPercY", "z", "width", "height")
TEXT_FIELDS = ("hug", "url", "grid9", "grid9W", "grid9H", "txt", "html", "md", "txtprops", "ds",
               "clone", "tilt", "proxy", "doc")
VARIANTS = {False: (1, 2), True: (1, 1.5, 2)}
TEXT_KEYS = ("are_you_sure", "all_progress_will_be_lost", "cancel", "reset",
             "ask_an_adult_for_help", "select_the_number_divisible")
VOWEL_SIGN_KEYS = {"c01", "c02", "c03", "c04", "c05", "c06", "c07", "c08", "c09", "c46", "c47", "c48"}
LETTER_RE = re.compile(r"^c(\d\d)(\*?)$")
MAX_PACK_BYTES = 60 * 1024 * 1024
BOARD = (-64, -64, 2048 + 64, 1536 + 64)  # art pixels; points may lie a little outside


def is_ui(name):
    return "-" in name and name.split("-")[-1].lower().split(".")[0] == "ui"


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def px(art, v):
    return max(1, int(math.floor(art * v + 0.5)))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


class Checker:
    def __init__(self, assets, tracer=None, trace_keys=None):
        """`tracer` is the packcheck-scenetrace program (None: no trace through the tracing
        scene); `trace_keys` the module keys it traces (None: all)."""
        self.assets = assets
        self.tracer, self.trace_keys = tracer, trace_keys
        self.problems = []
        self.atlases = {}
        self.size = 0

    def fail(self, where, message):
        self.problems.append(f"{where}: {message}")

    def load_json(self, rel):
        path = os.path.join(self.assets, rel)
        try:
            with open(path, encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError) as e:
            self.fail(rel, f"cannot be read: {e}")
            return None

    # -- atlases ---------------------------------------------------------
    def load_atlases(self):
        folder = os.path.join(self.assets, "textureatlases")
        for path in sorted(glob.glob(os.path.join(folder, "*.xml"))):
            base = os.path.basename(path)[:-4]
            m = re.match(r"^(.+)~(\d+(?:\.\d+)?)x$", base)
            if not m:
                self.fail(base, "an atlas is named NAME~VARIANTx")
                continue
            try:
                root = ET.parse(path).getroot()
            except ET.ParseError as e:
                self.fail(base + ".xml", f"malformed XML: {e}")
                continue
            image = os.path.join(folder, root.get("imagePath", base + ".png"))
            size = png_size(image) if os.path.exists(image) else None
            if size is None:
                self.fail(base + ".xml", f"image {os.path.basename(image)} is missing or not PNG")
                continue
            subs = {}
            for st in root.iter("SubTexture"):
                name = st.get("name")
                x, y, w, h = (int(st.get(k)) for k in ("x", "y", "width", "height"))
                if x < 0 or y < 0 or x + w > size[0] or y + h > size[1]:
                    self.fail(base + ".xml", f'"{name}" lies outside the {size[0]}x{size[1]} image')
                subs[name] = (w, h)
            self.atlases[(m.group(1), float(m.group(2)))] = subs

    # -- records ---------------------------------------------------------
    def check_records(self, records, fonts):
        for name, rec in records.items():
            where = f'textures.json "{name}"'
            keys = list(rec)
            extra = keys[len(FIELDS):]
            if keys[:len(FIELDS)] != FIELDS or extra not in ([], ["seq", "seqFrames"]):
                self.fail(where, "fields are not those of a layout record in their order")
                continue
            self._check_types(where, rec, fonts)
            if not rec["placeholder"]:
                self._check_images(where, name, rec)

    def _check_types(self, where, rec, fonts):
        for k in NUMBER_FIELDS:
            if not is_number(rec[k]):
                self.fail(where, f"{k} is not a number")
        for k in TEXT_FIELDS:
            if not isinstance(rec[k], str):
                self.fail(where, f"{k} is not text")
        if not isinstance(rec["placeholder"], bool) or not isinstance(rec["tas"], list):
            self.fail(where, "placeholder is a boolean and tas a list")
            return
        if rec["grid9"] and len(rec["grid9"].split(",")) != 4:
            self.fail(where, "grid9 has four parts")
        if rec["ds"]:
            parts = rec["ds"].split(",")
            if len(parts) != 5 or not 0 <= float(parts[1]) <= 1:
                self.fail(where, "ds has five parts with an opacity from 0 to 1")
        if rec["txtprops"]:
            parts = rec["txtprops"].split(",")
            if len(parts) != 4 or parts[2] not in fonts:
                self.fail(where, f'txtprops "{rec["txtprops"]}" needs four parts and a theme font')
        if re.search(r"[^LRCMTBlrcmtb]", rec["hug"]):
            self.fail(where, f'hug "{rec["hug"]}" holds letters other than L R C M T B')

    def _check_images(self, where, name, rec):
        if not rec["tas"]:
            self.fail(where, "an image record lists no atlas")
        image = rec["clone"] or name
        frames = [f"{image}{n:04d}" for n in range(1, rec.get("seqFrames", 1) + 1)] \
            if rec.get("seq") else [image]
        for atlas in rec["tas"]:
            if is_ui(atlas) != is_ui(name) and not rec["clone"]:
                self.fail(where, f'atlas "{atlas}" is not of the texture\'s graphics class')
            for v in VARIANTS[is_ui(atlas)]:
                subs = self.atlases.get((atlas, float(v)))
                label = f"{atlas}~{v:g}x"
                if subs is None:
                    self.fail(where, f"atlas {label} is missing")
                    continue
                for frame in frames:
                    size = subs.get(frame)
                    want = (px(rec["width"], v), px(rec["height"], v))
                    if size is None:
                        self.fail(where, f'{label} does not hold "{frame}"')
                    elif size != want and not rec["clone"]:
                        self.fail(where, f"{label} holds {size[0]}x{size[1]}, the record asks {want[0]}x{want[1]}")

    def check_documents(self, tags, records):
        for doc, names in tags.items():
            if not doc.endswith(".psd") or not isinstance(names, list):
                self.fail(f'textureTags.json "{doc}"', "a document is a .psd name with a list")
                continue
            for name in names:
                if name not in records:
                    self.fail(f'textureTags.json "{doc}"', f'"{name}" has no record')
        badges = set(tags.get("badges.psd", []))
        for n in range(23):
            for s in ("0", "1"):
                if f"badge-{n}-{s}" not in badges:
                    self.fail('textureTags.json "badges.psd"', f'"badge-{n}-{s}" is not listed')
        if "white" not in self.atlases.get(("stub", 1.0), {}):
            self.fail("stub~1x.xml", 'the stub atlas holds no "white"')

    # -- data files ------------------------------------------------------
    def check_copy(self, copy, legacy_codes):
        texts = copy.get("copy") if isinstance(copy, dict) else None
        if not isinstance(texts, dict):
            self.fail("copy.json", 'one object "copy"')
            return
        for key in TEXT_KEYS:
            if key not in texts:
                self.fail("copy.json", f'text key "{key}" is missing')
        for key, entry in texts.items():
            if not isinstance(entry, dict) or sorted(entry) != ["eng", "hin", "hin_src", "info"]:
                self.fail(f'copy.json "{key}"', "holds eng, hin, hin_src and info")
                continue
            if any("\u0900" <= c <= "\u097f" for c in entry["hin"]):
                self.fail(f'copy.json "{key}"', '"hin" holds Unicode Devanagari, not the legacy mapping')
            missing = {c for c in entry["hin"] if ord(c) not in legacy_codes} - set("%divisor")
            if legacy_codes and missing:
                self.fail(f'copy.json "{key}"', f'the legacy font lacks {sorted(missing)}')
            if ("%divisor%" in entry["eng"]) != ("%divisor%" in entry["hin"]):
                self.fail(f'copy.json "{key}"', 'both languages keep "%divisor%"')

    def _letter(self, where, key, marks_ok):
        m = LETTER_RE.match(key) if isinstance(key, str) else None
        if not m or int(m.group(1)) > 49:
            self.fail(where, f'"{key}" is not a letter key c00 to c49')
            return None
        if m.group(2) and (not marks_ok or key[:3] not in VOWEL_SIGN_KEYS):
            self.fail(where, f'"{key}": only vowel keys carry "*"')
        return key[:3]

    def check_cloze(self, data):
        if not isinstance(data, dict) or sorted(data) != [f"z{i:02d}" for i in range(15)]:
            self.fail("cloze-data.json", "one entry for each of z00 to z14")
            return
        for key, entry in data.items():
            where = f'cloze-data.json "{key}"'
            chars = entry.get("chars") if isinstance(entry, dict) else None
            if not isinstance(chars, list) or not 2 <= len(chars) <= 6:
                self.fail(where, "chars is a list of 2 to 6 letter keys")
                continue
            bases = [self._letter(where, c, True) for c in chars]
            if any(bases.count(b) > 2 for b in bases if b):
                self.fail(where, "a letter occurs at most twice")

    def check_combo(self, data):
        if not isinstance(data, dict) or sorted(data) != [f"m{i:02d}" for i in range(9)]:
            self.fail("combo-data.json", "one entry for each of m00 to m08")
            return
        for key, entry in data.items():
            where = f'combo-data.json "{key}"'
            if not isinstance(entry, dict) or sorted(entry) != ["a_chars", "b_char", "song_line_times"]:
                self.fail(where, "holds a_chars, b_char and song_line_times")
                continue
            a = entry["a_chars"]
            if not isinstance(a, list) or len(a) != 3 or \
                    any(not 10 <= int((self._letter(where, c, False) or "c99")[1:]) <= 45 for c in a):
                self.fail(where, "a_chars are three consonant keys")
            b = self._letter(where, entry["b_char"], False)
            if b and not (int(b[1:]) <= 9 or b in ("c46", "c47")):
                self.fail(where, "b_char is a vowel key")
            t = entry["song_line_times"]
            if not isinstance(t, list) or len(t) != 7 or not all(is_number(x) for x in t) or t[0] != 0 \
                    or any(q <= p for p, q in zip(t, t[1:])):
                self.fail(where, "song_line_times are seven ascending numbers from 0")

    # -- stroke files ----------------------------------------------------
    def check_strokes(self):
        folder = os.path.join(self.assets, "data", "cursive")
        wanted = {f"cursive-c{i:02d}.json" for i in range(48)} | {f"drawing-d{i:02d}.json" for i in range(18)}
        for path in sorted(glob.glob(os.path.join(folder, "*.json"))):
            name = os.path.basename(path)
            if name not in wanted:
                self.fail(f"cursive/{name}", "is not the stroke file of a tracing module")
                continue
            data = self.load_json(os.path.join("data", "cursive", name))
            if data is not None:
                self.check_stroke_file(f"cursive/{name}", data)

    def check_stroke_file(self, where, data):
        if not isinstance(data, dict) or list(data) != ["strokes"] or not isinstance(data["strokes"], list) \
                or not data["strokes"]:
            self.fail(where, 'one object with a non-empty list "strokes"')
            return
        for i, stroke in enumerate(data["strokes"]):
            self._check_stroke(f"{where} stroke {i}", stroke)

    def _check_stroke(self, where, stroke):
        if not isinstance(stroke, dict) or sorted(stroke) != ["name", "segments", "smooth"] \
                or not isinstance(stroke["name"], str):
            self.fail(where, "holds name, segments and smooth")
            return
        segs, smooth = stroke["segments"], stroke["smooth"]
        if not isinstance(segs, list) or not segs or not isinstance(smooth, list) or len(smooth) != len(segs) \
                or not all(isinstance(s, bool) for s in smooth):
            self.fail(where, "segments is non-empty and smooth has one boolean per segment")
            return
        if smooth[0] is not False:
            self.fail(where, "the first smooth flag is false")
        k = len(segs[0]) if isinstance(segs[0], list) else 0
        if k not in (1, 2, 4):
            self.fail(where, "a segment has 1, 2 or 4 points")
            return
        if k in (1, 2) and len(segs) != 1:
            self.fail(where, "straight and single-dot strokes have one segment")
        for j, seg in enumerate(segs):
            if not isinstance(seg, list) or len(seg) != k:
                self.fail(where, f"segment {j} does not have {k} points like the first")
                return
            for p in seg:
                if not (isinstance(p, list) and len(p) == 2 and all(isinstance(c, int) and not isinstance(c, bool)
                                                                   for c in p)):
                    self.fail(where, f"segment {j}: a point is [x, y] in whole art pixels")
                    return
                if not (BOARD[0] <= p[0] <= BOARD[2] and BOARD[1] <= p[1] <= BOARD[3]):
                    self.fail(where, f"segment {j}: point {p} lies off the 2048x1536 board")
            if j and seg[0] != segs[j - 1][-1]:
                self.fail(where, f"segment {j} does not start where segment {j - 1} ends")

    def check_size(self):
        # An atlas's ".atf" is a link to its PNG: the bytes are there once.
        total = sum(os.path.getsize(p) for d, _, fs in os.walk(self.assets) for p in (os.path.join(d, f) for f in fs)
                    if not os.path.islink(p))
        if total > MAX_PACK_BYTES:
            self.fail("assets", f"the pack is {total / 2**20:.1f} MB, over {MAX_PACK_BYTES // 2**20} MB")
        self.size = total

    # -- fonts -----------------------------------------------------------
    def load_fonts(self):
        table = self.load_json(os.path.join("fonts", "fonts.json")) or {}
        fonts = table.get("fonts", {})
        for name, file in fonts.items():
            if not os.path.exists(os.path.join(self.assets, "fonts", file)):
                self.fail("fonts.json", f'font file "{file}" of "{name}" is missing')
        codes = set()
        legacy = table.get("langFonts", {}).get("hin")
        if legacy in fonts:
            try:
                from fontTools.ttLib import TTFont
                codes = set(TTFont(os.path.join(self.assets, "fonts", fonts[legacy])).getBestCmap())
            except Exception as e:  # an unreadable font is a finding, not a crash
                self.fail("fonts.json", f"the Hindi font cannot be read: {e}")
        else:
            self.fail("fonts.json", "no font for the Hindi interface")
        return set(fonts), codes

    def run(self):
        self.load_atlases()
        fonts, legacy_codes = self.load_fonts()
        records = self.load_json(os.path.join("data", "textures.json")) or {}
        tags = self.load_json(os.path.join("data", "textureTags.json")) or {}
        self.check_records(records, fonts)
        self.check_documents(tags, records)
        self.check_copy(self.load_json(os.path.join("data", "copy", "copy.json")) or {}, legacy_codes)
        self.check_cloze(self.load_json(os.path.join("data", "cloze", "cloze-data.json")))
        combo = self.load_json(os.path.join("data", "combo", "combo-data.json"))
        self.check_combo(combo)
        ComboCheck(self, records).run(combo)
        self.check_strokes()
        SKELETONS.update(skeleton_expectations())
        skeletons = SkeletonCheck(self, records).run()
        ClozeCheck(self, records).run(self.load_json(os.path.join("data", "cloze", "cloze-data.json")))
        ModuleCheck(self, records).run()
        self.check_size()
        return len(records), len(self.atlases), len(tags), skeletons


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--tracer", help="the packcheck-scenetrace program: trace the modules through the tracing scene")
    args = ap.parse_args(argv)
    checker = Checker(args.assets, args.tracer)
    counts = checker.run()
    for p in checker.problems:
        print(f"packcheck: {p}", file=sys.stderr)
    print(f"packcheck: {counts[0]} records, {counts[1]} atlas files, {counts[2]} art documents, "
          f"{counts[3]} skeletons, "
          f"{checker.size / 2**20:.1f} MB, {len(checker.problems)} problems")
    return 1 if checker.problems else 0


if __name__ == "__main__":
    sys.exit(main())
