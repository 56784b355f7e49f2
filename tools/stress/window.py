"""The road in a real X window under Xvfb: screenshots taken from the X server at most every half
second (one kept for each screen the road shows), and each screen's frame times from the frame
log.

While the X server copies the screen for a grab, the app's present waits on it, so the frames
around each grab are the harness's cost, not the app's. No grab starts during a scene change or
just after one, and the frames of a settled screen held up by a grab are left out of the times;
a scene change's frames are all timed."""

import os
import shutil
import statistics
import subprocess
import tempfile
import time

from apprun import App, FrameLog, missed_step
from roads import ROAD_ARGS, Board, prober, road_for, road_marks
from store import StoreTool, road_end_faults, road_faults

# The window's road replays the gate question that a headless run with this seed drew.
SEED = ["--seed", "21"]

WINDOWS = {"desktop": (1024, 768), "phone": (1920, 1080), "tablet": (1280, 800)}
BUDGET_MS = 1000 / 60
# Frames this long after a grab ends can still be held up by it.
GRAB_TAIL_S = 0.05
# A screen is grabbed once it has been in front this long, and at most every half second.
SETTLED_S = 0.3
GRAB_EVERY_S = 0.5


def start_x(width, height):
    """An X server on a display number of its own choosing, so parallel runs never collide."""
    read, write = os.pipe()
    x = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                          f"{width}x{height}x24", "-nolisten", "tcp"], pass_fds=(write,),
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        display = f.readline().strip()
    if not display:
        raise RuntimeError("Xvfb did not start")
    return x, f":{display}"


