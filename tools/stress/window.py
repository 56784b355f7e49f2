"""The road in a real X window under Xvfb: screenshots taken from the X server every half second
(one kept for each screen the road shows), and each screen's frame times from the frame log."""

import os
import shutil
import statistics
import subprocess
import tempfile
import time

from apprun import App, FrameLog
from roads import ROAD_ARGS, road_for

WINDOWS = {"desktop": (1024, 768), "phone": (1920, 1080), "tablet": (1280, 800)}
BUDGET_MS = 1000 / 60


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


def frame_stats(log):
    by_scene = {}
    for _, ms, label in log.frames:
        by_scene.setdefault(label, []).append(ms)
    rows = []
    for label, times in by_scene.items():
        times.sort()
        p99 = times[min(len(times) - 1, int(round(0.99 * (len(times) - 1))))]
        rows.append((label, len(times), statistics.median(times), p99))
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


def window_run(release, device, seconds, work, source):
    app = App(release, source)
    w, h = WINDOWS[device]
    xserver, display = start_x(w + 64, h + 64)
    case = tempfile.mkdtemp(prefix=f"window-{device}-", dir=work)
    env = dict(app.env, DISPLAY=display)
    stage = app.stage_of(device, case)
    road = os.path.join(case, "road.txt")
    with open(road, "w") as f:
        f.write("\n".join(road_for(device, stage, source, app.assets)) + "\n")
    log = os.path.join(case, "frames.log")
    extra = (["--window", f"{w}x{h}"] if device == "desktop" else []) + ROAD_ARGS
    try:
        p = app.start(os.path.join(case, "data"), device, env=env, headless=False, until=seconds,
                      input_file=road, frame_log=log, extra=extra)
        shots, t0 = [], time.monotonic()
        while p.poll() is None:
            time.sleep(0.5)
            path = os.path.join(case, f"x-{len(shots):04d}.png")
            grab(display, path)
            shots.append((time.monotonic() - t0, path))
        err = p.stderr.read()
    finally:
        xserver.terminate()
    return report(device, p.returncode, err, FrameLog.read(log), shots, work)


def report(device, status, err, log, shots, work):
    out_dir = os.path.join(work, "window-shots")
    os.makedirs(out_dir, exist_ok=True)
    kept = keep_one_shot_a_screen(shots, log, out_dir, device)
    print(f"{device}: status {status}, {len(log.frames)} frames, {len(kept)} screens in {out_dir}")
    print(f"  {'screen':<28} {'frames':>6} {'median ms':>10} {'p99 ms':>8}")
    slow = 0
    for label, n, med, p99 in frame_stats(log):
        flag = "" if p99 <= BUDGET_MS else "  over 1/60 s"
        slow += bool(flag) and ">" not in label
        print(f"  {label:<28} {n:>6} {med:>10.2f} {p99:>8.2f}{flag}")
    if status != 0:
        print(err[-2000:])
    return int(status != 0)
