"""The road through the app as an input file: the taps a child makes from a first launch on,
placed from the layout records, so that the road follows the art wherever it moves."""

import json
import os
import re
import shutil
import tempfile

from apprun import centre_of

BOARD_W, BOARD_H = 1024, 768
# The road's taps assume no advert covers the screen.
ROAD_ARGS = ["--ads", "off"]


class Board:
    """Art points to stage points: the board scaled to the stage height and centred."""

    def __init__(self, stage, assets):
        self.w, self.h = stage
        self.f = getattr(stage, "f", self.h / BOARD_H)
        self.u = getattr(stage, "u", self.f)
        with open(os.path.join(assets, "data", "textures.json")) as f:
            self.records = json.load(f)

    def centre(self, name):
        r = self.records.get(name)
        if r is None:
            return None
        w, h = r["width"], r["height"]
        x = r["x"] - r["regPercX"] * w + w / 2
        y = r["y"] - r["regPercY"] * h + h / 2
        return (round((x - BOARD_W / 2) * self.f + self.w / 2, 1),
                round((y - BOARD_H / 2) * self.f + self.h / 2, 1))


    def hot_points(self):
        """Centres of every button and menu picture, and the stage centre (the home cards)."""
        names = sorted(n for n in self.records if "-btn" in n or "-pic-" in n)
        points = [self.centre(n) for n in names]
        return [p for p in points if 0 <= p[0] <= self.w and 0 <= p[1] <= self.h] + [
            (self.w / 2, self.h / 2)] * 20


    def corner(self, name):
        """A corner button: as far from its edges as its record has it, in UI points."""
        r = self.records[name]
        x = r["x"] * self.u if r["x"] < BOARD_W / 2 else self.w - (BOARD_W - r["x"]) * self.u
        y = r["y"] * self.u if r["y"] < BOARD_H / 2 else self.h - (BOARD_H - r["y"]) * self.u
        return (round(x, 1), round(y, 1))

    def art(self, x, y):
        """An art point (art points, not pixels) on the stage."""
        return (round((x - BOARD_W / 2) * self.f + self.w / 2, 1),
                round((y - BOARD_H / 2) * self.f + self.h / 2, 1))


def bezier(seg, steps):
    if len(seg) == 1:
        return [seg[0]]
    if len(seg) == 2:
        (x0, y0), (x1, y1) = seg
        return [(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps) for i in range(steps + 1)]
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = seg
    out = []
    for i in range(steps + 1):
        t = i / steps
        a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
        out.append((a * x0 + b * x1 + c * x2 + d * x3, a * y0 + b * y1 + c * y2 + d * y3))
    return out


# A step waited for goes at least this long after its scene settles in a late window.
SETTLE_S = 1.0


class Road:
    """The road's input lines. With `waits`, each step for a new scene or alert is held until
    that is in front (`wait` a second before the step); a wait met in time holds nothing, so a
    headless run plays the same frames either way. A step that stores a value says so in its
    comment ("# sets FIELD VALUE"), for the checks after a loss."""

    def __init__(self, board, waits=True):
        self.board, self.t, self.lines, self.waits = board, 0.0, [], waits
        self.last = 0.0  # the time of the last line

    def wait(self, seconds):
        self.t += seconds
        return self

    def at(self, p, kind="tap"):
        self.lines.append(f"{self.t:.3f} {kind} {p[0]} {p[1]}")
        self.last = self.t
        return self

    def expect(self, scene, settle=SETTLE_S):
        """The next step is for `scene` (or "alert": one that the step before brought up)."""
        if not self.waits:
            return self
        t = max(self.last, self.t - settle)
        # Before the shots due later, so that the file stays in the order it plays.
        i = len(self.lines)
        while i and float(self.lines[i - 1].split()[0]) > t:
            i -= 1
        self.lines.insert(i, f"{t:.3f} wait {scene}")
        return self

    def sets(self, field, value):
        self.lines[-1] += f"  # sets {field} {value}"
        return self

    def tap(self, name, after=0.0):
        self.t += after
        p = self.board.centre(name)
        return self.at(p) if p else self

    def trace(self, stroke_file, between=2.5):
        """Each stroke of a stroke file from its start to its end, as a finger would."""
        with open(stroke_file) as f:
            strokes = json.load(f)["strokes"]
        for stroke in strokes:
            points = []
            for seg in stroke["segments"]:
                points += bezier([tuple(p) for p in seg], 24)
            stage = [self.board.art(x / 2, y / 2) for x, y in points]
            self.at(stage[0], "down")
            for p in stage[1:]:
                self.t += 1 / 60
                self.at(p, "move")
            self.t += 1 / 60
            self.at(stage[-1], "up").wait(between)
        return self.sets("complete", TRACED)

    def column(self, q, of=3):
        return (round(self.board.w / of * (q + 0.5), 1), round(self.board.h / 3, 1))

    def shot(self, name):
        self.lines.append(f"{self.t:.3f} shot {name}")
        return self


TRACED, RESET = "bool:true", "none"
SETS = re.compile(r"#\s*sets (\S+) (\S+)")
WAIT = re.compile(r"^\s*[\d.]+\s+wait\s")