def grab(display, path):
    subprocess.run(["import", "-display", display, "-window", "root", path],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def last_frame(path):
    """The clock and label of the last whole frame line the app has logged so far, and the clock
    from which that label has been in front (as far back as the log's tail goes), or None."""
    try:
        with open(path, "rb") as f:
            f.seek(0, os.SEEK_END)
            f.seek(max(0, f.tell() - 4096))
            text = f.read().decode(errors="replace")
    except OSError:
        return None
    lines = text.split("\n")[:-1]  # the last piece is unfinished or empty
    last = None
    for line in reversed(lines):
        w = line.split()
        if len(w) != 3:
            continue
        try:
            clock = float(w[0])
        except ValueError:
            continue
        if last is None:
            last = [clock, w[2], clock]
        elif w[2] != last[1]:
            break
        else:
            last[2] = clock
    return tuple(last) if last else None


def settled(label):
    return label != "-" and ">" not in label


def without_grabs(log, grabs):
    """The log's frames less a settled screen's drawn while a grab ran or just after; and how
    many it left out."""
    kept = [f for f in log.frames
            if not settled(f[2]) or
            not any(begin < f[0] <= end + GRAB_TAIL_S for begin, end in grabs)]
    left_out = len(log.frames) - len(kept)
    log.frames = kept
    return left_out


def frame_stats(log):
    by_scene = {}
    for _, ms, label in log.frames:
        by_scene.setdefault(label, []).append(ms)
    rows = []
    for label, times in by_scene.items():
        times.sort()
        p99 = times[min(len(times) - 1, int(round(0.99 * (len(times) - 1))))]
        rows.append((label, len(times), statistics.median(times), p99, times[-1]))
    return rows


def keep_one_shot_a_screen(shots, log, out_dir, device):
    """The shot taken about a second after each screen came to the front."""
    arrivals, last = [], None
    for clock, _, label in log.frames:
        if label != last:
            arrivals.append((clock, label))
            last = label
    kept = []
    for i, (clock, label) in enumerate(arrivals):
        if ">" in label or label == "-":
            continue
        leave = arrivals[i + 1][0] if i + 1 < len(arrivals) else float("inf")
        want = min(clock + 1.0, (clock + leave) / 2)
        best = min(shots, key=lambda s: abs(s[0] - want), default=None)
        if best and clock <= best[0] <= leave:
            name = os.path.join(out_dir, f"window-{device}-{len(kept):02d}-{label}.png")
            shutil.copy(best[1], name)
            kept.append(name)
    return kept


def visits(board):
    """Screens the road does not reach, each opened by itself: (scene, seconds, input lines).
    The combination module is slung three times, as a child would tap it. Each run waits for
    its scene first, so that a late one still gets its seconds in front."""
    sling = board.art(341, 384)
    combo = ["8.0 wait Combo"] + [f"{t:.1f} tap {sling[0]} {sling[1]}" for t in (9.0, 25.0, 41.0)]
    return [("Combo", 75, combo)] + [
        (scene, t, [f"1.0 wait {scene}"]) for scene, t in (("Cloze", 30), ("Settings", 8),
                                                             ("Info", 8))]


class WindowRun:
    def __init__(self, app, device, work, source):
        self.app, self.device = app, device
        self.w, self.h = WINDOWS[device]
        self.case = tempfile.mkdtemp(prefix=f"window-{device}-", dir=work)
        self.stage = app.stage_of(device, self.case)
        self.frames, self.shots, self.faults, self.source = [], [], [], source
        self.grabbed = 0  # frames left out of the times, for the grabs
        self.held = {}  # seconds that each run's waits held its input back
        self.road_log = None

    def play(self, display, name, seconds, lines, extra=()):
        """One run in the window, grabbing each settled screen at most every half second."""
        inp, log = (os.path.join(self.case, f"{name}.{x}") for x in ("txt", "log"))
        with open(inp, "w") as f:
            f.write("\n".join(lines) + "\n")
        env = dict(self.app.env, DISPLAY=display)
        size = ["--window", f"{self.w}x{self.h}"] if self.device == "desktop" else []
        p = self.app.start(os.path.join(self.case, "data-" + name), self.device, env=env,
                           headless=False, until=seconds, input_file=inp, frame_log=log,
                           extra=size + ROAD_ARGS + list(extra))
        shots, grabs, t0 = [], [], time.monotonic()
        grabbed_at = -GRAB_EVERY_S
        while p.poll() is None:
            # Looked at often, so that a screen shown for under a second is still grabbed.
            time.sleep(0.1)
            if time.monotonic() - grabbed_at < GRAB_EVERY_S:
                continue
            last = last_frame(log)
            if not last or not settled(last[1]) or last[0] - last[2] < SETTLED_S:
                continue
            grabbed_at = time.monotonic()
            path = os.path.join(self.case, f"x-{name}-{len(shots):04d}.png")
            grab(display, path)
            end = last_frame(log)
            grabs.append((last[0], end[0] if end else 1e9))
            shots.append((time.monotonic() - t0, path))
        err = p.stderr.read()
        if p.returncode != 0:
            self.faults.append(f"{name}: {missed_step(err) or 'status ' + str(p.returncode)}"
                               f"\n{err[-2000:]}")
        frames = FrameLog.read(log)
        self.held[name] = frames.held()
        # The shots are placed by every frame; the times leave out the grabs' frames.
        timed = FrameLog(frames=list(frames.frames))
        self.grabbed += without_grabs(timed, grabs)
        return frames, timed, shots


def window_run(release, device, seconds, work, source):
    app = App(release, source)
    run = WindowRun(app, device, work, source)
    xserver, display = start_x(run.w + 64, run.h + 64)
    out_dir = os.path.join(work, "window-shots")
    os.makedirs(out_dir, exist_ok=True)
    logs, kept = [], []
    try:
        probe = prober(app, device, run.case, ["--draw-shots-only"] + SEED + ROAD_ARGS)
        road = road_for(device, run.stage, source, app.assets, probe)
        seconds = max(seconds, float(road[-1].split()[0]) + 2)
        plays = [("road", seconds, road, [])] + [
            (scene, t, lines, ["--scene", scene])
            for scene, t, lines in visits(Board(run.stage, app.assets))]
        for name, t, lines, extra in plays:
            log, timed, shots = run.play(display, name, t, lines, SEED + extra)
            run.road_log = run.road_log or log
            logs.append(timed)
            kept += keep_one_shot_a_screen(shots, log, out_dir, f"{device}-{name}")
    finally:
        xserver.terminate()
    run.faults += [f"road: {f}" for f in road_checks(release, run, road)]
    print(f"{device}: the waits held the input back " +
          ", ".join(f"{name} {held:.1f} s" for name, held in run.held.items()))
    return report(device, run.faults, logs, kept, out_dir, run.grabbed)


def road_checks(release, run, road):
    """The store holds what the road did, as far as its frame log shows it went; all of the
    road's end once every wait was met."""
    store = StoreTool(release).dump(os.path.join(run.case, "data-road"))
    marks, waits = road_marks(road)
    met = [n for n, _, _, _ in run.road_log.waits]
    faults = road_faults(store, marks, met)
    return faults + (road_end_faults(store) if waits[-1] in met else [])


def report(device, faults, logs, kept, out_dir, grabbed=0):
    merged = FrameLog()
    for log in logs:
        merged.frames += log.frames
    print(f"{device}: {len(merged.frames)} frames timed ({grabbed} under a screen grab left "
          f"out), {len(kept)} screens in {out_dir}")
    print(f"  {'screen':<28} {'frames':>6} {'median ms':>10} {'p99 ms':>8} {'worst ms':>9}")
    for label, n, med, p99, worst in frame_stats(merged):
        flag = "" if p99 <= BUDGET_MS else "  over 1/60 s"
        print(f"  {label:<28} {n:>6} {med:>10.2f} {p99:>8.2f} {worst:>9.2f}{flag}")
    for f in faults:
        print("FAULT " + f)
    return len(faults)
