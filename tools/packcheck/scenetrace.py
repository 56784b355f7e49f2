"""What the tracing scene shows after an exact trace: the app's own tracer (packcheck-scenetrace)
feeds each module's strokes to the scene as touches and writes the guide's and the drawing's
coverage; here they become the ink, the paint and the bare patches."""
import concurrent.futures
import json
import os
import subprocess
import tempfile
from collections import deque

import cairo
import numpy as np

MAX_PATCH = 150  # desktop stage pixels: the largest connected bare patch an exact trace may leave


class Trace:
    """One module traced through the scene: `ink` and `painted` are boolean rasters of the
    screen; `tap_completed` the closed strokes that one tap at their start checked off;
    `swipes` what each straight swipe across a closed stroke did."""

    def __init__(self, line):
        self.line = line
        self.module = line["module"]
        self.error = line.get("error")
        self.tapped = line.get("tapped", [])
        self.tap_completed = line.get("tapCompleted", [])
        self.swipes = [Swipe(entry) for entry in line.get("swiped", [])]
        self.ink = self.painted = None
        if line.get("picture"):
            self.ink, self.painted = read_masks(line["picture"])

    def bare(self):
        return self.ink & ~self.painted


class Swipe:
    """One quick straight swipe `name` across closed stroke `stroke`, in a run of its own:
    `completed` when it checked the stroke off, and then `ink` and `painted` once the strokes
    after it were traced exactly."""

    def __init__(self, entry):
        self.stroke, self.name = entry["stroke"], entry["swipe"]
        self.completed, self.error = entry.get("completed", False), entry.get("error")
        self.ink = self.painted = None
        if entry.get("picture"):
            self.ink, self.painted = read_masks(entry["picture"])

    def bare(self):
        return self.ink & ~self.painted


def read_masks(path):
    """The guide (red) and the drawing (green) of one of the tracer's pictures."""
    s = cairo.ImageSurface.create_from_png(path)
    h, w = s.get_height(), s.get_width()
    px = np.frombuffer(s.get_data(), np.uint8).reshape(h, s.get_stride())[:, :4 * w].reshape(h, w, 4)
    return px[..., 2] >= 128, px[..., 1] >= 128  # cairo keeps BGRA


def patches(bare):
    """Sizes of the 8-connected patches of a boolean raster, largest first."""
    left = {(int(y), int(x)) for y, x in zip(*np.nonzero(bare))}
    sizes = []
    while left:
        todo = deque([left.pop()])
        n = 0
        while todo:
            y, x = todo.popleft()
            n += 1
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    q = (y + dy, x + dx)
                    if q in left:
                        left.remove(q)
                        todo.append(q)
        sizes.append(n)
    return sorted(sizes, reverse=True)


def share(ink, painted):
    total = int(ink.sum())
    return float((ink & ~painted).sum()) / total if total else 0.0


def run(tool, assets, keys, device="desktop", taps=True, swipes=True, out=None, jobs=6):
    """Traces `keys` (module keys) with the scene's tracer, `jobs` processes at a time, and
    answers a Trace per module atlas name."""
    out = out or tempfile.mkdtemp(prefix="scenetrace-")
    chunks = [keys[i::jobs] for i in range(min(jobs, len(keys)))]

    def one(chunk):
        cmd = [tool, "--assets", assets, "--out", out, "--device", device] + (["--taps"] if taps else []) + (["--swipes"] if swipes else []) + chunk
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
        done = subprocess.run(cmd, capture_output=True, text=True, env=env, check=False)
        lines = [json.loads(t) for t in done.stdout.splitlines() if t.startswith("{")]
        if done.returncode != 0 or len(lines) != len(chunk):
            raise RuntimeError(f"{os.path.basename(tool)} failed ({done.returncode}): {done.stderr[-2000:]}")
        return lines

    traces = {}
    with concurrent.futures.ThreadPoolExecutor(len(chunks) or 1) as pool:
        for lines in pool.map(one, chunks):
            for line in lines:
                traces[line["module"]] = Trace(line)
    return traces
