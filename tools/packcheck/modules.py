"""Checks what the tracing modules and the module-menu pages load: every module atlas with its
guide, letter, word picture, animation regions and patterns, guides that lie under their stroke
files, the letter pictures at the size the brush assumes, every menu page with the images of
its modules, and the voices and sounds these scenes play."""
import json
import os

CHAR_TO_GUIDE = 500 / 1800
ON_INK = 0.97  # share of each stroke's samples that must lie on its guide's ink
UNPAINTED = 0.04  # share of a guide's ink an exact trace through the tracing scene may leave bare
LANGS = ("eng", "hin")

# The catalogue: activity key, module atlas prefix, menu texture prefix, modules, menu offset.
ACTIVITIES = [
    ("cursive-vowel", "cursive", "cv", [f"c{i:02d}" for i in range(10)] + ["c46", "c47"], 0),
    ("cursive-consonant", "cursive", "cv", [f"c{i:02d}" for i in range(10, 46)], 4),
    ("cursive-drawing", "drawing", "cv", [f"d{i:02d}" for i in range(18)], 0),
    ("combo", "combo", "cb", [f"m{i:02d}" for i in range(9)], 0),
    ("cloze", "cloze", "cz", ["z03", "z01", "z02", "z00"] + [f"z{i:02d}" for i in range(4, 15)], 0),
]
TRACING = [(p, k) for _, p, _, keys, _ in ACTIVITIES[:3] for k in keys]
COMMON_ART = ["cv-common-start-dot", "cv-common-dot", "cv-common-start-arrow", "cv-common-start-pt",
              "cv-common-brush-dot", "cv-common-brush-stroke", "cv-common-no-sprite", "common-home-btn-ui",
              "common-back-btn-ui", "common-prev-btn-ui", "common-next-btn-ui", "common-restart-btn-ui",
              "common-play-btn-ui", "common-square"]
SCENE_SOUNDS = (["audio/sfx/cursive/dot-pop"]
                + [f"audio/lang/{lang}/cursive/{n}" for lang in LANGS for n in ("cursive-prompt", "cursive-is-for")]
                + [f"audio/lang/{lang}/cursive-menu/menu-prompt-{a[0]}" for lang in LANGS for a in ACTIVITIES])
ANIMATIONS = ["idle", "feature"]


def skeleton_expectations():
    """What the tracing scene expects of each module's skeleton (see skeletons.SKELETONS)."""
    return {k: {"atlas": f"{p}-{k}", "plays": ANIMATIONS, "event_sounds": f"audio/sfx/_anim-{k}"}
            for p, k in TRACING}


def _bezier(seg, t):
    if len(seg) == 2:
        seg = [seg[0], seg[0], seg[1], seg[1]]
    u = 1 - t
    return tuple(u ** 3 * seg[0][i] + 3 * u * u * t * seg[1][i] + 3 * u * t * t * seg[2][i] + t ** 3 * seg[3][i]
                 for i in (0, 1))


