#!/usr/bin/python3
"""The whole app under stress.

  stress.py monkey   random input on every device, from a first launch and from stores with
                     partial and full progress, in the sanitizer build
  stress.py kills    the app killed at random moments of the road and started again
  stress.py damage   every kind of file the app reads truncated, emptied or filled with garbage
  stress.py window   the road in a real X window: screenshots from the X server, frame times
  stress.py display  the X server killed under the app: it ends at once and keeps its store

Each prints one line a case and a summary, and exits 1 when any case found a fault; the
faulty case's logs stay in --work.
"""

import argparse
import collections
import concurrent.futures
import os
import random
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from apprun import DEVICES, App  # noqa: E402
from damage import damage_cases  # noqa: E402
from lostdisplay import lost_display_cases  # noqa: E402
from monkey import Monkey, shifted  # noqa: E402
from roads import ROAD_ARGS, Board, RoadError, prober, road_for  # noqa: E402
from store import StoreFault, StoreTool, check_kept, check_progress, road_end_faults  # noqa: E402
from window import window_run  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS = ("fresh", "partial", "full")
FIRST = "first"  # the app's own first scene, as on a launch


def write_lines(path, lines):
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def road_phase(fields):
    """How far along the road a store is, from what it holds."""
    lang = next((v for (_, f), v in fields.items() if f == "prefLangKey"), None)
    done = any(f == "complete" and v == "bool:true" for (_, f), v in fields.items())
    if lang is None:
        return "before the language"
    if lang == "txt:eng":
        return "traced" if done else "English"
    return "Hindi, traced" if done else "Hindi, reset"


def tail(text, n=40):
    return "\n".join(text.splitlines()[-n:])


