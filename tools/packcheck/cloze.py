"""Checks what the word-completion scene reads of each word module: a word that begins with
the letter that illustrates it, its atlas at both scale variants with the menu word, one letter image per letter key (registered at its top-left
corner, repeated letters as clones), the sentence's words with one practised word, the
elephant and the background patterns; and the voices and effects it plays."""
import json
import os

SCENE_SOUNDS = ["audio/sfx/cloze/cloze-bounce", "audio/sfx/cloze/cloze-click",
                "audio/sfx/cloze/cloze-incorrect"]
PROMPTS = ["cloze-drag-prompt-letters", "cloze-drag-prompt-words"]
LANGS = ["eng", "hin"]
MAX_NUM_WORDS = 6
# The catalogue's pairs: the letter module that illustrates each word module.
LETTER_OF = dict(zip(["z03", "z01", "z02", "z00", "z04", "z05", "z06", "z07", "z08", "z09", "z10",
                      "z11", "z12", "z13", "z14"],
                     ["c01", "c46", "c11", "c15", "c18", "c20", "c29", "c32", "c33", "c34", "c36",
                      "c38", "c41", "c43", "c45"]))


class ClozeCheck:
    def __init__(self, checker, records):
        self.c, self.records = checker, records

    def run(self, data):
        if not isinstance(data, dict):
            return
        # Sounds are another tool's: checked where the assets hold them.
        self.sounds = os.path.isdir(os.path.join(self.c.assets, "audio"))
        if self.sounds:
            self.check_sounds_of_scene()
        elephant = self.elephant_textures()
        for key, entry in sorted(data.items()):
            chars = entry.get("chars") if isinstance(entry, dict) else None
            if isinstance(chars, list):
                self.check_first_letter(key, chars)
                self.check_module(key, chars, elephant)

    def check_first_letter(self, key, chars):
        # The intro says "क्ष से ...": the word must begin with that whole letter. A letter key
        # is one whole letter, conjuncts included (c43 is क्ष), so keys are compared.
        letter = LETTER_OF.get(key)
        if letter and (not chars or chars[0] != letter):
            first = chars[0] if chars else "nothing"
            self.c.fail(f'cloze-data.json "{key}"',
                        f"the word begins with {first}, not with {letter}, the letter that illustrates it")

    def elephant_textures(self):
        path = os.path.join(self.c.assets, "anim", "czphant.json")
        try:
            with open(path, encoding="utf-8") as f:
                skel = json.load(f)
        except (OSError, ValueError):
            self.c.fail("anim/czphant.json", "the word scene's elephant is missing")
            return []
        return sorted({region.get("texture", name) for atts in (skel.get("attachments") or {}).values()
                       for name, region in atts.items()})

    def atlas_has(self, key, name):
        return all(name in self.c.atlases.get((f"cloze-{key}", v), {}) for v in (1.0, 2.0))

    def check_module(self, key, chars, elephant):
        where = f"atlas cloze-{key}"
        needed = [f"cz-menu-{key}"] + elephant + [
            n for n in self.records if n.startswith("common-bg-pattern-")]
        for name in needed:
            if not self.atlas_has(key, name):
                self.c.fail(where, f'has no "{name}" at every scale variant')
        self.check_letters(key, chars)
        self.check_sentence(key)

    def check_letters(self, key, chars):
        where = f"cloze-{key} letters"
        for i in range(len(chars) + 1):
            name = f"cz-char-{key}-{i}"
            rec = self.records.get(name)
            if i == len(chars):
                if rec is not None:
                    self.c.fail(where, f'"{name}" is one letter image more than chars has keys')
                break
            if rec is None:
                self.c.fail(where, f'no letter image "{name}" for "{chars[i]}"')
                continue
            if (rec.get("regPercX"), rec.get("regPercY")) != (0, 0):
                self.c.fail(where, f'"{name}" is not registered at its top-left corner')
            shown = rec.get("clone") or name
            if not self.atlas_has(key, shown):
                self.c.fail(where, f'"{shown}" is not in the atlas at every scale variant')
            first = chars.index(chars[i])
            if first < i and rec.get("clone") != f"cz-char-{key}-{first}":
                self.c.fail(where, f'"{name}" repeats "{chars[i]}" but is no clone of letter {first}')

    def check_sentence(self, key):
        where = f"cloze-{key} sentence"
        words, active = 0, []
        while True:
            base = f"cz-word-{key}-{words}"
            if self.atlas_has(key, base + "-x"):
                active.append(words)
            elif not self.atlas_has(key, base):
                break
            words += 1
        if words == 0:
            self.c.fail(where, f'has no word image "cz-word-{key}-0"')
        if len(active) != 1:
            self.c.fail(where, f"has {len(active)} practised words (\"-x\"), not one")
        items = "audio/lang/all/_cloze-items"
        self.need_sound(where, f"{items}/{key}-sentence")
        for i in range(min(words, MAX_NUM_WORDS)):
            self.need_sound(where, f"{items}/{key}-word-{i}")

    def check_sounds_of_scene(self):
        for path in SCENE_SOUNDS:
            self.need_sound("the word scene", path)
        for lang in LANGS:
            for prompt in PROMPTS:
                self.need_sound("the word scene", f"audio/lang/{lang}/cloze/{prompt}")

    def need_sound(self, where, rel):
        if not self.sounds:
            return
        if not os.path.isfile(os.path.join(self.c.assets, rel + ".mp3")):
            self.c.fail(where, f"sound {rel}.mp3 is missing")
