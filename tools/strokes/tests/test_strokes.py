"""The guide-dot rule the checker relies on, and the faults the checker must catch."""
import unittest

import numpy as np

import check_strokes
from strokegen import components, ends, knots, letters, strokefile
from strokegen.decompose import Path


def line(length_pts):
    """A straight stroke along x, lengths in art points (the file holds art pixels)."""
    return {"name": "Path 0", "segments": [[[0, 0], [2 * length_pts, 0]]], "smooth": [False]}


class GuideDotsTest(unittest.TestCase):
    def test_straight_strokes_place_the_scene_s_dots(self):
        # Length in art points -> dot x positions, start dot radius 20.
        cases = {30: [0], 40: [0, 40], 100: [0, 44.7, 100], 175: [0, 44.9, 94.1, 134.5, 175]}
        for length, want in cases.items():
            with self.subTest(length=length):
                got = [round(float(p[0]), 1) for p in strokefile.guide_dots(line(length), 20)]
                self.assertEqual(got, want)

    def test_a_corner_gets_a_dot_only_when_not_smooth(self):
        segs = [[[0, 0], [67, 0], [133, 0], [200, 0]], [[200, 0], [200, 67], [200, 133], [200, 200]]]
        for smooth, on_corner in ((False, True), (True, False)):
            with self.subTest(smooth=smooth):
                dots = strokefile.guide_dots({"segments": segs, "smooth": [False, smooth]}, 20)
                self.assertEqual(any(abs(p[0] - 100) < 1e-6 and abs(p[1]) < 1e-6 for p in dots),
                                 on_corner)

    def test_a_single_dot_stroke_has_one_dot(self):
        dots = strokefile.guide_dots({"segments": [[[10, 20]]], "smooth": [False]}, 20)
        self.assertEqual([list(p) for p in dots], [[5, 10]])


class CheckerTest(unittest.TestCase):
    def test_malformed_files_are_reported(self):
        good = {"name": "Path 0", "segments": [[[0, 0], [1, 1], [2, 2], [3, 3]]], "smooth": [False]}
        cases = {
            "extra key": {"strokes": [good], "more": 1},
            "no strokes": {"strokes": []},
            "mixed point counts": {"strokes": [dict(good, segments=[good["segments"][0], [[3, 3], [4, 4]]],
                                                    smooth=[False, True])]},
            "unjoined segments": {"strokes": [dict(good, segments=[good["segments"][0],
                                                                   [[9, 9], [4, 4], [5, 5], [6, 6]]],
                                                    smooth=[False, True])]},
            "first flag true": {"strokes": [dict(good, smooth=[True])]},
            "float point": {"strokes": [dict(good, segments=[[[0.5, 0], [1, 1], [2, 2], [3, 3]]])]},
            "two straight segments": {"strokes": [dict(good, segments=[[[0, 0], [5, 5]], [[5, 5], [9, 9]]],
                                                       smooth=[False, True])]},
            "off the board": {"strokes": [dict(good, segments=[[[0, 0], [1, 1], [2, 2], [3000, 3]]])]},
        }
        for name, doc in cases.items():
            with self.subTest(name):
                self.assertTrue(check_strokes.check_format(doc))
        self.assertEqual(check_strokes.check_format({"strokes": [good]}), [])

    def test_short_and_retracing_strokes_are_not_traceable(self):
        short = line(30)
        there_and_back = {"name": "Path 0", "smooth": [False, False],
                          "segments": [[[0, 0], [200, 0], [400, 0], [600, 0]],
                                       [[600, 0], [400, 4], [200, 4], [0, 4]]]}
        loop = {"name": "Path 0", "smooth": [False],
                "segments": [[[0, 0], [800, -800], [800, 800], [0, 0]]]}
        self.assertTrue(check_strokes.check_traceable({"strokes": [short]}, 20, 3))
        self.assertTrue(check_strokes.check_traceable({"strokes": [there_and_back]}, 20, 3))
        self.assertEqual(check_strokes.check_traceable({"strokes": [line(300), loop]}, 20, 3), [])


