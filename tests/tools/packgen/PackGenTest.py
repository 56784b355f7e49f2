"""The generator stops on bad manifests with file:line, and re-renders only
what changed."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

PACKGEN = os.path.join(os.environ["PACKGEN_DIR"], "packgen.py")
PACK = os.environ["PACK_DIR"]


class PackCopy:
    """A scratch copy of pack/ with an output folder beside it."""

    def __init__(self, manifests=None):
        self.root = tempfile.mkdtemp(prefix="packgen-test-")
        self.pack = os.path.join(self.root, "pack")
        shutil.copytree(PACK, self.pack)
        if manifests is not None:
            # A small pack keeps the full runs quick however large the real one grows.
            for name in os.listdir(os.path.join(self.pack, "art")):
                if name not in manifests:
                    os.remove(self.art(name))
            shutil.rmtree(os.path.join(self.pack, "anim"), ignore_errors=True)

    def art(self, name):
        return os.path.join(self.pack, "art", name)

    def insert_layer(self, manifest, layer_text):
        """Puts a layer first in a manifest; returns its line number."""
        path = self.art(manifest)
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        at = next(i for i, l in enumerate(lines) if '"layers": [' in l) + 1
        lines.insert(at, "  " + layer_text + ",")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        return at + 1

    def run(self):
        out = os.path.join(self.root, "out")
        return subprocess.run(
            [sys.executable, PACKGEN, "--pack", self.pack, "--out", os.path.join(out, "assets"),
             "--cache", os.path.join(out, "cache"), "--review", os.path.join(out, "review"),
             "--jobs", "2"], capture_output=True, text=True)

    def close(self):
        shutil.rmtree(self.root)


class BadManifestTest(unittest.TestCase):
    def setUp(self):
        self.pack = PackCopy()

    def tearDown(self):
        self.pack.close()

    def expect_stop(self, manifest, line, words):
        res = self.pack.run()
        self.assertEqual(res.returncode, 1, res.stdout + res.stderr)
        self.assertIn(f"{self.pack.art(manifest)}:{line}:", res.stderr)
        self.assertIn(words, res.stderr)

    def test_bad_layers_name_file_and_line(self):
        cases = [
            ('{"name": "common-x", "kind": "image", "x": 1, "y": 1, "h": 4, '
             '"draw": [{"rect": [0, 0, 4, 4], "fill": "#FFFFFF"}]}', 'missing field "w"'),
            ('{"name": "common-t", "kind": "text", "x": 1, "y": 1, "w": 9, "h": 4, "txt": "Hi", '
             '"txtprops": "30,#FFFFFF,Comic,CC"}', 'unknown font "Comic"'),
            ('{"name": "common-l", "kind": "image", "x": 1, "y": 1, "w": 9, "h": 4, '
             '"draw": [{"text": "A", "box": [0, 0, 9, 4], "font": "Serif"}]}', 'unknown font "Serif"'),
            ('{"name": "badge-3-1", "kind": "image", "x": 1, "y": 1, "w": 9, "h": 4, '
             '"draw": [{"rect": [0, 0, 4, 4], "fill": "#FFFFFF"}]}', 'duplicate texture name "badge-3-1"'),
            ('{"name": "common-nowhere", "kind": "ref"}', 'layer "common-nowhere" has no record'),
            ('{"name": "common-go", "kind": "button", "x": 1, "y": 1, "w": 9, "h": 4, '
             '"draw": [{"rect": [0, 0, 4, 4], "fill": "#FFFFFF"}]}', "does not match the name"),
            ('{"name": "common-z", "kind": "image", "x": 1, "y": 1, "w": 9, "h": 4, '
             '"draw": [{"letter": "c99", "box": [0, 0, 9, 4]}]}', 'unknown letter key "c99"'),
            ('{"name": "common-s", "kind": "image", "x": 1, "y": 1, "w": 9, "h": 4, "ds": "#000000,1.5,45,4,0", '
             '"draw": [{"rect": [0, 0, 4, 4], "fill": "#FFFFFF"}]}', '"ds" is colour,opacity'),
            ('{"name": "common-p", "kind": "image", "x": 1, "y": 1, "w": 9, "h": 4, '
             '"draw": [{"picture": "unicorn-cake", "box": [0, 0, 9, 4]}]}', 'unknown picture "unicorn-cake"'),
            ('{"name": "common-q", "kind": "image", "x": 1, "y": 1, "w": 9, "h": 4, '
             '"draw": [{"picture": "apple"}]}', 'missing field "box" of a picture'),
            ('{"name": "common-r", "kind": "image", "x": 1, "y": 1, "w": 9, "h": 4, '
             '"draw": [{"picture": "apple", "box": [0, 0, 9, 4], "look": "sepia"}]}', "picture look is one of"),
        ]
        for layer, words in cases:
            with self.subTest(words=words):
                self.tearDown()
                self.setUp()
                line = self.pack.insert_layer("common.json", layer)
                self.expect_stop("common.json", line, words)

    def test_malformed_json_names_its_line(self):
        line = self.pack.insert_layer("badges.json", '{"name": "badge-x" "kind": "image"}')
        self.expect_stop("badges.json", line, "malformed JSON")


class BadRigTest(unittest.TestCase):
    """A rig that does not fit its art document stops the generator at its line."""

    def test_bad_rigs_name_file_and_line(self):
        cases = [
            ("hero.json", '"slots": [', '{"name": "hero-nose", "bone": "head", "layer": "hero-nose"},',
             'layer "hero-nose" is not a layer of anim.psd'),
            ("hero.json", '"slots": [', '{"name": "sun", "bone": "head", "layer": "splash-sun"},',
             'layer "splash-sun" is not a layer of anim.psd'),
            ("hero.json", '"bones": [', '{"name": "hat", "parent": "crown"},',
             'bone "hat": parent "crown" is not a bone listed before it'),
            ("splashphant.json", '"slots": [', '{"name": "x", "bone": "root", "layer": "splash-sun", "z": 1},',
             'a slot: unknown field "z"'),
            ("title.json", '"each": [', '{"layers": "^splash-nothing-[0-9]+$"},',
             'matches no layer of splash.psd'),
        ]
        for rig, after, text, words in cases:
            with self.subTest(words=words):
                pack = PackCopy()
                try:
                    path = os.path.join(pack.pack, "anim", rig)
                    with open(path, encoding="utf-8") as f:
                        lines = f.read().split("\n")
                    at = next(i for i, l in enumerate(lines) if after in l) + 1
                    lines.insert(at, "  " + text)
                    with open(path, "w", encoding="utf-8") as f:
                        f.write("\n".join(lines))
                    res = pack.run()
                    self.assertEqual(res.returncode, 1, res.stdout + res.stderr)
                    self.assertIn(f"{path}:{at + 1}:", res.stderr)
                    self.assertIn(words, res.stderr)
                finally:
                    pack.close()

    def test_animation_naming_an_unknown_bone_stops(self):
        pack = PackCopy()
        try:
            path = os.path.join(pack.pack, "anim", "hero.json")
            with open(path, encoding="utf-8") as f:
                text = f.read()
            with open(path, "w", encoding="utf-8") as f:
                f.write(text.replace('"arm-left": {"rotate"', '"arm-lfet": {"rotate"', 1))
            res = pack.run()
            self.assertEqual(res.returncode, 1, res.stdout + res.stderr)
            self.assertIn('animation "idle": unknown bone "arm-lfet"', res.stderr)
        finally:
            pack.close()


class IncrementalTest(unittest.TestCase):
    def test_only_the_changed_atlas_is_rendered_again(self):
        pack = PackCopy(["stub.json", "common.json"])
        try:
            first = pack.run()
            self.assertEqual(first.returncode, 0, first.stderr)
            again = pack.run()
            self.assertIn(" 0 atlas files rendered", again.stdout)
            path = pack.art("stub.json")
            with open(path, encoding="utf-8") as f:
                m = json.load(f)
            m["layers"][0]["w"] = 20
            with open(path, "w", encoding="utf-8") as f:
                json.dump(m, f)
            changed = pack.run()
            # stub~1x and stub~2x only; the empty companion keeps its digest.
            self.assertIn(" 2 atlas files rendered", changed.stdout)
            with open(os.path.join(pack.root, "out", "assets", "textureatlases", "stub~2x.xml")) as f:
                xml = f.read()
            self.assertIn('name="white" x="2" y="2" width="40" height="32"', xml)
        finally:
            pack.close()


class WordPictureTest(unittest.TestCase):
    """A named picture fills its box with the object's own colours, or with greys
    that take the scene's tint; a table entry that no art serves stops the run."""

    @classmethod
    def setUpClass(cls):
        sys.path.insert(0, os.environ["PACKGEN_DIR"])
        import cairo  # noqa: F401
        import numpy  # noqa: F401
        import pictures
        cls.pictures = pictures
        cls.table = pictures.load_table(PACK)

    def render(self, name, look, size):
        import cairo
        import numpy
        surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
        ctx = cairo.Context(surf)
        ctx.scale(size / 100, size / 100)
        self.pictures.draw(ctx, {"picture": name, "box": [0, 0, 100, 100], "look": look},
                           self.table[name], None)
        surf.flush()
        return numpy.ndarray((size, surf.get_stride() // 4, 4), numpy.uint8, surf.get_data())[:, :size]

    def test_colour_and_light_looks_at_each_variant_size(self):
        import numpy
        for size in (100, 200, 400):
            with self.subTest(size=size):
                px = self.render("apple", "colour", size).astype(int)
                ink = px[..., 3] > 200
                self.assertGreater(ink.mean(), 0.45)  # the apple fills its box
                red, blue = px[..., 2][ink].mean(), px[..., 0][ink].mean()
                self.assertGreater(red, blue + 80)  # and is red
                # The outline stays sharp after the upscale: about two pixels wide.
                half = ((px[..., 3] > 20) & (px[..., 3] < 235)).sum()
                rim = (ink & ~numpy.roll(ink, 1, axis=1)).sum() + (ink & ~numpy.roll(ink, -1, axis=1)).sum()
                self.assertLess(half / rim, 2.5)
                light = self.render("apple", "light", size).astype(int)
                lit = light[..., 3] > 200
                self.assertTrue((light[..., 0] == light[..., 2]).all())
                self.assertGreater(light[..., 0][lit].mean(), 140)

    def test_unknown_emoji_in_the_table_names_its_line(self):
        pack = PackCopy(["stub.json"])
        try:
            path = os.path.join(pack.pack, "pictures.json")
            with open(path, encoding="utf-8") as f:
                lines = f.read().split("\n")
            at = next(i for i, l in enumerate(lines) if '"pictures": {' in l) + 1
            lines.insert(at, '  "nothing": {"emoji": "10FFFD"},')
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(lines))
            res = pack.run()
            self.assertEqual(res.returncode, 1, res.stdout + res.stderr)
            self.assertIn(f"{path}:{at + 1}:", res.stderr)
            self.assertIn('no emoji "10FFFD"', res.stderr)
        finally:
            pack.close()


class GeneratedFilesTest(unittest.TestCase):
    """The word and combination generators' check mode names exactly the pack files that a
    fresh run would change, and nothing once the run is made."""

    def setUp(self):
        self.pack = PackCopy()

    def tearDown(self):
        self.pack.close()

    def tool(self, name, *extra):
        return subprocess.run([sys.executable, os.path.join(os.environ["PACKGEN_DIR"], name),
                               "--pack", self.pack.pack, *extra], capture_output=True, text=True)

    def edit(self, name, old, new):
        path = os.path.join(self.pack.pack, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(old, text)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))

    def stale(self, res):
        self.assertEqual(res.returncode, 1, res.stdout + res.stderr)
        return sorted(os.path.relpath(l.split(": stale")[0], self.pack.pack)
                      for l in res.stderr.splitlines() if ": stale" in l)

    def test_the_shipped_pack_is_current(self):
        for tool in ("clozepack.py", "combopack.py"):
            with self.subTest(tool=tool):
                res = self.tool(tool, "--check")
                self.assertEqual(res.returncode, 0, res.stderr)

    def test_a_changed_source_names_its_files_until_the_run(self):
        cases = [
            ("clozepack.py", "cloze.json", '"आम", "पीला", "है"', '"आम", "मीठा", "है"',
             ["art/cloze-z03.json", "sounds/cloze.json"]),
            ("combopack.py", "combo.json", '"गाओ का मा ना"', '"गाओ मा ना का"',
             ["art/combo-m00.json", "sounds/combo.json"]),
        ]
        for tool, source, old, new, files in cases:
            with self.subTest(tool=tool):
                self.edit(source, old, new)
                self.assertEqual(self.stale(self.tool(tool, "--check")), files)
                self.assertEqual(self.tool(tool).returncode, 0)
                self.assertEqual(self.tool(tool, "--check").returncode, 0)

    def test_missing_and_leftover_module_files_are_named(self):
        art = os.path.join(self.pack.pack, "art")
        os.remove(os.path.join(art, "cloze-z07.json"))
        shutil.copy(os.path.join(art, "cloze-z00.json"), os.path.join(art, "cloze-z15.json"))
        res = self.tool("clozepack.py", "--check")
        self.assertEqual(self.stale(res), ["art/cloze-z07.json", "art/cloze-z15.json"])
        self.assertIn("cloze-z07.json: stale (missing)", res.stderr)
        self.assertIn("cloze-z15.json: stale (no longer generated)", res.stderr)
        self.tool("clozepack.py")
        self.assertTrue(os.path.exists(os.path.join(art, "cloze-z07.json")))
        self.assertFalse(os.path.exists(os.path.join(art, "cloze-z15.json")))


