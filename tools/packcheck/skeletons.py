"""Checks the skeleton files of the assets' "anim" folder against the atlases and layout records
they are drawn with: region sizes, placing slots, the animations the app plays, and titles that
must start unseen. Poses skeletons the way the runtime does (docs/skeleton-format.md)."""
import glob
import json
import math
import os

PX = 2  # art pixels per art point
TOLERANCE = 0.5  # art pixels

# What the scenes expect of each skeleton they spawn: the atlas they spawn it with, the
# animations they play, the record its origin sits on, and an animation that must begin with
# every region unseen (the scene shows the skeleton at that animation's first frame).
SKELETONS = {
    "splashphant": {"atlas": "splash", "plays": ["main", "add"]},
    "title": {"atlas": "splash", "plays": ["in"], "origin": "splash-title", "starts_unseen": "in"},
    "subtitle": {"atlas": "splash", "plays": ["in"], "origin": "splash-subtitle-lite",
                 "starts_unseen": "in"},
    "hero": {"atlas": "anim", "plays": []},
    # The word scene's elephant: its walk of 6 s must stomp ("hit") every 0.5 s, nine times
    # at least.
    "czphant": {"atlas": "cloze-z00", "plays": ["main"], "hits": {"animation": "main",
                "period": 0.5, "within": 6, "at_least": 9}},
    "attainphant": {"atlas": "badge-attain", "plays": ["main", "add", "throw"]},
    "arrows": {"atlas": "combo-m00", "plays": ["main"]},
}


def is_ui(name):
    return "-" in name and name.split("-")[-1].lower().split(".")[0] == "ui"


# -- posing --------------------------------------------------------------------------------
def _cubic(t, p1, p2):
    u = 1 - t
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t ** 3


def curve_at(curve, f):
    if curve in (None, "linear"):
        return f
    if curve == "stepped":
        return 1.0 if f >= 1 else 0.0
    cx1, cy1, cx2, cy2 = curve
    lo, hi = 0.0, 1.0
    for _ in range(40):  # x(t) rises from 0 to 1
        mid = (lo + hi) / 2
        lo, hi = (mid, hi) if _cubic(mid, cx1, cx2) < f else (lo, mid)
    return _cubic((lo + hi) / 2, cy1, cy2)


def sample(keys, t, fields, defaults):
    """The keyed values at time t, or None before the first key."""
    if not keys or t < keys[0].get("time", 0):
        return None
    for a, b in zip(keys, keys[1:]):
        ta, tb = a.get("time", 0), b.get("time", 0)
        if ta <= t < tb:
            f = curve_at(a.get("curve"), (t - ta) / (tb - ta))
            return [a.get(k, d) + (b.get(k, d) - a.get(k, d)) * f for k, d in zip(fields, defaults)]
    last = keys[-1]
    return [last.get(k, d) for k, d in zip(fields, defaults)]


def colour(text):
    text = text or "ffffffff"
    return [int(text[i:i + 2], 16) / 255 for i in range(0, len(text), 2)] + ([1.0] if len(text) == 6 else [])