class ModuleCheck:
    def __init__(self, checker, records):
        self.c, self.records = checker, records
        self.shares = {}  # module atlas -> share of its guide an exact trace leaves bare
        self.traces = {}  # module atlas -> what the tracing scene showed after an exact trace

    def names(self, atlas):
        return self.c.atlases.get((atlas, 2.0))

    def sound(self, where, rel):
        if not os.path.exists(os.path.join(self.c.assets, rel + ".mp3")):
            self.c.fail(where, f'sound "{rel}.mp3" is missing')

    def run(self):
        for name in COMMON_ART:
            if name not in self.records:
                self.c.fail("textures.json", f'common tracing and menu art "{name}" has no record')
        for rel in SCENE_SOUNDS:
            self.sound("tracing and menu scenes", rel)
        self.trace_modules()
        for prefix, key in TRACING:
            self.check_module(prefix, key)
        for _, prefix, tx, keys, offset in ACTIVITIES:
            for page in range((len(keys) + 2) // 3):
                self.check_page(f"{prefix}-menu-{page + offset}", tx, keys[page * 3:page * 3 + 3])

    # -- one tracing module ------------------------------------------------------------------
    def check_module(self, prefix, key):
        atlas = f"{prefix}-{key}"
        names = self.names(atlas)
        if names is None:
            self.c.fail(atlas, "the module atlas is missing")
            return
        for v in (1.0, 1.5, 2.0):
            if (atlas + "-ui", v) not in self.c.atlases:
                self.c.fail(atlas, f"its companion {atlas}-ui~{v:g}x is missing")
        for tex in (f"cv-guide-{key}", f"cv-char-{key}"):
            if tex not in names:
                self.c.fail(atlas, f'does not hold "{tex}"')
                return
        if not any(n.startswith("common-bg-pattern-") for n in names):
            self.c.fail(atlas, "holds no background pattern")
        if not any(n.startswith(f"anim-{key}-") for n in names):
            self.c.fail(atlas, f'holds no "anim-{key}-" region: the module would have no animation')
        self.check_char_scale(atlas, key)
        self.check_voices(atlas, key, f"cv-word-{key}" in names)
        self.sound(atlas, f"audio/sfx/_anim-{key}/{key}-bg")
        self.check_guide(atlas, f"data/cursive/{atlas}.json", f"cv-guide-{key}")

    def check_char_scale(self, atlas, key):
        guide, char = self.records[f"cv-guide-{key}"], self.records[f"cv-char-{key}"]
        ratio = char["width"] / guide["width"]
        if abs(ratio / CHAR_TO_GUIDE - 1) > 0.02:
            self.c.fail(atlas, f"the letter picture is {ratio:.3f} of the guide's width, not 500/1800: "
                               "the brush would not keep its natural size")

    def check_voices(self, atlas, key, has_word):
        if key.startswith("d"):
            for lang in LANGS:
                self.sound(atlas, f"audio/lang/{lang}/_cursive-drawing-words/{key}-word")
            return
        self.sound(atlas, f"audio/lang/all/_cursive-letters/{key}")
        if has_word:
            self.sound(atlas, f"audio/lang/all/_cursive-words/{key}-word")
        else:
            for lang in LANGS:
                self.sound(atlas, f"audio/lang/{lang}/_cursive-no-word/{key}-no-word")

    def check_guide(self, atlas, stroke_rel, guide):
        """Each stroke runs over the guide's ink, mapped as the scene maps it, and together they
        leave little of the ink bare."""
        import cairo
        path = os.path.join(self.c.assets, stroke_rel)
        try:
            with open(path, encoding="utf-8") as f:
                strokes = json.load(f)["strokes"]
        except (OSError, ValueError, KeyError):
            return  # the stroke file check reports it
        alpha = self.guide_alpha(atlas, guide, cairo)
        if alpha is None:
            return
        rec, (get, w, h) = self.records[guide], alpha
        left, top = rec["x"] - rec["regPercX"] * rec["width"], rec["y"] - rec["regPercY"] * rec["height"]
        for i, stroke in enumerate(strokes):
            total = on = 0
            for seg in stroke["segments"]:
                samples = [tuple(seg[0])] if len(seg) == 1 else [_bezier(seg, j / 20) for j in range(21)]
                for x, y in samples:
                    px, py = int(x / 2 - left), int(y / 2 - top)  # the 1x sheet: one pixel a point
                    total += 1
                    on += 0 <= px < w and 0 <= py < h and get(px, py) > 127
            if total and on / total < ON_INK:
                self.c.fail(atlas, f'{100 * (1 - on / total):.0f}% of stroke {i} lies off the ink of "{guide}"')
        if atlas in self.traces:
            self.judge_trace(atlas, guide, self.traces[atlas])

    def trace_modules(self):
        """Every module whose stroke file and atlas are there, traced through the tracing scene."""
        tracer = self.c.tracer
        if not tracer:
            return
        import scenetrace
        keys = [k for p, k in TRACING if (self.c.trace_keys is None or k in self.c.trace_keys)
                and os.path.exists(os.path.join(self.c.assets, "data", "cursive", f"{p}-{k}.json"))
                and self.names(f"{p}-{k}") is not None]
        try:
            self.traces = scenetrace.run(tracer, self.c.assets, keys)
        except (OSError, RuntimeError) as e:
            self.c.fail("tracing scene", f"the modules could not be traced: {e}")

    def judge_trace(self, atlas, guide, trace):
        """What an exact trace through the scene left: the stroke that would not complete, the
        closed strokes that two taps at their start checked off or a swipe across checked off
        unpainted, the share of the guide left bare and the largest connected bare patch."""
        import scenetrace
        if trace.error:
            self.c.fail(atlas, f"an exact trace through the tracing scene fails: {trace.error}")
            return
        for k in trace.tap_completed:
            self.c.fail(atlas, f"two taps at the start of closed stroke {k} check it off")
        for swipe in trace.swipes:
            self.judge_swipe(atlas, guide, swipe)
        share = scenetrace.share(trace.ink, trace.painted)
        self.shares[atlas] = share
        if share > UNPAINTED:
            self.c.fail(atlas, f'an exact trace leaves {100 * share:.1f}% of the ink of "{guide}" bare')
        sizes = scenetrace.patches(trace.bare())
        if sizes and sizes[0] > scenetrace.MAX_PATCH:
            self.c.fail(atlas, f'an exact trace leaves a bare patch of {sizes[0]} px of "{guide}" '
                               f"(at most {scenetrace.MAX_PATCH})")

    def judge_swipe(self, atlas, guide, swipe):
        """A straight swipe across a closed stroke may leave it open, or check it off only with
        the stroke painted: no bare patch over the limit once the rest is traced."""
        import scenetrace
        where = f"a swipe {swipe.name} across closed stroke {swipe.stroke}"
        if swipe.error:
            self.c.fail(atlas, f"{where}: {swipe.error}")
            return
        if not swipe.completed:
            return
        sizes = scenetrace.patches(swipe.bare())
        if sizes and sizes[0] > scenetrace.MAX_PATCH:
            self.c.fail(atlas, f'{where} checks it off and leaves a bare patch of {sizes[0]} px of "{guide}" '
                               f"(at most {scenetrace.MAX_PATCH})")

    def guide_alpha(self, atlas, guide, cairo):
        folder = os.path.join(self.c.assets, "textureatlases")
        xml = os.path.join(folder, f"{atlas}~1x.xml")
        import xml.etree.ElementTree as ET
        sub = next((s for s in ET.parse(xml).getroot().iter("SubTexture") if s.get("name") == guide), None)
        if sub is None:
            return None
        sheet = cairo.ImageSurface.create_from_png(os.path.join(folder, f"{atlas}~1x.png"))
        data, stride = sheet.get_data(), sheet.get_stride()
        sx, sy = int(sub.get("x")), int(sub.get("y"))
        return (lambda x, y: data[(sy + y) * stride + (sx + x) * 4 + 3]), int(sub.get("width")), int(sub.get("height"))

    # -- one menu page -----------------------------------------------------------------------
    def check_page(self, atlas, tx, keys):
        names = self.names(atlas)
        if names is None:
            self.c.fail(atlas, "the menu page atlas is missing")
            return
        if not any(n.startswith("common-bg-pattern-") for n in names):
            self.c.fail(atlas, "holds no background pattern")
        for key in keys:
            txt = f"{tx}-txt-{key}"
            if txt not in names:
                self.c.fail(atlas, f'does not hold "{txt}"')
            elif tx == "cv" and f"cv-char-{key}" in self.records:
                want = (self.records[f"cv-char-{key}"]["width"], self.records[f"cv-char-{key}"]["height"])
                got = (self.records[txt]["width"], self.records[txt]["height"])
                if want != got:
                    self.c.fail(atlas, f'"{txt}" is {got}, the module\'s letter {want}: it lands as the letter')
            self.check_picture(atlas, tx, key, names)

    def check_picture(self, atlas, tx, key, names):
        pic = f"{tx}-pic-{key}"
        if tx == "cb" or tx == "cz":
            if pic not in names:
                self.c.fail(atlas, f'does not hold "{pic}"')
        elif not key.startswith("d"):
            module = self.names(f"cursive-{key}") or {}
            if (pic in names) != (f"cv-word-{key}" in module):
                self.c.fail(atlas, f'"{pic}" and the module\'s word picture come together or not at all')