def road_marks(lines):
    """(line number, field, value) of each step that stores a value, and the line numbers of
    the waits, from the road's input lines."""
    marks, waits = [], []
    for n, line in enumerate(lines, 1):
        m = SETS.search(line)
        if m:
            marks.append((n, m.group(1), m.group(2)))
        if WAIT.match(line):
            waits.append(n)
    return marks, waits


class RoadError(Exception):
    pass


GATE_DIVISOR = re.compile(r"(?<!\d)([3-9])(?!\d)")


def gate_answer(alert):
    """Where a parent would press: the one number that the question's divisor divides."""
    found = GATE_DIVISOR.findall(alert.message)
    if len(found) != 1:
        raise RoadError(f"no single divisor in the gate's question \"{alert.message}\"")
    d = int(found[0])
    right = [rect for label, rect in alert.buttons if label.isdigit() and int(label) % d == 0]
    if len(right) != 1:
        raise RoadError(f"not one answer to \"{alert.message}\" in {alert.buttons}")
    return centre_of(right[0])


def last_alert(log, after):
    if len(log.alerts) <= after:
        raise RoadError("the road's probe saw no new alert")
    return log.alerts[-1]


def prober(app, device, work, extra):
    """A probe for settings_leg: the road so far played headless by `app` with `extra` (which
    must fix the seed), answering its frame log."""

    def probe(road):
        folder = tempfile.mkdtemp(prefix="probe-", dir=work)
        inp, log = os.path.join(folder, "road.txt"), os.path.join(folder, "frames.log")
        with open(inp, "w") as f:
            f.write("\n".join(road.lines) + "\n")
        out = app.run(os.path.join(folder, "data"), device, until=road.t + 0.1, input_file=inp,
                      frame_log=log, extra=extra)
        if out.status != 0 or out.sanitizer_fault:
            raise RoadError(f"the road's probe ended with status {out.status}:\n"
                            + "\n".join(out.stderr.splitlines()[-20:]))
        shutil.rmtree(folder, ignore_errors=True)
        return out.log

    return probe


def settings_leg(road, probe):
    """Home's settings behind the parental gate, answered; the Hindi voice, the sound off and
    on again, the progress reset and confirmed, and home. `probe(road)` plays the road so far
    with the run's seed and answers its frame log, so each tap lands where the app put the
    button and the gate's question is the one the run will draw."""
    road.wait(2.0).expect("Home").at(road.board.corner("home-settings-btn-ui")).wait(1.5)
    road.expect("alert").at(gate_answer(last_alert(probe(road), 0))).wait(3.5)
    road.shot("road-settings")
    log = probe(road)
    seen = len(log.alerts)

    def press(name, after):
        if name not in log.buttons:
            raise RoadError(f"the settings showed no button {name}")
        road.at(centre_of(log.buttons[name])).wait(after)
        return road

    road.expect("Settings")
    press("set-grp-0-action-1-fg-btn-ui", 2.5).sets("prefLangKey", "txt:hin")  # the Hindi voice
    press("set-grp-1-fg-btn-ui", 1.5).sets("sfxEnabled", "bool:false")  # sound off
    press("set-grp-1-fg-btn-ui", 1.5).sets("sfxEnabled", "bool:true")  # and on
    press("set-grp-2-fg-btn-ui", 1.0)  # reset, which asks first
    confirm = last_alert(probe(road), seen)
    road.expect("alert", 0.5)
    road.at(centre_of(confirm.buttons[-1][1])).sets("complete", RESET).wait(2.5)  # reset: last
    press("set-close-btn-ui", 3.0)
    road.expect("Home").shot("road-home-after-reset")


def road_for(device, stage, source, assets, probe=None, waits=True):
    """From a first launch: the splash (tapped), the language gate (English), home, the vowels'
    menu, the first vowel traced to its end, the badge it earns, the menu again, and home; with
    a probe, then the settings leg. Without `waits` the steps keep to the clock alone (for runs
    whose damage may keep a scene away)."""
    board = Board(stage, assets)
    road = Road(board, waits)
    # Slack for a real window, whose clock is the wall clock and whose start is slower.
    road.wait(2.5).expect("Splash").at(board.art(512, 384)).shot("road-splash")
    road.wait(5.0).shot("road-gate").expect("LangGate").tap("lg-action-0-fg-btn-ui")
    road.sets("prefLangKey", "txt:eng")
    road.wait(5.5).shot("road-home").expect("Home").at(board.art(512, 330))
    road.wait(4.0).shot("road-menu").expect("CursiveMenu").at(road.column(0))
    road.wait(14.0).shot("road-cursive").expect("Cursive")
    road.trace(os.path.join(assets, "data", "cursive", "cursive-c00.json"))
    road.wait(10.0).shot("road-after-trace")
    # The award takes about 18 s before the menu page comes back.
    road.wait(25.0).shot("road-after-award").expect("CursiveMenu")
    road.at(board.corner("common-home-btn-ui"))
    road.wait(4.0).expect("Home").shot("road-home-again")
    if probe:
        settings_leg(road, probe)
    return road.lines
