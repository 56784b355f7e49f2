"""The data files of the pack (interface texts, word and combination data) and
the fonts, each checked against the rules the app reads them by."""
import hashlib
import json
import os
import shutil

import cairo

import legacyfont
import shaping
from jsonlines import LDict, SourceError, load
from manifest import MATRA, letter_text



def _need(obj, key, kind, path, where):
    line = obj.line if isinstance(obj, LDict) else 0
    if key not in obj or not isinstance(obj[key], kind) or isinstance(obj[key], bool):
        raise SourceError(path, line, f'{where}: missing field "{key}"')
    return obj[key]


def _word_text(keys, letters, path, line):
    return "".join(letter_text(k, letters, path, line) for k in keys)


class DataSets:
    """pack/cloze.json and pack/combo.json -> data/cloze, data/combo."""

    def __init__(self, pack_dir, letters):
        self.letters = letters
        self.cloze_path = os.path.join(pack_dir, "cloze.json")
        self.combo_path = os.path.join(pack_dir, "combo.json")
        self.cloze = load(self.cloze_path)
        self.words = load(os.path.join(pack_dir, "words.json"))["words"]
        self.combo = load(self.combo_path)
        self._check_cloze()
        self._check_combo()

    def _check_cloze(self):
        path = self.cloze_path
        want = [f"z{i:02d}" for i in range(15)]
        if sorted(self.cloze) != want:
            raise SourceError(path, self.cloze.line, "word modules must be z00 to z14")
        for key in want:
            entry = self.cloze[key]
            chars = _need(entry, "chars", list, path, key)
            word = _need(entry, "word", str, path, key)
            if not 2 <= len(chars) <= 6:
                raise SourceError(path, entry.line, f"{key}: a word has 2 to 6 letters")
            bases = [c.rstrip("*") for c in chars]
            for c in chars:
                if c.count("*") > 1 or ("*" in c and not c.endswith("*")):
                    raise SourceError(path, entry.line, f'{key}: "{c}": one "*" after the key')
            if any(bases.count(b) > 2 for b in bases):
                raise SourceError(path, entry.line, f"{key}: a letter occurs at most twice")
            if _word_text(chars, self.letters, path, entry.line) != word:
                raise SourceError(path, entry.line, f'{key}: the letters do not spell "{word}"')
            # The intro shows the letter's animation and picture: they must be of this word.
            letter = _need(entry, "letter", str, path, key)
            if self.words.get(letter, {}).get("word") != word:
                raise SourceError(path, entry.line, f'{key}: "{word}" is not the word of its letter '
                                                    f'{letter} in words.json')
            sentence = _need(entry, "sentence", list, path, key)
            index = _need(entry, "word_index", int, path, key)
            if not (0 <= index < len(sentence) <= 6) or sentence[index] != word:
                raise SourceError(path, entry.line, f"{key}: the sentence holds the word at word_index")

    def _check_combo(self):
        path = self.combo_path
        want = [f"m{i:02d}" for i in range(9)]
        if sorted(self.combo) != want:
            raise SourceError(path, self.combo.line, "combination modules must be m00 to m08")
        for key in want:
            entry = self.combo[key]
            a_chars = _need(entry, "a_chars", list, path, key)
            b_char = _need(entry, "b_char", str, path, key)
            times = _need(entry, "song_line_times", list, path, key)
            lines = _need(entry, "song_lines", list, path, key)
            if len(a_chars) != 3 or any(self.letters.get(c, {}).get("kind") != "consonant" for c in a_chars):
                raise SourceError(path, entry.line, f"{key}: a_chars are three consonant keys")
            if self.letters.get(b_char, {}).get("kind") != "vowel" or b_char not in MATRA:
                raise SourceError(path, entry.line, f"{key}: b_char is a vowel key with a vowel sign")
            if len(times) != 7 or times[0] != 0 or any(b <= a for a, b in zip(times, times[1:])):
                raise SourceError(path, entry.line, f"{key}: song_line_times are 7 ascending numbers from 0")
            joins = _need(entry, "joins", list, path, key)
            want = [letter_text(a, self.letters) + MATRA[b_char] for a in a_chars]
            if joins != want:
                raise SourceError(path, entry.line, f"{key}: joins must be {want}")
            if len(lines) != 6:
                raise SourceError(path, entry.line, f"{key}: a song has six lines")

    def write(self, assets, write_if_changed, dump):
        cloze = {k: {"chars": v["chars"]} for k, v in sorted(self.cloze.items())}
        combo = {k: {"a_chars": v["a_chars"], "b_char": v["b_char"],
                     "song_line_times": v["song_line_times"]} for k, v in sorted(self.combo.items())}
        write_if_changed(os.path.join(assets, "data", "cloze", "cloze-data.json"), dump(cloze))
        write_if_changed(os.path.join(assets, "data", "combo", "combo-data.json"), dump(combo))