class Pose:
    """World transforms and slot colours of a skeleton at a time of one animation (or set-up)."""

    def __init__(self, data, animation=None, t=0.0):
        anim = (data.get("animations") or {}).get(animation, {}) if animation else {}
        self.bones = {}
        for bone in data["bones"]:
            self.bones[bone["name"]] = self._world(bone, anim.get("bones", {}).get(bone["name"], {}), t)
        self.colours = {}
        for slot in data.get("slots", []):
            keys = [dict(zip("rgba", colour(k.get("color"))), time=k.get("time", 0), curve=k.get("curve"))
                    for k in anim.get("slots", {}).get(slot["name"], {}).get("color", [])]
            self.colours[slot["name"]] = sample(keys, t, "rgba", [1] * 4) or colour(slot.get("color"))

    def _world(self, bone, timelines, t):
        x, y = bone.get("x", 0), bone.get("y", 0)
        rot, sx, sy = bone.get("rotation", 0), bone.get("scaleX", 1), bone.get("scaleY", 1)
        shx, shy = bone.get("shearX", 0), bone.get("shearY", 0)
        v = sample(timelines.get("rotate"), t, ["angle"], [0])
        rot += v[0] if v else 0
        v = sample(timelines.get("translate"), t, ["x", "y"], [0, 0])
        x, y = (x + v[0], y + v[1]) if v else (x, y)
        v = sample(timelines.get("scale"), t, ["x", "y"], [1, 1])
        sx, sy = (sx * v[0], sy * v[1]) if v else (sx, sy)
        v = sample(timelines.get("shear"), t, ["x", "y"], [0, 0])
        shx, shy = (shx + v[0], shy + v[1]) if v else (shx, shy)
        rx, ry = math.radians(rot + shx), math.radians(rot + 90 + shy)
        la, lc, lb, ld = math.cos(rx) * sx, math.sin(rx) * sx, math.cos(ry) * sy, math.sin(ry) * sy
        parent = self.bones.get(bone.get("parent"))
        if parent is None:
            return (la, lb, lc, ld, x, y)
        pa, pb, pc, pd, px, py = parent
        return (pa * la + pb * lc, pa * lb + pb * ld, pc * la + pd * lc, pc * lb + pd * ld,
                px + pa * x + pb * y, py + pc * x + pd * y)

    def corners(self, bone, region):
        """The region's four corners in skeleton space."""
        a, b, c, d, wx, wy = self.bones[bone]
        r = math.radians(region.get("rotation", 0))
        hw = region["width"] * region.get("scaleX", 1) / 2
        hh = region["height"] * region.get("scaleY", 1) / 2
        out = []
        for lx, ly in ((-hw, -hh), (hw, -hh), (hw, hh), (-hw, hh)):
            ox = region.get("x", 0) + lx * math.cos(r) - ly * math.sin(r)
            oy = region.get("y", 0) + lx * math.sin(r) + ly * math.cos(r)
            out.append((wx + a * ox + b * oy, wy + c * ox + d * oy))
        return out


def regions(data):
    """(slot, region attachment name, region) for every slot's set-up region, in draw order."""
    out = []
    for slot in data.get("slots", []):
        name = slot.get("attachment")
        att = (data.get("attachments") or {}).get(slot["name"], {}).get(name) if name else None
        if att is not None and att.get("type", "region") == "region":
            out.append((slot, name, att))
    return out


