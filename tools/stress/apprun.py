"""Running the real app for the stress runners: options, sanitizer settings, the frame log."""

import os
import re
import subprocess
from dataclasses import dataclass, field

DEVICES = ("desktop", "phone", "tablet")
SANITIZER_FAULT = re.compile(
    r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: UndefinedBehaviorSanitizer")


def sanitizer_env(source_dir):
    env = dict(os.environ)
    env.update({
        "ASAN_OPTIONS": "detect_leaks=1:abort_on_error=1",
        "LSAN_OPTIONS": f"suppressions={source_dir}/tests/lsan.supp:print_suppressions=0",
        "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
        "SDL_AUDIODRIVER": "dummy",
    })
    env.pop("SDL_VIDEODRIVER", None)
    return env


@dataclass
class Alert:
    message: str
    buttons: list  # (label, (x, y, w, h))


def centre_of(rect):
    x, y, w, h = rect
    return (round(x + w / 2, 1), round(y + h / 2, 1))


@dataclass
class FrameLog:
    frames: list = field(default_factory=list)  # (clock, work ms, label)
    stage: tuple = None
    scale: tuple = None  # the art's and the UI's stage points per art point
    end_clock: float = None
    end_reason: str = None
    # name: (x, y, w, h) where each scene last listed its buttons on settling in front
    buttons: dict = field(default_factory=dict)
    alerts: list = field(default_factory=list)  # Alert, in the order they were laid out
    # (input line, scene, seconds held, clock of the frame before) of each wait met
    waits: list = field(default_factory=list)

    @staticmethod
    def read(path):
        log = FrameLog()
        if not os.path.exists(path):
            return log
        with open(path, errors="replace") as f:
            for line in f:
                w = line.split()
                if not w:
                    continue
                if w[0] == "button" and len(w) >= 6:
                    log.buttons[" ".join(w[5:])] = tuple(float(v) for v in w[1:5])
                elif w[0] == "alert":
                    log.alerts.append(Alert(line.rstrip("\n")[len("alert "):], []))
                elif w[0] == "alert-button" and len(w) >= 6 and log.alerts:
                    log.alerts[-1].buttons.append(
                        (" ".join(w[5:]), tuple(float(v) for v in w[1:5])))
                elif w[0] == "waited" and len(w) == 4:
                    clock = log.frames[-1][0] if log.frames else 0.0
                    log.waits.append((int(w[1]), w[2], float(w[3]), clock))
                elif len(w) == 3 and w[0] == "stage":
                    log.stage = (float(w[1]), float(w[2]))
                elif len(w) == 3 and w[0] == "scale":
                    log.scale = (float(w[1]), float(w[2]))
                elif len(w) == 3 and w[0] == "end":
                    log.end_clock, log.end_reason = float(w[1]), w[2]
                elif len(w) == 3:
                    log.frames.append((float(w[0]), float(w[1]), w[2]))
        return log

    def met(self, line):
        """The clock at which the input's wait on `line` was met, or None."""
        return next((clock for n, _, _, clock in self.waits if n == line), None)

    def held(self):
        """Seconds that the input's waits held it back, all told."""
        return sum(h for _, _, h, _ in self.waits)

    def scenes(self):
        """The settled scenes in the order they came to the front."""
        out = []
        for _, _, label in self.frames:
            if ">" not in label and label != "-" and (not out or out[-1] != label):
                out.append(label)
        return out


# The app's word for an input step whose scene never came.
MISSED_STEP = re.compile(r"^pelmora-hindi: .*: no \S+ after .* of waiting; in front: .*$", re.M)


def missed_step(stderr):
    """The app's line for the input step that never found its scene, or None."""
    m = MISSED_STEP.search(stderr or "")
    return m.group(0) if m else None


@dataclass
class Outcome:
    status: int
    stdout: str
    stderr: str
    log: FrameLog

    @property
    def sanitizer_fault(self):
        return bool(SANITIZER_FAULT.search(self.stderr))

    @property
    def crashed(self):
        return self.status < 0 or self.status not in (0, 1, 2)


class App:
    def __init__(self, build, source_dir, assets=None):
        self.exe = os.path.join(build, "pelmora-hindi")
        self.assets = assets or os.path.join(build, "assets")
        self.source = source_dir
        self.env = sanitizer_env(source_dir)

    def args(self, data, device, until=None, input_file=None, frame_log=None, headless=True,
             extra=()):
        a = [self.exe, "--assets", self.assets, "--data", data, "--device", device]
        if headless:
            a.append("--headless")
        if until:
            a += ["--until", f"{until:.3f}"]
        if input_file:
            a += ["--input", input_file]
        if frame_log:
            a += ["--frame-log", frame_log]
        return a + list(extra)

    def run(self, data, device, timeout=900, env=None, **kw):
        log = kw.get("frame_log")
        p = subprocess.run(self.args(data, device, **kw), capture_output=True, text=True,
                           errors="replace", timeout=timeout, env=env or self.env)
        return Outcome(p.returncode, p.stdout, p.stderr, FrameLog.read(log) if log else None)

    def start(self, data, device, env=None, **kw):
        return subprocess.Popen(self.args(data, device, **kw), stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True, errors="replace",
                                env=env or self.env)

    def stage_of(self, device, work):
        """The stage size in points that the app gives this device, and its two scales."""
        log = os.path.join(work, f"stage-{device}.log")
        self.run(os.path.join(work, f"stage-{device}"), device, until=0.3, frame_log=log,
                 extra=["--draw-shots-only"])
        read = FrameLog.read(log)
        if not read.stage or not read.scale:
            raise RuntimeError(f"the app reported no stage size for {device}")
        return Stage(*read.stage, *read.scale)


class Stage(tuple):
    """(width, height) in stage points, with the art's factor f and the UI's u."""

    def __new__(cls, w, h, f, u):
        s = super().__new__(cls, (w, h))
        s.f, s.u = f, u
        return s
