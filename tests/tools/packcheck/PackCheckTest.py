"""The checker reports each kind of fault in a copy of the generated pack."""
import json
import os
import re
import shutil
import sys
import tempfile
import unittest

import numpy as np

sys.path.insert(0, os.environ["PACKCHECK_DIR"])
import packcheck  # noqa: E402
import scenetrace  # noqa: E402
from modules import ModuleCheck  # noqa: E402

ASSETS = os.environ["ASSETS_DIR"]
TRACER = os.environ["TRACER"]


def link_or_copy(src, dst):
    """Links where it can; a temporary folder on another filesystem than the build (a tmpfs
    /tmp) cannot hold a link to the pack, so there the file is copied."""
    try:
        os.link(src, dst)
    except OSError:
        shutil.copy2(src, dst)


def replace_file(path, text):
    """Writes a new file in the place of the old: the copy's files may be links to the pack's."""
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def edit_json(root, rel, change):
    path = os.path.join(root, rel)
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    change(data)
    replace_file(path, json.dumps(data, ensure_ascii=False))


def edit_text(root, rel, pattern, repl):
    path = os.path.join(root, rel)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    new = re.sub(pattern, repl, text, count=1)
    assert new != text, pattern
    replace_file(path, new)


def stroke_file(root, name, strokes):
    folder = os.path.join(root, "data", "cursive")
    os.makedirs(folder, exist_ok=True)
    replace_file(os.path.join(folder, name), json.dumps({"strokes": strokes}))


def edit_skeleton(root, name, change):
    edit_json(root, f"anim/{name}.json", change)


def bone(data, name):
    return next(b for b in data["bones"] if b["name"] == name)


def drop_slot(data, name):
    data["slots"] = [s for s in data["slots"] if s["name"] != name]
    del data["attachments"][name]


GOOD_STROKE = {"name": "Path1", "segments": [[[100, 100], [200, 50], [300, 50], [400, 100]],
                                             [[400, 100], [450, 200], [450, 300], [400, 400]]],
               "smooth": [False, True]}

