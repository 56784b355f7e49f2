"""The stress runners' own rules: the random input, what counts as a store kept whole, and
reading the frame log's buttons and questions."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.environ.get("STRESS_DIR", "tools/stress"))

from monkey import Monkey, shifted  # noqa: E402
from apprun import FrameLog  # noqa: E402
from roads import RoadError, gate_answer, road_marks  # noqa: E402
from store import check_kept, check_progress, road_faults  # noqa: E402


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


class RoadAfterALossTest(unittest.TestCase):
    """What the store must hold after a loss follows how far the frame log shows the road went:
    a step counts once a wait after it was met."""
    ROAD = ["1.000 wait LangGate",
            "1.500 tap 320.0 432.0  # sets prefLangKey txt:eng",
            "3.000 wait Settings",
            "3.500 tap 662.0 213.0  # sets prefLangKey txt:hin",
            "4.000 tap 512.0 409.0  # sets sfxEnabled bool:false",
            "5.000 wait alert",
            "5.500 tap 593.0 441.0  # sets sfxEnabled bool:true",
            "7.000 wait Home"]
    ENG, HIN = {("lang-6", "prefLangKey"): "txt:eng"}, {("lang-6", "prefLangKey"): "txt:hin"}
    ON, OFF = {("audio-1", "sfxEnabled"): "bool:true"}, {("audio-1", "sfxEnabled"): "bool:false"}

    def test_marks_and_waits_are_read_from_the_lines(self):
        marks, waits = road_marks(self.ROAD)
        self.assertEqual(marks[1], (4, "prefLangKey", "txt:hin"))
        self.assertEqual(waits, [1, 3, 6, 8])

    def test_a_value_is_due_only_once_the_log_shows_the_road_past_its_step(self):
        marks, _ = road_marks(self.ROAD)
        # (waits met, store, faults): a store that dropped a committed write must fail.
        cases = [([1, 3, 6, 8], {**self.HIN, **self.ON}, 0),
                 ([1, 3, 6, 8], {**self.ENG, **self.ON}, 1),  # the Hindi voice dropped
                 ([1, 3, 6, 8], {**self.HIN, **self.OFF}, 1),  # the sound's last write dropped
                 ([1, 3, 6], {**self.HIN, **self.OFF}, 0),  # the sound on may not have come
                 ([1, 3, 6], {**self.HIN, **self.ON}, 0),
                 ([1, 3, 6], {**self.ENG, **self.OFF}, 1),
                 ([1, 3], self.ENG, 0),  # the road never got past the settings' first step
                 ([1, 3], self.HIN, 0),
                 ([1, 3], {}, 1),  # English was chosen and the log went on
                 ([1], {}, 0),
                 ([], {}, 0)]
        for met, store, faults in cases:
            found = road_faults(store, marks, met)
            self.assertEqual(len(found), faults, f"{met} {store}: {found}")


class FrameLogTest(unittest.TestCase):
    LOG = """stage 1024.000 768.000
0.0167 1.500 Home
button 970.0 10.0 40.0 45.0 home-settings-btn-ui
alert Two words
alert-button 100.0 300.0 80.0 40.0 12
alert-button 190.0 300.0 80.0 40.0 49
0.0333 2.000 Home
end 0.0333 until
"""

    def read(self, text):
        with tempfile.NamedTemporaryFile("w", suffix=".log", delete=False) as f:
            f.write(text)
        try:
            return FrameLog.read(f.name)
        finally:
            os.remove(f.name)

    def test_buttons_alerts_and_waits_are_not_frames(self):
        log = self.read(self.LOG + "waited 7 Home 2.5000\n")
        self.assertEqual(log.waits, [(7, "Home", 2.5, 0.0333)])
        self.assertEqual(log.met(7), 0.0333)
        self.assertIsNone(log.met(8))
        self.assertEqual([label for _, _, label in log.frames], ["Home", "Home"])
        self.assertEqual(log.buttons["home-settings-btn-ui"], (970, 10, 40, 45))
        self.assertEqual(log.alerts[0].message, "Two words")
        self.assertEqual([label for label, _ in log.alerts[0].buttons], ["12", "49"])

    def test_gate_answer_is_the_one_number_the_divisor_divides(self):
        def alert(message, labels):
            return self.read("alert " + message + "\n" + "".join(
                f"alert-button {100 * i}.0 300.0 80.0 40.0 {label}\n"
                for i, label in enumerate(labels))).alerts[0]

        self.assertEqual(gate_answer(alert("Select the number divisible by 7", ["12", "49", "50"])),
                         (140.0, 320.0))
        self.assertEqual(gate_answer(alert("9 से भाग", ["81", "10"])), (40.0, 320.0))
        for message, labels in [("No divisor here", ["12", "49"]),
                                ("Divisible by 3 or 4", ["12", "49"]),
                                ("Divisible by 3", ["12", "15"]),
                                ("Divisible by 7", ["12", "13"])]:
            with self.assertRaises(RoadError, msg=message):
                gate_answer(alert(message, labels))


if __name__ == "__main__":
    unittest.main()