class Runner:
    def __init__(self, args):
        self.args = args
        self.work = args.work or tempfile.mkdtemp(prefix="pelmora-stress-")
        os.makedirs(self.work, exist_ok=True)
        self.app = App(args.build, SOURCE)
        self.tool = StoreTool(args.build)
        self.stages = {}
        self.roads = {}

    def stage(self, device):
        if device not in self.stages:
            self.stages[device] = self.app.stage_of(device, self.work)
        return self.stages[device]

    # --- random input -----------------------------------------------------------------------

    def monkey_case(self, seed, device, level, scene):
        start = [] if scene == FIRST else ["--scene", scene]
        name = f"monkey-{device}-{level}-{seed}" + ("" if scene == FIRST else f"-{scene}")
        case = os.path.join(self.work, name)
        data = os.path.join(case, "data")
        os.makedirs(case, exist_ok=True)
        stage = self.stage(device)
        if level != "fresh":
            self.tool.seed(data, level, stage)
        seconds = self.args.seconds
        hot = Board(stage, self.app.assets).hot_points()
        lines = Monkey(seed, *stage, self.args.pace, hot).lines(seconds)
        offset, starts, scenes = 0.0, 0, []
        while True:
            starts += 1
            inp, log = os.path.join(case, f"in-{starts}.txt"), os.path.join(case, f"f-{starts}.log")
            write_lines(inp, shifted(lines, offset))
            # The app's own draws come from the seed too, so a faulty case replays exactly.
            # A restart after a back key begins where a relaunch does, at the app's first scene.
            out = self.app.run(data, device, until=seconds - offset, input_file=inp, frame_log=log,
                               extra=["--seed", str(seed)] + (start if starts == 1 else []))
            scenes += out.log.scenes()
            if out.status != 0 or out.sanitizer_fault:
                return name, [f"start {starts} ended with status {out.status}:\n" +
                              tail(out.stderr)], scenes
            # An untaken back key ends the app, as on a phone: start it again on the same store.
            left = seconds - offset - (out.log.end_clock or 0)
            if out.log.end_reason != "back" or left < 1:
                break
            offset += out.log.end_clock
        return name, self.store_faults(data, device), scenes

    def store_faults(self, data, device):
        """Starts the app once more on the store: it must open cleanly and keep what it held."""
        stage = self.stage(device)
        try:
            before = self.tool.dump(data)
            out = self.app.run(data, device, until=0.5, extra=["--draw-shots-only"])
            if out.status != 0 or out.sanitizer_fault:
                return [f"the next start ended with status {out.status}:\n" + tail(out.stderr)]
            after = self.tool.dump(data)
        except StoreFault as e:
            return [str(e)]
        return check_kept(before, after) + check_progress(after, stage)

    def monkey(self):
        cases = [(seed, dev, lvl, scene) for seed in self.args.seeds
                 for dev in self.args.devices for lvl in self.args.levels
                 for scene in self.args.scenes]
        for dev in self.args.devices:
            self.stage(dev)
        return self.parallel(self.monkey_case, cases)

    def parallel(self, fn, cases, what="scenes"):
        faults, tally = 0, collections.Counter()
        with concurrent.futures.ThreadPoolExecutor(self.args.jobs) as pool:
            for name, found, seen in pool.map(lambda c: fn(*c), cases):
                faults += bool(found)
                tally.update(list(dict.fromkeys(seen)))
                print(f"{'FAULT' if found else 'ok   '} {name}  {what}: {' '.join(dict.fromkeys(seen))}",
                      flush=True)
                for f in found:
                    print("      " + f.replace("\n", "\n      "), flush=True)
        print(f"{what}: " + "; ".join(f"{k} {n}" for k, n in sorted(tally.items())), flush=True)
        print(f"{len(cases) - faults} passed, {faults} failed", flush=True)
        return faults

    # --- kills mid-write --------------------------------------------------------------------

    def road_args(self):
        # Every run of the road draws the same gate question, which its probe answered.
        return ["--draw-shots-only", "--seed", str(self.args.seeds[0])] + ROAD_ARGS

    def road(self, device):
        """The whole road with its settings leg, found by playing it up to each question."""
        if device not in self.roads:
            probe = prober(self.app, device, self.work, self.road_args())
            lines = road_for(device, self.stage(device), SOURCE, self.app.assets, probe)
            path = os.path.join(self.work, f"road-{device}.txt")
            write_lines(path, lines)
            self.roads[device] = (path, float(lines[-1].split()[0]))
        return self.roads[device]

    def kill_case(self, index, device, seconds, wall):
        rng = random.Random(self.args.seeds[0] * 1000 + index)
        name = f"kill-{device}-{index}"
        case = os.path.join(self.work, name)
        data = os.path.join(case, "data")
        os.makedirs(data, exist_ok=True)
        road, _ = self.road(device)
        p = self.app.start(data, device, until=seconds, input_file=road, extra=self.road_args())
        at = rng.uniform(0.05, wall)
        time.sleep(at)
        if p.poll() is not None:
            return name, [], [f"ended before the kill at {at:.2f} s"]
        p.kill()
        p.wait()
        try:
            before = self.tool.dump(data)
        except StoreFault as e:
            return name, [f"after a kill at {at:.2f} s: {e}"], []
        found = self.store_faults(data, device)
        return name, [f"kill at {at:.2f} s: {f}" for f in found], [road_phase(before)]

    def kills(self):
        device = self.args.devices[0]
        try:
            road, length = self.road(device)
        except RoadError as e:
            print(f"FAULT the road could not be laid: {e}")
            return 1
        seconds = max(self.args.seconds, length + 1)
        whole = os.path.join(self.work, "kill-whole")
        t0 = time.monotonic()
        out = self.app.run(whole, device, until=seconds, input_file=road, extra=self.road_args())
        wall = time.monotonic() - t0
        if out.status != 0 or out.sanitizer_fault:
            print(f"FAULT the whole road without a kill: status {out.status}\n{tail(out.stderr)}")
            return 1
        missed = road_end_faults(self.tool.dump(whole))
        if missed:
            print("FAULT the road did not reach its end: " + "; ".join(missed))
            return 1
        print(f"the road takes {wall:.2f} s ({length:.0f} s of app time) without a kill",
              flush=True)
        return self.parallel(self.kill_case,
                             [(i, device, seconds, wall) for i in range(self.args.kills)],
                             "store at the kill")

    # --- damaged files ----------------------------------------------------------------------

    def damage(self):
        device = self.args.devices[0]
        faults = damage_cases(self.app, self.tool, self.work, device, self.stage(device),
                              self.args.seconds, SOURCE, self.args.jobs)
        return faults

    # --- a real window ----------------------------------------------------------------------

    def window(self):
        faults = 0
        for device in self.args.devices:
            faults += window_run(self.args.release, device, self.args.seconds, self.work, SOURCE)
        return faults

    # --- the display going away -------------------------------------------------------------

    def display_case(self, name, run):
        case = os.path.join(self.work, "display-" + name)
        os.makedirs(case, exist_ok=True)
        lost, found = run(case)
        e = lost.ending
        if not e or e.gone is None:
            return name, found, []
        held = f", input held {lost.seen.held():.1f} s by its waits" if lost.seen.waits else ""
        return name, found, [f"ended {e.ended:.1f} s after, gone {e.gone:.1f} s after{held}"]

    def display(self):
        device = self.args.devices[0]
        try:
            cases = lost_display_cases(self, device, self.args.kills)
        except RoadError as e:
            print(f"FAULT the road could not be laid: {e}")
            return 1
        return self.parallel(self.display_case, cases, "the server's end")


def parse(argv):
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("what", choices=["monkey", "kills", "damage", "window", "display"])
    p.add_argument("--build", default=os.path.join(SOURCE, "build", "sanitize"),
                   help="the build whose app runs (default: the sanitizer build)")
    p.add_argument("--release", default=os.path.join(SOURCE, "build", "release"),
                   help="the build that the window run uses")
    p.add_argument("--work", help="a folder for the cases' data and logs (default: a new one)")
    p.add_argument("--seeds", type=lambda s: [int(x) for x in s.split(",")], default=[1, 2, 3])
    p.add_argument("--devices", type=lambda s: s.split(","), default=list(DEVICES))
    p.add_argument("--levels", type=lambda s: s.split(","), default=list(LEVELS))
    p.add_argument("--seconds", type=float, default=40, help="app seconds a case")
    p.add_argument("--pace", choices=["child", "fast"], default="child")
    p.add_argument("--scenes", type=lambda s: s.split(","), default=[FIRST],
                   help="monkey: scenes to start in (--scene), or 'first' for a plain launch")
    p.add_argument("--kills", type=int, default=20, help="kills: the app's; display: the X server's")
    p.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    p.add_argument("--keep", action="store_true", help="keep --work even when all pass")
    return p.parse_args(argv)


def main(argv):
    args = parse(argv)
    runner = Runner(args)
    faults = getattr(runner, args.what)()
    if not faults and not args.keep and not args.work:
        shutil.rmtree(runner.work, ignore_errors=True)
    elif faults:
        print(f"logs: {runner.work}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