def box(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


# -- checks --------------------------------------------------------------------------------
class SkeletonCheck:
    def __init__(self, checker, records):
        self.c, self.records = checker, records

    def run(self):
        folder = os.path.join(self.c.assets, "anim")
        files = {os.path.basename(p)[:-5]: p for p in glob.glob(os.path.join(folder, "*.json"))}
        for name in sorted(set(SKELETONS) - set(files)):
            self.c.fail(f"anim/{name}.json", "is missing")
        for name, path in sorted(files.items()):
            try:
                with open(path, encoding="utf-8") as f:
                    data = json.load(f)
                self.check(name, data)
            except (OSError, ValueError, KeyError, TypeError, AttributeError) as e:
                self.c.fail(f"anim/{name}.json", f"cannot be read as a skeleton: {e!r}")
        return len(files)

    def check(self, name, data):
        where = f"anim/{name}.json"
        expected = SKELETONS.get(name, {})
        pose = Pose(data)
        offsets = {}
        for slot, att_name, region in regions(data):
            texture = region.get("texture", att_name)
            if self.region_fits(where, name, expected, slot, texture, region):
                offsets[slot["name"]] = self.offset(pose, slot, texture, region)
        self.check_placing(where, name, expected, offsets)
        if "origin" in expected:
            self.check_origin(where, expected["origin"], offsets)
        for anim in expected.get("plays", []):
            if anim not in (data.get("animations") or {}):
                self.c.fail(where, f'has no animation "{anim}", which the app plays')
        if "hits" in expected:
            self.check_hits(where, data, expected["hits"])
        if expected.get("starts_unseen") in (data.get("animations") or {}):
            self.check_unseen(where, data, expected["starts_unseen"])
        if "event_sounds" in expected:
            self.check_event_sounds(where, data, expected["event_sounds"])

    def check_event_sounds(self, where, data, folder):
        """Every "sfx" event names a sound of the folder the scene loads for the animation."""
        for anim, body in (data.get("animations") or {}).items():
            for event in body.get("events", []):
                if event.get("name") == "sfx" and event.get("string"):
                    rel = f'{folder}/{event["string"]}.mp3'
                    if not os.path.exists(os.path.join(self.c.assets, rel)):
                        self.c.fail(where, f'animation "{anim}" plays "{event["string"]}", but {rel} is missing')

    def check_hits(self, where, data, want):
        anim = (data.get("animations") or {}).get(want["animation"]) or {}
        times = sorted(e.get("time", 0) for e in anim.get("events", []) if e.get("name") == "hit")
        duration = anim.get("duration", 0)
        if not times or duration <= 0:
            self.c.fail(where, f'"{want["animation"]}" sends no "hit" event')
            return
        looped = [t + k * duration for k in range(int(want["within"] / duration) + 1) for t in times]
        looped = [t for t in looped if t < want["within"]]
        gaps = [b - a for a, b in zip(looped, looped[1:])]
        if len(looped) < want["at_least"] or any(abs(g - want["period"]) > 0.01 for g in gaps):
            self.c.fail(where, f'"{want["animation"]}" hits {len(looped)} times in {want["within"]:g} s '
                               f'looped, not every {want["period"]:g} s at least {want["at_least"]} times')

    def region_fits(self, where, name, expected, slot, texture, region):
        label = f'{where} slot "{slot["name"]}"'
        rec = self.records.get(texture)
        if rec is None:
            self.c.fail(label, f'region "{texture}" has no layout record')
            return False
        atlas = region.get("atlas") or expected.get("atlas") or (rec["tas"] or [""])[0]
        atlas = atlas + "-ui" if is_ui(texture) and not is_ui(atlas) else atlas
        for v in ((1, 1.5, 2) if is_ui(atlas) else (1, 2)):
            if texture not in self.c.atlases.get((atlas, float(v)), {}):
                self.c.fail(label, f'region "{texture}" is not in the atlas {atlas}~{v:g}x')
                return False
        want = (rec["width"] * PX, rec["height"] * PX)
        if abs(region["width"] - want[0]) > 0.01 or abs(region["height"] - want[1]) > 0.01:
            self.c.fail(label, f'region "{texture}" is {region["width"]}x{region["height"]} art pixels, '
                               f"its layer {want[0]:g}x{want[1]:g}")
            return False
        return True

    def offset(self, pose, slot, texture, region):
        """Where the region's box lies in the skeleton less where its layer lies on the board."""
        left, top, _, _ = box(pose.corners(slot["bone"], region))
        rec = self.records[texture]
        art_left = (rec["x"] - rec["regPercX"] * rec["width"]) * PX
        art_top = (rec["y"] - rec["regPercY"] * rec["height"]) * PX
        return left - art_left, top - art_top, texture

    def check_placing(self, where, name, expected, offsets):
        """The scene lines the skeleton up by its first "anim-NAME-" texture; every placing slot
        must then land on its layer."""
        placing = {s: o for s, o in offsets.items() if s.startswith("anim-") and s in self.records}
        for slot, (_, _, texture) in placing.items():
            if texture != slot:
                self.c.fail(f'{where} slot "{slot}"', f'shows "{texture}", not its own layer')
        atlas = expected.get("atlas")
        prefix = f"anim-{name}-"
        names = sorted(n for n in self.c.atlases.get((atlas, 2.0), {}) if n.startswith(prefix)) if atlas else []
        if names and names[0] not in placing:
            self.c.fail(where, f'has no slot "{names[0]}" showing its layer, the first "{prefix}" texture '
                               "the scene lines it up by")
        if placing:
            self.same_offset(where, placing, placing.get(names[0]) if names else None)

    def check_origin(self, where, origin, offsets):
        rec = self.records.get(origin)
        if rec is None:
            self.c.fail(where, f'origin record "{origin}" is missing')
            return
        self.same_offset(where, offsets, (-rec["x"] * PX, -rec["y"] * PX, origin))

    def same_offset(self, where, offsets, first):
        first = first or next(iter(offsets.values()))
        for slot, (dx, dy, texture) in offsets.items():
            if abs(dx - first[0]) > TOLERANCE or abs(dy - first[1]) > TOLERANCE:
                self.c.fail(f'{where} slot "{slot}"', f'region "{texture}" lies ({dx - first[0]:+.1f}, '
                                                      f"{dy - first[1]:+.1f}) art pixels off its layer "
                                                      f'relative to "{first[2]}"')

    def check_unseen(self, where, data, anim):
        pose = Pose(data, anim, 0.0)
        for slot, _, region in regions(data):
            corners = pose.corners(slot["bone"], region)
            x0, y0, x1, y1 = box(corners)
            area = (x1 - x0) * (y1 - y0)
            if pose.colours[slot["name"]][3] > 0.001 and area > 0.01:
                self.c.fail(f'{where} slot "{slot["name"]}"', f'shows at the start of "{anim}"')
