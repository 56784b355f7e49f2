"""The child's store as the app reads it (through pelmora-storetool), and what must hold of it."""

import os
import re
import subprocess

TRACING = re.compile(r"^mod-22-[cd]\d\d$")


class StoreTool:
    def __init__(self, build):
        self.exe = os.path.join(build, "tools", "stress", "pelmora-storetool")

    def seed(self, data, level, stage):
        os.makedirs(data, exist_ok=True)
        w, h = stage
        # The coordinate factor only has to be near the run's (the store allows half a unit).
        subprocess.run([self.exe, "seed", os.path.join(data, "store.db"), level, str(w), str(h),
                        str(getattr(stage, "f", h / 768))], check=True)

    def dump(self, data):
        """{(store, field): value}; raises when the store could not be opened cleanly."""
        path = os.path.join(data, "store.db")
        if not os.path.exists(path):
            return {}
        p = subprocess.run([self.exe, "dump", path], capture_output=True, text=True)
        if p.returncode != 0:
            raise StoreFault(f"the store did not open cleanly: {p.stdout.strip()} "
                             f"{p.stderr.strip()}")
        out = {}
        for line in p.stdout.splitlines():
            store, fld, value = line.split(" ", 2)
            out[(store, fld)] = value
        return out


class StoreFault(Exception):
    pass


def drawing_size(value):
    if not value.startswith("PlotData:"):
        return None
    _, w, h, _f, n = value.split(":")
    return float(w), float(h), int(n)


def check_progress(fields, stage):
    """Every tracing module is complete with a drawing made on this stage, or incomplete with
    none; answers the faults found."""
    faults = []
    stores = {s for (s, _) in fields if TRACING.match(s)}
    for s in sorted(stores):
        complete = fields.get((s, "complete")) == "bool:true"
        drawing = fields.get((s, "plotData"), "null")
        size = drawing_size(drawing)
        if complete and not size:
            faults.append(f"{s}: complete without a drawing ({drawing})")
        elif not complete and drawing != "null":
            faults.append(f"{s}: incomplete with a drawing")
        elif size and (abs(size[0] - stage[0]) >= 0.1 or abs(size[1] - stage[1]) >= 0.1):
            faults.append(f"{s}: drawing of {size[0]}x{size[1]} on a {stage[0]}x{stage[1]} stage")
        elif size and size[2] == 0:
            faults.append(f"{s}: an empty drawing")
    return faults


def check_kept(before, after):
    """What was committed before must still be there after a start, but for the start's own
    repair (a complete tracing module without its drawing goes back to incomplete)."""
    faults = []
    for key, value in before.items():
        now = after.get(key, "missing")
        if now == value:
            continue
        store, fld = key
        repaired = (TRACING.match(store) and fld == "complete" and value == "bool:true"
                    and before.get((store, "plotData"), "null") == "null" and now == "bool:false")
        if not repaired:
            faults.append(f"{store}.{fld}: {value} before, {now} after")
    return faults


def road_end_faults(fields):
    """The road ends on the Hindi voice with the sound on, and its reset left no progress."""
    by_field = {}
    for (store, fld), value in fields.items():
        by_field.setdefault(fld, []).append((store, value))
    faults = []
    if [v for _, v in by_field.get("prefLangKey", [])] != ["txt:hin"]:
        faults.append(f"voice {by_field.get('prefLangKey')}, not Hindi")
    if [v for _, v in by_field.get("sfxEnabled", [])] != ["bool:true"]:
        faults.append(f"sound {by_field.get('sfxEnabled')}, not on")
    kept = [store for store, v in by_field.get("complete", []) if v == "bool:true"]
    if kept:
        faults.append(f"still complete after the reset: {' '.join(kept)}")
    return faults


def values(fields, name):
    return sorted(v for (_, f), v in fields.items() if f == name)


def holds(fields, name, value):
    """The store holds what a road step set: "none" for a reset's "complete" means no module
    left complete; "bool:true" there, that the traced one is."""
    found = values(fields, name)
    if name == "complete":
        return ("bool:true" in found) == (value == "bool:true")
    return found == [value]


def road_faults(fields, marks, waits_met):
    """What the store must hold after a run of the road, from how far its frame log shows the
    road went. `marks` are the road's (line, field, value) steps that store a value and
    `waits_met` the input lines of the waits the log shows met. A step is taken for sure once
    a wait after it was met (the app played it and went on to the next scene): its value must
    be there unless a later step of the same field may have replaced it. A step after the last
    wait met may or may not have been taken before the loss."""
    reached = max(waits_met, default=0)
    faults = []
    for name in dict.fromkeys(f for _, f, _ in marks):
        steps = [(n, v) for n, f, v in marks if f == name]
        done = [v for n, v in steps if n < reached]
        if not done:
            continue
        allowed = done[-1:] + [v for n, v in steps if n > reached]
        if not any(holds(fields, name, v) for v in allowed):
            faults.append(f"{name} {values(fields, name)}, not {' or '.join(allowed)}, though the "
                          f"frame log shows the road past its step (waits met up to line "
                          f"{reached})")
    return faults
