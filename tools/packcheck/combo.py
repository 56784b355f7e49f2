"""The combination modules' part of the pack: each module atlas holds what the scene builds
(the vowel, a consonant and a joined letter per consonant of the data, the signs, the sling,
background patterns, one lyric image per line of the song, the audio button in the UI
companion, the arrows' regions), and the sounds it plays are there."""
import os
import re

SHARED = ["cb-plus", "cb-eq", "cb-rope", "cb-anchor"]
UI = ["cb-audio-btn-ui", "cb-audio-disabled-ui"] + [f"cb-audio-line-{i}-ui" for i in range(3)]
SCENE_SOUNDS = {"sfx": ["combo-stretch", "combo-release", "combo-wall-hit"],
                "lang": ["combo-prompt", "combo-and", "combo-makes", "combo-next"]}
LANGS = ("eng", "hin")


class ComboCheck:
    def __init__(self, checker, records):
        self.c = checker
        self.records = records

    def _atlas(self, name):
        return self.c.atlases.get((name, 1.0), {})

    def _sound(self, where, *parts):
        if not os.path.isdir(os.path.join(self.c.assets, "audio")):
            return  # a pack checked without its sounds
        path = os.path.join(self.c.assets, "audio", *parts) + ".mp3"
        if not os.path.exists(path):
            self.c.fail(where, f"sound {os.path.relpath(path, self.c.assets)} is missing")

    def check_module(self, key, entry):
        where = f"combo-{key}"
        subs, ui = self._atlas(where), self._atlas(where + "-ui")
        pairs = sorted(n for n in subs if re.match(rf"^cb-part-{key}-\d+$", n))
        joins = sorted(n for n in subs if re.match(rf"^cb-join-{key}-\d+$", n))
        lines = sorted(n for n in subs if re.match(r"^cb-song-m[0-9]*-", n, re.I))
        want = [f"cb-char-{key}"] + SHARED + [f"cb-part-{key}-{i}" for i in range(3)] \
            + [f"cb-join-{key}-{i}" for i in range(3)]
        for name in want:
            if name not in subs:
                self.c.fail(where, f'does not hold "{name}"')
        for name in UI:
            if name not in ui:
                self.c.fail(where + "-ui", f'does not hold "{name}"')
        if len(pairs) != len(entry["a_chars"]) or len(joins) != len(pairs):
            self.c.fail(where, f"{len(pairs)} consonants and {len(joins)} joined letters for "
                               f"{len(entry['a_chars'])} consonants of the data")
        if len(lines) != len(entry["song_line_times"]) - 1:
            self.c.fail(where, f"{len(lines)} lyric lines for {len(entry['song_line_times'])} "
                               "song times")
        if not any(n.startswith("common-bg-pattern-") for n in subs):
            self.c.fail(where, "holds no background pattern")
        char_y = {self.records.get(n, {}).get("y") for n in [f"cb-char-{key}"] + pairs + joins}
        if len(char_y) != 1:
            self.c.fail(where, "the letters' records do not share one y")
        all_lang = ("lang", "all")
        self._sound(where, *all_lang, "_combo-songs", f"{key}-song")
        for i in range(3):
            self._sound(where, *all_lang, "_combo-chars", f"{key}-c-{i}")

    def run(self, data):
        if not isinstance(data, dict):
            return
        for key, entry in sorted(data.items()):
            if isinstance(entry, dict) and {"a_chars", "song_line_times"} <= set(entry):
                self.check_module(key, entry)
        for name in SCENE_SOUNDS["sfx"]:
            self._sound("combo", "sfx", "combo", name)
        for lang in LANGS:
            for name in SCENE_SOUNDS["lang"]:
                self._sound("combo", "lang", lang, "combo", name)
        if not os.path.exists(os.path.join(self.c.assets, "anim", "arrows.json")):
            self.c.fail("combo", "anim/arrows.json is missing")
