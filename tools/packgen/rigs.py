"""Skeleton files (assets/anim/NAME.json) from the rig descriptions in pack/anim. A rig names the
art layers its slots show; the bones, the regions' sizes and their places are taken from the art
manifests, so a skeleton always covers its art exactly as the layout has it."""
import copy
import glob
import os
import re

from jsonlines import SourceError, load

RIG_FIELDS = {"doc", "atlas", "origin", "bones", "slots", "each", "events", "animations", "note"}
BONE_FIELDS = {"name", "parent", "at", "length"}
SLOT_FIELDS = {"name", "bone", "layer", "color"}
EACH_FIELDS = {"layers", "parent", "pivot", "stagger", "animations"}
PX = 2  # art pixels per art point


def _fail(path, obj, message):
    raise SourceError(path, getattr(obj, "line", 1), message)


def _fields(path, obj, allowed, where):
    if not isinstance(obj, dict):
        _fail(path, obj, f"{where} is a JSON object")
    unknown = sorted(set(obj) - allowed)
    if unknown:
        _fail(path, obj, f'{where}: unknown field "{unknown[0]}"')


def _natural(name):
    """Sort key that puts "x-2" before "x-10"."""
    return [int(p) if p.isdigit() else p for p in re.split(r"(\d+)", name)]


def _r(v):
    v = round(v, 3)
    return int(v) if v == int(v) else v