FONT_COPIES = {"ArialRegular": "ArialRegular", "SourceSansPro": "SourceSansPro"}


class Texts:
    """pack/copy.json -> data/copy/copy.json with "hin" encoded for the
    legacy font, and the fonts folder."""

    def __init__(self, pack_dir, letters):
        self.path = os.path.join(pack_dir, "copy.json")
        src = load(self.path)
        self.copy = _need(src, "copy", dict, self.path, "copy.json")
        for key, entry in self.copy.items():
            for field in ("eng", "hin_src", "info"):
                _need(entry, field, str, self.path, f'text "{key}"')
            if ("%divisor%" in entry["eng"]) != ("%divisor%" in entry["hin_src"]):
                raise SourceError(self.path, entry.line, f'text "{key}": both languages keep "%divisor%"')
        # Every letter gets a code too, so that art and texts share one mapping.
        texts = [e["hin_src"] for e in self.copy.values()]
        texts += [v["letter"] for v in letters.values()]
        self.mapping = legacyfont.Mapping(texts)

    def write(self, assets, cache_dir, review_dir, write_if_changed, dump):
        out = {}
        for key in sorted(self.copy):
            e = self.copy[key]
            out[key] = {"eng": e["eng"], "hin": self.mapping.encode(e["hin_src"]),
                        "hin_src": e["hin_src"], "info": e["info"]}
        write_if_changed(os.path.join(assets, "data", "copy", "copy.json"), dump({"copy": out}))
        fonts = os.path.join(assets, "fonts")
        self._write_fonts(fonts, cache_dir, review_dir, write_if_changed, dump, out)

    def _write_fonts(self, fonts, cache_dir, review_dir, write_if_changed, dump, out):
        os.makedirs(fonts, exist_ok=True)
        for name, key in FONT_COPIES.items():
            dst = os.path.join(fonts, name + ".ttf")
            if not os.path.exists(dst) or os.path.getsize(dst) != os.path.getsize(shaping.FONT_FILES[key]):
                shutil.copyfile(shaping.FONT_FILES[key], dst)
        legacy = os.path.join(fonts, legacyfont.FAMILY + ".ttf")
        digest = hashlib.sha256(json.dumps(self.mapping.order, ensure_ascii=False).encode()
                                + open(legacyfont.__file__, "rb").read()).hexdigest()
        stamp = os.path.join(cache_dir, "legacy-font.digest")
        if not (os.path.exists(legacy) and os.path.exists(stamp) and open(stamp).read() == digest):
            legacyfont.build_font(self.mapping, legacy)
            self._proof(legacy, out, os.path.join(review_dir, "hin-legacy-font.png"))
            with open(stamp, "w") as f:
                f.write(digest)
        table = {"fonts": {"ArialRegular": "ArialRegular.ttf", "SourceSansPro": "SourceSansPro.ttf",
                           legacyfont.FAMILY: legacyfont.FAMILY + ".ttf"},
                 "langFonts": {"eng": "ArialRegular", "hin": legacyfont.FAMILY},
                 "legacyMap": {s: "U+%04X" % ord(c) for s, c in self.mapping.code.items()}}
        write_if_changed(os.path.join(fonts, "fonts.json"), dump(table))

    @staticmethod
    def _proof(font_path, out, png):
        """Draws every "hin" text with the legacy font next to its Unicode
        source drawn with Noto Sans Devanagari, for a person to compare."""
        legacy, deva = shaping.Font(font_path), shaping.font("deva")
        rows = sorted(out.items())
        surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, 1400, 70 * len(rows) + 20)
        ctx = cairo.Context(surf)
        ctx.set_source_rgb(1, 1, 1)
        ctx.paint()
        for i, (key, e) in enumerate(rows):
            y = 10 + 70 * i
            ctx.set_source_rgb(0.1, 0.1, 0.5)
            # The app puts the divisor in before it shows the text.
            shown = e["hin"].replace("%divisor%", "7")
            shaping.fit_text_path(ctx, legacy, shown, (10, y, 680, 50), size=36, align="L")
            ctx.fill()
            ctx.set_source_rgb(0.5, 0.1, 0.1)
            shaping.fit_text_path(ctx, deva, e["hin_src"].replace("%divisor%", "7"), (710, y, 680, 50),
                                  size=36, align="L")
            ctx.fill()
        os.makedirs(os.path.dirname(png), exist_ok=True)
        surf.write_to_png(png)