FAULTS = [
    ("a combination module without its last lyric line",
     lambda r: edit_text(r, "textureatlases/combo-m03~1x.xml", r'<SubTexture name="cb-song-m03-5"[^>]*/>', ""),
     "5 lyric lines for 7 song times"),
    ("sub-texture missing at one UI variant",
     lambda r: edit_text(r, "textureatlases/global-ui~1.5x.xml", r'\s*<SubTexture name="common-home-btn-ui"[^>]*/>', ""),
     'global-ui~1.5x does not hold "common-home-btn-ui"'),
    ("record size disagrees with the atlas",
     lambda r: edit_json(r, "data/textures.json", lambda d: d["badge-4-1"].update(width=111)),
     "the record asks 222x220"),
    ("record fields out of order",
     lambda r: edit_json(r, "data/textures.json", lambda d: d.update(white={"y": 8, **d["white"]})),
     '"white": fields are not those of a layout record'),
    ("document lists a name without a record",
     lambda r: edit_json(r, "data/textureTags.json", lambda d: d["badges.psd"].append("badge-99-1")),
     '"badge-99-1" has no record'),
    ("word with a mark on a consonant",
     lambda r: edit_json(r, "data/cloze/cloze-data.json", lambda d: d["z03"].update(chars=["c01", "c34*"])),
     'only vowel keys carry "*"'),
    ("combination with a vowel among the consonants",
     lambda r: edit_json(r, "data/combo/combo-data.json", lambda d: d["m00"].update(a_chars=["c10", "c02", "c29"])),
     "a_chars are three consonant keys"),
    ("song times not ascending",
     lambda r: edit_json(r, "data/combo/combo-data.json",
                         lambda d: d["m01"].update(song_line_times=[0, 2, 2, 4, 5, 6, 7])),
     "song_line_times are seven ascending"),
    ("Unicode Hindi in the legacy column",
     lambda r: edit_json(r, "data/copy/copy.json", lambda d: d["copy"]["cancel"].update(hin="रद्द")),
     "holds Unicode Devanagari"),
    ("stroke segments that do not join",
     lambda r: stroke_file(r, "cursive-c00.json", [dict(GOOD_STROKE, segments=[GOOD_STROKE["segments"][0],
                                                                                [[401, 100], [1, 1], [2, 2], [3, 3]]])]),
     "segment 1 does not start where segment 0 ends"),
    ("stroke mixing point counts",
     lambda r: stroke_file(r, "drawing-d03.json", [dict(GOOD_STROKE, segments=[[[1, 1], [5, 5]], [[5, 5]]])]),
     "straight and single-dot strokes have one segment"),
    ("stroke point in fractions",
     lambda r: stroke_file(r, "cursive-c10.json", [{"name": "0", "segments": [[[1.5, 2]]], "smooth": [False]}]),
     "whole art pixels"),
    ("skeleton region of another size than its layer",
     lambda r: edit_skeleton(r, "hero", lambda d: d["attachments"]["hero-head"]["hero-head"].update(width=250)),
     'region "hero-head" is 250x'),
    ("skeleton region from another atlas",
     lambda r: edit_skeleton(r, "hero", lambda d: d["attachments"]["hero-head"]["hero-head"].update(texture="splash-sun")),
     'region "splash-sun" is not in the atlas anim~1x'),
    ("placing slot moved off its layer",
     lambda r: edit_skeleton(r, "splashphant", lambda d: bone(d, "eye").update(x=bone(d, "eye")["x"] + 40)),
     'slot "anim-splashphant-eye": region "anim-splashphant-eye" lies (+40.0, +0.0) art pixels off'),
    ("no slot for the texture the scene lines the mascot up by",
     lambda r: edit_skeleton(r, "splashphant", lambda d: drop_slot(d, "anim-splashphant-body")),
     'has no slot "anim-splashphant-body"'),
    ("title letter placed off its layer",
     lambda r: edit_skeleton(r, "title", lambda d: bone(d, "splash-titlechar-2").update(y=0)),
     'slot "splash-titlechar-2": region "splash-titlechar-2" lies'),
    ("animation the splash plays is missing",
     lambda r: edit_skeleton(r, "splashphant", lambda d: d["animations"].pop("add")),
     'has no animation "add"'),
    ("title letter seen before its turn",
     lambda r: edit_skeleton(r, "title", lambda d: d["animations"]["in"]["bones"]["splash-titlechar-3"].pop("scale")),
     'slot "splash-titlechar-3": shows at the start of "in"'),
    ("subtitle cluster opaque before its turn",
     lambda r: edit_skeleton(r, "subtitle", lambda d: d["animations"]["in"]["slots"].pop("splash-subchar-1")),
     'slot "splash-subchar-1": shows at the start of "in"'),
    ("word with one letter key more than letter images",
     lambda r: edit_json(r, "data/cloze/cloze-data.json", lambda d: d["z03"].update(chars=["c01", "c34", "c10"])),
     'no letter image "cz-char-z03-2"'),
    ("word that does not begin with the letter that illustrates it",
     lambda r: edit_json(r, "data/cloze/cloze-data.json",
                         lambda d: d["z07"].update(chars=["c33", "c10", "c36", "c03*"])),
     'cloze-data.json "z07": the word begins with c33, not with c32'),
    ("repeated letter that is no clone",
     lambda r: edit_json(r, "data/textures.json", lambda d: d["cz-char-z05-3"].update(clone="")),
     "is no clone of letter 0"),
    ("sentence with two practised words",
     lambda r: [edit_text(r, f"textureatlases/cloze-z03~{v}x.xml", r'name="cz-word-z03-1"',
                          'name="cz-word-z03-1-x"') for v in (1, 2)],
     'has 2 practised words'),
    ("elephant missing from a word atlas",
     lambda r: edit_text(r, "textureatlases/cloze-z07~1x.xml", r'\s*<SubTexture name="anim-czphant-ear"[^>]*/>', ""),
     'has no "anim-czphant-ear"'),
    ("elephant that stomps too seldom",
     lambda r: edit_skeleton(r, "czphant", lambda d: d["animations"]["main"]["events"].pop()),
     'not every 0.5 s'),
    ("guide moved off its strokes",
     lambda r: edit_json(r, "data/textures.json", lambda d: d["cv-guide-c10"].update(x=d["cv-guide-c10"]["x"] + 60)),
     'of stroke 0 lies off the ink of "cv-guide-c10"'),
    ("one dot off the ink among many strokes on it",
     lambda r: edit_json(r, "data/cursive/cursive-c20.json",
                         lambda d: d["strokes"].append({"name": "x", "segments": [[[40, 40]]], "smooth": [False]})),
     'of stroke 2 lies off the ink of "cv-guide-c20"'),
    ("a stem of a letter missing from its strokes",
     lambda r: edit_json(r, "data/cursive/cursive-c12.json", lambda d: d["strokes"].pop(1)),
     'cursive-c12: an exact trace leaves'),
    ("letter picture not at the brush's proportion",
     lambda r: edit_json(r, "data/textures.json", lambda d: d["cv-char-c30"].update(width=d["cv-char-c30"]["width"] * 1.2)),
     "cursive-c30: the letter picture is 0.333 of the guide's width"),
    ("menu letter of another size than the module's",
     lambda r: edit_json(r, "data/textures.json", lambda d: d["cv-txt-c11"].update(height=90)),
     '"cv-txt-c11" is'),
    ("module atlas missing",
     lambda r: os.remove(os.path.join(r, "textureatlases", "drawing-d04~2x.xml")),
     "drawing-d04: the module atlas is missing"),
    ("menu page without a module's word",
     lambda r: edit_text(r, "textureatlases/cloze-menu-2~2x.xml", r'\s*<SubTexture name="cz-txt-z07"[^>]*/>', ""),
     'cloze-menu-2: does not hold "cz-txt-z07"'),
    ("animation event naming a missing sound",
     lambda r: os.remove(os.path.join(r, "audio", "sfx", "_anim-c20", "c20-hop.mp3")),
     'plays "c20-hop", but audio/sfx/_anim-c20/c20-hop.mp3 is missing'),
    ("word voice missing",
     lambda r: os.remove(os.path.join(r, "audio", "lang", "all", "_cursive-words", "c41-word.mp3")),
     '"audio/lang/all/_cursive-words/c41-word.mp3" is missing'),
]


class PackCheckTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="packcheck-test-")
        self.assets = os.path.join(self.root, "assets")
        shutil.copytree(ASSETS, self.assets, symlinks=True, copy_function=link_or_copy)

    def tearDown(self):
        shutil.rmtree(self.root)

    def problems(self, trace_keys=("c12",)):
        """One module is traced through the tracing scene: the others take it a minute."""
        checker = packcheck.Checker(self.assets, TRACER, trace_keys)
        checker.run()
        return checker.problems

    def test_generated_pack_and_good_strokes_pass(self):
        self.assertEqual(self.problems(trace_keys=None), [])
        checker = packcheck.Checker(self.assets)
        checker.check_stroke_file("good", {"strokes": [GOOD_STROKE, {"name": "0", "segments": [[[9, 9]]],
                                                                     "smooth": [False]}]})
        self.assertEqual(checker.problems, [])

    def test_each_fault_is_reported(self):
        for label, damage, words in FAULTS:
            with self.subTest(label):
                self.tearDown()
                self.setUp()
                damage(self.assets)
                found = self.problems()
                self.assertTrue(any(words in p for p in found), f"{words!r} not in {found}")


class TraceJudgementTest(unittest.TestCase):
    """What the checker makes of a trace through the tracing scene, on a small raster."""

    @staticmethod
    def raster(item, bare_boxes):
        item.ink = np.ones((100, 100), bool)
        item.painted = np.ones((100, 100), bool)
        for y0, x0, y1, x1 in bare_boxes:
            item.painted[y0:y1, x0:x1] = False
        return item

    def judge(self, bare_boxes, taps=(), swipes=()):
        """`swipes`: per swipe across closed stroke 2, whether it checked the stroke off and the
        bare boxes it left."""
        checker = packcheck.Checker(ASSETS)
        trace = self.raster(scenetrace.Trace({"module": "cursive-c00", "tapped": list(taps),
                                              "tapCompleted": list(taps)}), bare_boxes)
        for i, (completed, boxes) in enumerate(swipes):
            swipe = scenetrace.Swipe({"stroke": 2, "swipe": f"Swipe{i}", "completed": completed})
            trace.swipes.append(self.raster(swipe, boxes) if completed else swipe)
        ModuleCheck(checker, {}).judge_trace("cursive-c00", "cv-guide-c00", trace)
        return checker.problems

    def test_the_largest_connected_bare_patch_may_reach_150_px(self):
        self.assertEqual(self.judge([(0, 0, 10, 15)]), [])
        # Apart, two patches of 100 pass; touching at a corner they are one of 200.
        self.assertEqual(self.judge([(0, 0, 10, 10), (20, 20, 30, 30)]), [])
        self.assertEqual(self.judge([(0, 0, 10, 10), (10, 10, 20, 20)]),
                         ['cursive-c00: an exact trace leaves a bare patch of 200 px of "cv-guide-c00" (at most 150)'])
        self.assertEqual(len(self.judge([(0, 0, 11, 14)])), 1)  # 154 px

    def test_a_bare_share_over_4_percent_and_a_tapped_loop_fail(self):
        found = self.judge([(0, x, 100, x + 1) for x in range(0, 10, 2)], taps=[2])
        self.assertIn("cursive-c00: two taps at the start of closed stroke 2 check it off", found)
        self.assertIn('cursive-c00: an exact trace leaves 5.0% of the ink of "cv-guide-c00" bare', found)

    def test_a_swipe_across_a_loop_may_leave_it_open_or_check_it_off_painted(self):
        self.assertEqual(self.judge([], swipes=[(False, []), (True, [(0, 0, 10, 15)])]), [])
        self.assertEqual(self.judge([], swipes=[(True, [(0, 0, 20, 20)]), (False, [])]),
                         ['cursive-c00: a swipe Swipe0 across closed stroke 2 checks it off and leaves a bare '
                          'patch of 400 px of "cv-guide-c00" (at most 150)'])


if __name__ == "__main__":
    unittest.main()