class EndsTest(unittest.TestCase):
    RULES = {"endMargin": 0.15, "endClearance": 0.75}

    def test_a_free_end_runs_to_the_ink_and_a_joined_end_stays(self):
        ys, xs = np.mgrid[:200, :400]
        bar = (abs(ys - 100) <= 27) & (xs >= 20) & (xs <= 380)
        line = Path([(float(x), 100.0) for x in range(60, 300, 4)])
        cross = Path([(300.0, 60.0), (300.0, 140.0)])
        got = ends.extend([line, cross], bar, 55, self.RULES)[0].pts
        self.assertAlmostEqual(got[0][0], 20 + 0.15 * 55, delta=2)  # free: out to the bar's end
        self.assertEqual(got[-1], (296.0, 100.0))  # at the crossing stroke: unchanged

    def test_a_head_line_spans_its_ink(self):
        ys, xs = np.mgrid[:100, :400]
        bar = (abs(ys - 50) <= 18) & (xs >= 30) & (xs <= 370)
        got = ends.extend([Path([(60.0, 50.0), (340.0, 50.0)], kind="headline")], bar, 55, self.RULES)
        self.assertAlmostEqual(got[0].pts[0][0], 30 + 0.15 * 55, delta=2)
        self.assertAlmostEqual(got[0].pts[1][0], 370 - 0.15 * 55, delta=2)

    def test_a_line_that_rounds_a_sharp_turn_is_taken_into_its_tip(self):
        # A chevron of bars 54 wide meeting at (200, 60); the line rounds the turn 50 lower.
        ys, xs = np.mgrid[:360, :400]

        def bar(a, b):
            d = np.array(b, float) - a
            t = np.clip(((xs - a[0]) * d[0] + (ys - a[1]) * d[1]) / d.dot(d), 0, 1)
            return np.hypot(xs - a[0] - t * d[0], ys - a[1] - t * d[1]) <= 27

        ink = bar((60, 300), (200, 60)) | bar((200, 60), (340, 300))
        pts = [(60 + 140 * t, 300 - 190 * t) for t in np.linspace(0, 1, 60)]
        pts += [(200 + 140 * t, 110 + 190 * t) for t in np.linspace(0, 1, 60)[1:]]
        line = Path(pts)

        def worst(paths):
            bare = ink & ~knots.paint([p.pts for p in paths], 30, ink.shape)
            return max((len(r) for r, _ in components.label(bare)), default=0)

        got = ends.into_corners([line], ink, 55, 30)
        self.assertGreater(worst([line]), 300)
        self.assertLess(worst(got), 60)
        self.assertEqual((got[0].pts[0], got[0].pts[-1]), (pts[0], pts[-1]))
        self.assertFalse(knots.retraces(got[0].pts))


class KnotTest(unittest.TestCase):
    def test_a_filled_end_is_a_knot_and_a_plain_bar_is_not(self):
        ys, xs = np.mgrid[:200, :300]
        bar = (abs(ys - 100) <= 27) & (xs >= 20) & (xs <= 280)
        blob = (xs - 60) ** 2 + (ys - 110) ** 2 <= 52 ** 2
        self.assertEqual(knots.find(bar, 55, 0.8), [])
        found = knots.find(bar | blob, 55, 0.8)
        self.assertEqual(len(found), 1)
        self.assertLess(np.hypot(found[0].centre[0] - 60, found[0].centre[1] - 110), 8)


    def test_a_line_ending_in_a_knot_starts_there_with_a_curl_that_fills_it(self):
        ys, xs = np.mgrid[:400, :300]
        ink = ((abs(xs - 150) <= 27) & (ys >= 20) & (ys <= 330)) | ((xs - 130) ** 2 + (ys - 320) ** 2 <= 54 ** 2)
        line = Path([(150.0, float(y)) for y in range(48, 330, 4)])
        rules = {"knotDepth": 0.8, "knotReach": 2.0, "endMargin": 0.15, "endClearance": 0.75}

        def bare(path):
            return (ink & ~knots.paint([path.pts], 30, ink.shape)).sum() / ink.sum()

        got = letters._reach_the_ends([line], ink, 55, 30, rules)[0]
        self.assertLess(np.hypot(got.pts[0][0] - 130, got.pts[0][1] - 320), 54)
        self.assertLess(got.pts[-1][1], 48)  # and runs on up to the top of the stem
        self.assertGreater(bare(line), 0.08)
        self.assertLess(bare(got), 0.02)
        self.assertFalse(knots.retraces(got.pts))


if __name__ == "__main__":
    unittest.main()
