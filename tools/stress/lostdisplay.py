"""The X server killed under the app in a real window, as a logout or a crashed display server
does: the app must end at once, and its store must open with every value it had committed."""

import glob
import os
import shutil
import signal
import sqlite3
import subprocess
import time

from apprun import FrameLog, missed_step
from roads import road_marks
from store import StoreFault, check_kept, check_progress, road_end_faults, road_faults
from window import WINDOWS, start_x

# The app ends within a second; the margin is for a loaded machine. Its process can linger a
# while longer, until the renderer's lowest-priority helper threads get a turn to end too.
ENDS_WITHIN = 3.0
GONE_WITHIN = 30.0
MESSAGE = "the display went away"


class Moment:
    """When to kill the server, read from the frame log: `reached(log)`, named for a fault."""

    def __init__(self, name, reached):
        self.name, self.reached = name, reached

    @staticmethod
    def clock(at):
        return Moment(f"{at:.1f} s", lambda log: bool(log.frames) and log.frames[-1][0] >= at)

    @staticmethod
    def after_wait(line, seconds):
        """`seconds` of app time after the input's wait on `line` was met."""
        def reached(log):
            met = log.met(line)
            return met is not None and log.frames[-1][0] >= met + seconds
        return Moment(f"{seconds:.0f} s after the road's last wait (line {line})", reached)


def wait_for(p, log_path, moment, limit):
    """Waits until the app's frame log shows `moment`; the log, or None if the app ended or
    never got there within `limit` wall seconds."""
    t0 = time.monotonic()
    while time.monotonic() - t0 < limit:
        if p.poll() is not None:
            return None
        log = FrameLog.read(log_path)
        if moment.reached(log):
            return log
        time.sleep(0.1)
    return None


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
        self.seen = FrameLog()  # the frame log as it stood when the server went

    def run(self, moment, how, input_file=None, extra=(), limit=300):
        w, h = WINDOWS[self.device]
        x, display = start_x(w + 64, h + 64)
        size = ["--window", f"{w}x{h}"] if self.device == "desktop" else []
        p = self.app.start(self.data, self.device, env=dict(self.app.env, DISPLAY=display),
                           headless=False, until=limit + 600, input_file=input_file,
                           frame_log=self.log, extra=size + list(extra))
        try:
            seen = wait_for(p, self.log, moment, limit)
            if seen is None:
                p.kill()
                status, err = p.wait(), p.stderr.read()
                return [f"{missed_step(err) or 'the app did not get there'}: the server was to "
                        f"go at {moment.name} (status {status})\n{err[-2000:]}"]
            self.seen = seen
        finally:
            since = kill_server(x, how)
        self.ending = Ending(p, since)
        return self.ending_faults(p, moment.name)

    def ending_faults(self, p, at):
        err = p.stderr.read()
        e = self.ending
        if e.ended is None or e.ended > ENDS_WITHIN:
            return [f"still running {ENDS_WITHIN:.0f} s after its display went at {at}, "
                    f"gone after {e.gone} s; its threads then: {e.stuck}"]
        if e.gone is None:
            return [f"ended its work but its process was still there {GONE_WITHIN:.0f} s later"]
        if p.returncode != 1 or MESSAGE not in err:
            return [f"ended with status {p.returncode} without saying {MESSAGE!r}\n{err[-2000:]}"]
        return []


def case_faults(runner, lost, stage, before=None, road=None, road_end=False):
    """The store after the loss opens cleanly, holds what it held before the run, and what the
    frame log shows the road had done when the server went (all of the road's end when the road
    was over), and the next start keeps it."""
    try:
        after = runner.tool.dump(lost.data)
    except StoreFault as e:
        return [str(e)]
    faults = check_kept(before, after) if before else []
    if road:
        faults += road_faults(after, road[0], [n for n, _, _, _ in lost.seen.waits])
    faults += road_end_faults(after) if road_end else []
    faults += check_progress(after, stage)
    return faults + runner.store_faults(lost.data, lost.device)


def lost_display_cases(runner, device, count):
    """(name, function) pairs: the home screen on a store with full progress, the road over and
    idle, and the road's middle at evenly spread moments; servers killed hard and gently."""
    road, length = runner.road(device)
    with open(road) as f:
        marks, waits = road_marks(f.read().splitlines())
    hows = (signal.SIGKILL, signal.SIGTERM)
    end = Moment.after_wait(waits[-1], 2.0)
    cases = [("home", lambda c: home_case(runner, device, c)),
             ("road-end", lambda c: road_case(runner, device, c, road, (marks, waits), end,
                                              length, True))]
    for i in range(max(0, count - 2)):
        at = 2 + (length - 2) * (i + 0.5) / (count - 2)
        cases.append((f"road-{at:.0f}s", lambda c, at=at, i=i: road_case(
            runner, device, c, road, (marks, waits), Moment.clock(at), length, False,
            hows[i % 2])))
    return cases


def home_case(runner, device, case):
    lost = LostDisplay(runner.app, device, case)
    stage = runner.stage(device)
    runner.tool.seed(lost.data, "full", stage)
    before = runner.tool.dump(lost.data)
    faults = lost.run(Moment.clock(3.0), signal.SIGKILL)
    return lost, faults or case_faults(runner, lost, stage, before=before)


def road_case(runner, device, case, road, marks, moment, length, over, how=signal.SIGKILL):
    lost = LostDisplay(runner.app, device, case)
    # The road's waits may hold it for as long as its scenes take to come.
    faults = lost.run(moment, how, input_file=road, extra=runner.road_args(), limit=length + 300)
    stage = runner.stage(device)
    faults = faults or case_faults(runner, lost, stage, road=marks, road_end=over)
    if over and not faults:
        faults = dropped_write_faults(runner, lost, marks)
    return lost, faults


def dropped_write_faults(runner, lost, marks):
    """The same check on a copy of the store that lost its committed Hindi voice, as a store
    that drops a write would: it must be caught."""
    copy = lost.data + "-dropped"
    shutil.copytree(lost.data, copy)
    con = sqlite3.connect(os.path.join(copy, "store.db"))
    with con:
        con.execute("UPDATE fields SET txt = 'eng' WHERE field = 'prefLangKey'")
    con.close()
    after = runner.tool.dump(copy)
    if road_faults(after, marks[0], [n for n, _, _, _ in lost.seen.waits]):
        shutil.rmtree(copy, ignore_errors=True)
        return []
    return [f"the check took a store that dropped the Hindi voice for whole: {after}"]