class WordExerciseDataTest(unittest.TestCase):
    def test_an_exercise_whose_word_is_not_its_letters_names_its_line(self):
        pack = PackCopy(["stub.json"])
        try:
            path = os.path.join(pack.pack, "cloze.json")
            with open(path, encoding="utf-8") as f:
                lines = f.read().split("\n")
            at = next(i for i, l in enumerate(lines) if '"z07"' in l)
            lines[at] = lines[at].replace('"letter": "c32"', '"letter": "c33"')
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(lines))
            res = pack.run()
            self.assertEqual(res.returncode, 1, res.stdout + res.stderr)
            self.assertIn(f"{path}:{at + 1}:", res.stderr)
            self.assertIn("is not the word of its letter c33", res.stderr)
        finally:
            pack.close()


class WordBeginsWithItsLetterTest(unittest.TestCase):
    """"क्ष से पक्षी" would teach that पक्षी begins with क्ष: a letter's word must begin with the
    whole letter, a conjunct included."""

    def setUp(self):
        sys.path.insert(0, os.environ["PACKGEN_DIR"])
        import manifest
        import tracing
        self.manifest, self.tracing = manifest, tracing
        with open(os.path.join(PACK, "letters.json"), encoding="utf-8") as f:
            self.letters = json.load(f)["letters"]

    def test_the_first_letter_is_whole(self):
        cases = {"क्षत्रिय": "क्ष", "त्रिशूल": "त्र", "ज्ञानी": "ज्ञ", "पक्षी": "प", "अंगूर": "अं",
                 "अनानास": "अ", "ऊँट": "ऊ", "राजा": "र", "ड़": "ड़", "जहाज़": "ज"}
        for word, letter in cases.items():
            with self.subTest(word=word):
                self.assertEqual(self.manifest.first_letter(word, self.letters), letter)

    def test_a_word_that_does_not_begin_with_its_letter_names_its_line(self):
        cases = [("c43", "क्षत्रिय", "पक्षी", "begins with प, not with its letter क्ष"),
                 ("c10", "केला", "क्षत्रिय", "begins with क्ष, not with its letter क"),
                 ("c25", "तितली", "त्रिशूल", "begins with त्र, not with its letter त"),
                 ("c00", "अनानास", "अंगूर", "begins with अं, not with its letter अ")]
        pack = PackCopy([])
        try:
            placement = os.path.join(pack.root, "placement.json")
            with open(placement, "w", encoding="utf-8") as f:
                json.dump({"letters": {k: {} for k in self.letters}}, f)
            path = os.path.join(pack.pack, "words.json")
            with open(path, encoding="utf-8") as f:
                original = f.read()
            self.tracing.Sources(pack.pack, placement, pack.root)  # the shipped words pass
            for key, old, new, words in cases:
                with self.subTest(key=key, word=new):
                    lines = original.split("\n")
                    at = next(i for i, l in enumerate(lines) if f'"{key}"' in l)
                    lines[at] = lines[at].replace(old, new)
                    with open(path, "w", encoding="utf-8") as f:
                        f.write("\n".join(lines))
                    with self.assertRaises(self.tracing.SourceError) as err:
                        self.tracing.Sources(pack.pack, placement, pack.root)
                    self.assertIn(f"{path}:{at + 1}:", str(err.exception))
                    self.assertIn(words, str(err.exception))
        finally:
            pack.close()


if __name__ == "__main__":
    unittest.main()
