"""The X server killed under the app in a real window, as a logout or a crashed display server
does: the app must end at once, and its store must open with every value it had committed."""

import glob
import os
import signal
import subprocess
import time

from apprun import FrameLog
from store import StoreFault, check_kept, check_progress, road_end_faults
from window import WINDOWS, start_x

# The app ends within a second; the margin is for a loaded machine. Its process can linger a
# while longer, until the renderer's lowest-priority helper threads get a turn to end too.
ENDS_WITHIN = 3.0
GONE_WITHIN = 30.0
MESSAGE = "the display went away"


def wait_for_clock(p, log_path, clock, limit):
    """Waits until the app's frame log reaches `clock` (app seconds); False if it ended or never
    got there within `limit` wall seconds."""
    t0 = time.monotonic()
    while time.monotonic() - t0 < limit:
        if p.poll() is not None:
            return False
        frames = FrameLog.read(log_path).frames
        if frames and frames[-1][0] >= clock:
            return True
        time.sleep(0.1)
    return False


def kill_server(x, how):
    x.send_signal(how)
    x.wait()
    return time.monotonic()


def threads(pid):
    """(name, state) of each of the process's threads; [] once it is gone."""
    out = []
    for task in glob.glob(f"/proc/{pid}/task/*/stat"):
        try:
            with open(task) as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        out.append((name, stat[stat.rindex(")") + 2]))
    return out


def main_thread_ended(p):
    """The process is gone, or its main thread has ended (a zombie waiting for the others)."""
    if p.poll() is not None:
        return True
    try:
        with open(f"/proc/{p.pid}/stat") as f:
            stat = f.read()
    except OSError:
        return True
    return stat[stat.rindex(")") + 2] in "ZX"


class Ending:
    """How long after the server went the app ended its work, and its process was gone."""

    def __init__(self, p, since):
        self.ended = self.gone = None
        self.stuck = []
        while time.monotonic() - since < GONE_WITHIN and p.poll() is None:
            if self.ended is None and main_thread_ended(p):
                self.ended = time.monotonic() - since
            if self.ended is None and time.monotonic() - since > ENDS_WITHIN and not self.stuck:
                self.stuck = threads(p.pid)
            time.sleep(0.02)
        if p.poll() is None:
            p.kill()
            p.wait()
            return
        self.gone = time.monotonic() - since
        self.ended = self.gone if self.ended is None else self.ended


class LostDisplay:
    """One case: the app started on `data` in a window, its server killed at app time `at`."""

    def __init__(self, app, device, case):
        self.app, self.device, self.case = app, device, case
        self.data = os.path.join(case, "data")
        self.log = os.path.join(case, "frames.log")
        self.ending = None

    def run(self, at, how, input_file=None, extra=()):
        w, h = WINDOWS[self.device]
        x, display = start_x(w + 64, h + 64)
        size = ["--window", f"{w}x{h}"] if self.device == "desktop" else []
        p = self.app.start(self.data, self.device, env=dict(self.app.env, DISPLAY=display),
                           headless=False, until=at + 600, input_file=input_file,
                           frame_log=self.log, extra=size + list(extra))
        try:
            if not wait_for_clock(p, self.log, at, at + 120):
                p.kill()
                return [f"the app did not reach {at:.1f} s in the window "
                        f"(status {p.wait()})\n{p.stderr.read()[-2000:]}"]
        finally:
            since = kill_server(x, how)
        self.ending = Ending(p, since)
        return self.ending_faults(p, at)

    def ending_faults(self, p, at):
        err = p.stderr.read()
        e = self.ending
        if e.ended is None or e.ended > ENDS_WITHIN:
            return [f"still running {ENDS_WITHIN:.0f} s after its display went at {at:.1f} s, "
                    f"gone after {e.gone} s; its threads then: {e.stuck}"]
        if e.gone is None:
            return [f"ended its work but its process was still there {GONE_WITHIN:.0f} s later"]
        if p.returncode != 1 or MESSAGE not in err:
            return [f"ended with status {p.returncode} without saying {MESSAGE!r}\n{err[-2000:]}"]
        return []


def case_faults(runner, lost, stage, before=None, road_end=False):
    """The store after the loss opens cleanly, holds what it held before the run (and the road's
    end when the road was over), and the next start keeps it."""
    try:
        after = runner.tool.dump(lost.data)
    except StoreFault as e:
        return [str(e)]
    faults = check_kept(before, after) if before else []
    faults += road_end_faults(after) if road_end else []
    faults += check_progress(after, stage)
    return faults + runner.store_faults(lost.data, lost.device)


def lost_display_cases(runner, device, count):
    """(name, function) pairs: the home screen on a store with full progress, the road over and
    idle, and the road's middle at evenly spread moments; servers killed hard and gently."""
    road, length = runner.road(device)
    hows = (signal.SIGKILL, signal.SIGTERM)
    cases = [("home", lambda c: home_case(runner, device, c)),
             ("road-end", lambda c: road_case(runner, device, c, road, length + 2, True))]
    for i in range(max(0, count - 2)):
        at = 2 + (length - 2) * (i + 0.5) / (count - 2)
        cases.append((f"road-{at:.0f}s", lambda c, at=at, i=i:
                      road_case(runner, device, c, road, at, False, hows[i % 2])))
    return cases


def home_case(runner, device, case):
    lost = LostDisplay(runner.app, device, case)
    stage = runner.stage(device)
    runner.tool.seed(lost.data, "full", stage)
    before = runner.tool.dump(lost.data)
    faults = lost.run(3.0, signal.SIGKILL)
    return lost, faults or case_faults(runner, lost, stage, before=before)


def road_case(runner, device, case, road, at, over, how=signal.SIGKILL):
    lost = LostDisplay(runner.app, device, case)
    faults = lost.run(at, how, input_file=road, extra=runner.road_args())
    return lost, faults or case_faults(runner, lost, runner.stage(device), road_end=over)
