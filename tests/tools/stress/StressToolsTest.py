"""The stress runners' own rules: the random input, and what counts as a store kept whole."""

import os
import sys
import unittest

sys.path.insert(0, os.environ.get("STRESS_DIR", "tools/stress"))

from monkey import Monkey, shifted  # noqa: E402
from store import check_kept, check_progress  # noqa: E402


class MonkeyTest(unittest.TestCase):
    def test_same_seed_same_input_in_time_order_on_the_stage(self):
        a = Monkey(5, 1024, 768, "fast").lines(60)
        self.assertEqual(a, Monkey(5, 1024, 768, "fast").lines(60))
        self.assertNotEqual(a, Monkey(6, 1024, 768, "fast").lines(60))
        times = [float(line.split()[0]) for line in a]
        self.assertEqual(times, sorted(times))
        kinds = {line.split()[1] for line in a}
        self.assertTrue({"tap", "down", "move", "up", "key", "deactivate", "activate"} <= kinds)
        for line in a:
            w = line.split()
            if w[1] in ("tap", "down", "move", "up"):
                self.assertTrue(-20 <= float(w[2]) <= 1044 and -20 <= float(w[3]) <= 788, line)

    def test_child_pace_is_slower(self):
        self.assertLess(len(Monkey(1, 800, 600, "child").lines(120)),
                        len(Monkey(1, 800, 600, "fast").lines(120)) / 3)

    def test_shifted_goes_on_after_a_restart(self):
        lines = ["1.000 tap 1 1", "2.500 key back", "4.000 tap 2 2"]
        self.assertEqual(shifted(lines, 2.5), ["1.500 tap 2 2"])


STAGE = (1024.0, 768.0)
DRAWING = "PlotData:1024.000:768.000:1.000:80"


class StoreRulesTest(unittest.TestCase):
    def test_progress_cases(self):
        cases = [
            ({("mod-22-c01", "complete"): "bool:true", ("mod-22-c01", "plotData"): DRAWING}, 0),
            ({("mod-22-c01", "complete"): "bool:false", ("mod-22-c01", "plotData"): "null"}, 0),
            ({("mod-22-c01", "complete"): "bool:true"}, 1),
            ({("mod-22-c01", "complete"): "bool:false", ("mod-22-c01", "plotData"): DRAWING}, 1),
            ({("mod-22-d03", "complete"): "bool:true",
              ("mod-22-d03", "plotData"): "PlotData:800.000:600.000:1.000:80"}, 1),
            ({("mod-22-m01", "complete"): "bool:true"}, 0),  # no drawing to keep
        ]
        for fields, faults in cases:
            self.assertEqual(len(check_progress(fields, STAGE)), faults, fields)

    def test_kept_allows_only_the_start_repair(self):
        before = {("lang-6", "prefLangKey"): "txt:hin", ("mod-22-c02", "complete"): "bool:true"}
        repaired = {("lang-6", "prefLangKey"): "txt:hin", ("mod-22-c02", "complete"): "bool:false"}
        self.assertEqual(check_kept(before, repaired), [])
        self.assertEqual(len(check_kept(before, {("mod-22-c02", "complete"): "bool:false"})), 1)
        with_drawing = {**before, ("mod-22-c02", "plotData"): DRAWING}
        self.assertEqual(len(check_kept(with_drawing, repaired)), 2)


if __name__ == "__main__":
    unittest.main()