class Rig:
    def __init__(self, pack, path, src=None, name=None):
        """A rig file, or (src given) a rig made by code and named by name."""
        self.pack, self.path = pack, path
        self.name = name or os.path.splitext(os.path.basename(path))[0]
        self.src = load(path) if src is None else src
        _fields(path, self.src, RIG_FIELDS, f'rig "{self.name}"')
        for key in ("doc", "atlas", "bones"):
            if key not in self.src:
                _fail(path, self.src, f'rig "{self.name}": missing field "{key}"')
        if self.src["doc"] not in pack.docs:
            _fail(path, self.src, f'rig "{self.name}": no manifest makes the art document "{self.src["doc"]}"')
        self.layers = set(pack.docs[self.src["doc"]][0])
        self.points = {}  # bone name -> its place on the board, art points
        self.bones, self.slots, self.attachments = [], [], {}

    # -- places ----------------------------------------------------------
    def layer(self, name, obj):
        if name not in self.layers or name not in self.pack.textures:
            _fail(self.path, obj, f'layer "{name}" is not a layer of {self.src["doc"]}')
        return self.pack.textures[name]

    def box_point(self, tex, frac):
        """A point of the layer's box, frac (0..1, 0..1) from its top left."""
        left, top = tex.x - tex.reg[0] * tex.w, tex.y - tex.reg[1] * tex.h
        return left + frac[0] * tex.w, top + frac[1] * tex.h

    def origin(self):
        o = self.src.get("origin", [0, 0])
        if isinstance(o, str):
            return self.layer(o, self.src).x, self.layer(o, self.src).y
        if isinstance(o, list) and len(o) == 2:
            return tuple(o)
        _fail(self.path, self.src, '"origin" is a layer name or [x, y] in art points')

    def place(self, at, parent, obj):
        if parent is not None and parent not in self.points:
            _fail(self.path, obj, f'bone "{obj.get("name", "")}": parent "{parent}" is not a bone listed before it')
        if at is None:
            return self.points[parent] if parent else self.origin()
        if isinstance(at, list) and len(at) == 2:
            return tuple(at)
        if isinstance(at, dict) and "layer" in at:
            return self.box_point(self.layer(at["layer"], obj), at.get("pivot", [0.5, 0.5]))
        _fail(self.path, obj, '"at" is [x, y] in art points or {"layer": NAME, "pivot": [fx, fy]}')

    # -- bones and slots ---------------------------------------------------
    def add_bone(self, name, parent, point, obj, length=None):
        if name in self.points:
            _fail(self.path, obj, f'bone "{name}" is listed twice')
        if parent is not None and parent not in self.points:
            _fail(self.path, obj, f'bone "{name}": parent "{parent}" is not a bone listed before it')
        base = self.points[parent] if parent else self.origin()
        bone = {"name": name}
        if parent:
            bone["parent"] = parent
        bone["x"], bone["y"] = _r((point[0] - base[0]) * PX), _r((point[1] - base[1]) * PX)
        if length:
            bone["length"] = length
        self.points[name] = point
        self.bones.append(bone)

    def add_slot(self, name, bone, layer, obj, color=None):
        if any(s["name"] == name for s in self.slots):
            _fail(self.path, obj, f'slot "{name}" is listed twice')
        if bone not in self.points:
            _fail(self.path, obj, f'slot "{name}": unknown bone "{bone}"')
        tex = self.layer(layer, obj)
        if not tex.has_image or tex.atlas_name != self.src["atlas"]:
            _fail(self.path, obj, f'slot "{name}": layer "{layer}" is no image of the atlas "{self.src["atlas"]}"')
        cx, cy = self.box_point(tex, (0.5, 0.5))
        bx, by = self.points[bone]
        slot = {"name": name, "bone": bone, "attachment": layer}
        if color:
            slot["color"] = color
        self.slots.append(slot)
        self.attachments[name] = {layer: {"x": _r((cx - bx) * PX), "y": _r((cy - by) * PX),
                                          "width": _r(tex.w * PX), "height": _r(tex.h * PX)}}

    def read_parts(self):
        for b in self.src["bones"]:
            _fields(self.path, b, BONE_FIELDS, "a bone")
            if "name" not in b:
                _fail(self.path, b, 'a bone without "name"')
            parent = b.get("parent")
            self.add_bone(b["name"], parent, self.place(b.get("at"), parent, b), b, b.get("length"))
        for s in self.src.get("slots", []):
            _fields(self.path, s, SLOT_FIELDS, "a slot")
            for key in ("name", "bone", "layer"):
                if key not in s:
                    _fail(self.path, s, f'a slot without "{key}"')
            self.add_slot(s["name"], s["bone"], s["layer"], s, s.get("color"))

    # -- repeated parts ------------------------------------------------------
    def read_each(self, animations):
        for each in self.src.get("each", []):
            _fields(self.path, each, EACH_FIELDS, '"each"')
            try:
                pattern = re.compile(each.get("layers", ""))
            except re.error as e:
                _fail(self.path, each, f'"layers" is no regular expression: {e}')
            names = sorted((n for n in self.layers if pattern.search(n)), key=_natural)
            if not names:
                _fail(self.path, each, f'"layers" "{pattern.pattern}" matches no layer of {self.src["doc"]}')
            for k, name in enumerate(names):
                tex = self.layer(name, each)
                self.add_bone(name, each.get("parent"), self.box_point(tex, each.get("pivot", [0.5, 0.5])), each)
                self.add_slot(name, name, name, each)
                self.stagger(animations, each, name, k * each.get("stagger", 0))

    @staticmethod
    def shifted(keys, dt):
        out = []
        for key in keys:
            key = copy.deepcopy(dict(key))
            key["time"] = _r(key.get("time", 0) + dt)
            out.append(key)
        if out and out[0]["time"] > 0:
            # Hold the first pose from the start, so the part waits in it for its turn.
            out.insert(0, {**out[0], "time": 0, "curve": "stepped"})
        return out

    def stagger(self, animations, each, name, dt):
        for anim, parts in each.get("animations", {}).items():
            target = animations.setdefault(anim, {})
            for kind, group in (("bone", "bones"), ("slot", "slots")):
                for timeline, keys in parts.get(kind, {}).items():
                    target.setdefault(group, {}).setdefault(name, {})[timeline] = self.shifted(keys, dt)

    # -- animations ----------------------------------------------------------
    def check_animations(self, animations):
        slots = {s["name"] for s in self.slots}
        for anim, body in animations.items():
            for group, known in (("bones", self.points), ("slots", slots)):
                for name in body.get(group, {}):
                    if name not in known:
                        _fail(self.path, body, f'animation "{anim}": unknown {group[:-1]} "{name}"')

    def build(self):
        self.read_parts()
        animations = copy.deepcopy(self.src.get("animations", {}))
        self.read_each(animations)
        self.check_animations(animations)
        out = {"bones": self.bones, "slots": self.slots, "attachments": self.attachments}
        if "events" in self.src:
            out["events"] = self.src["events"]
        out["animations"] = animations
        return out


def make_all(pack, pack_dir, generated=None, source="?"):
    """Every rig's skeleton, by skeleton name; stops at the first faulty rig. generated: rigs
    made by code, by skeleton name."""
    paths = sorted(glob.glob(os.path.join(pack_dir, "anim", "*.json")))
    out = {os.path.splitext(os.path.basename(p))[0]: Rig(pack, p).build() for p in paths}
    for name, src in sorted((generated or {}).items()):
        if name in out:
            raise SourceError(source, 1, f'skeleton "{name}" is also made by pack/anim/{name}.json')
        out[name] = Rig(pack, source, src, name).build()
    return out


def write_all(skeletons, assets, write_if_changed, dump):
    """Writes the skeleton files and removes those no rig makes any more."""
    folder = os.path.join(assets, "anim")
    os.makedirs(folder, exist_ok=True)
    for name, skeleton in skeletons.items():
        write_if_changed(os.path.join(folder, name + ".json"), dump(skeleton))
    for stale in set(os.listdir(folder)) - {n + ".json" for n in skeletons}:
        if stale.endswith(".json"):
            os.remove(os.path.join(folder, stale))
