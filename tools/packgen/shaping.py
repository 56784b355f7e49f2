"""Text shaping (HarfBuzz through ctypes) and glyph outlines drawn straight into
cairo paths, so that Devanagari clusters come out exactly as a shaper forms them."""
import ctypes
import ctypes.util
import functools

from fontTools.pens.basePen import BasePen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont

NOTO = "/usr/share/fonts/truetype/noto/"
LIBERATION = "/usr/share/fonts/truetype/liberation2/"

# Font keys that manifests may name in drawing primitives.
FONT_FILES = {
    "deva": NOTO + "NotoSansDevanagari-Regular.ttf",
    "deva-bold": NOTO + "NotoSansDevanagari-Bold.ttf",
    "ArialRegular": LIBERATION + "LiberationSans-Regular.ttf",
    "sans-bold": LIBERATION + "LiberationSans-Bold.ttf",
    "SourceSansPro": NOTO + "NotoSans-Regular.ttf",
    "sans-display": NOTO + "NotoSans-Bold.ttf",
}


class _GlyphInfo(ctypes.Structure):
    _fields_ = [("codepoint", ctypes.c_uint32), ("mask", ctypes.c_uint32),
                ("cluster", ctypes.c_uint32), ("var1", ctypes.c_uint32),
                ("var2", ctypes.c_uint32)]


class _GlyphPos(ctypes.Structure):
    _fields_ = [("x_advance", ctypes.c_int32), ("y_advance", ctypes.c_int32),
                ("x_offset", ctypes.c_int32), ("y_offset", ctypes.c_int32),
                ("var", ctypes.c_uint32)]


@functools.lru_cache(maxsize=1)
def _hb():
    lib = ctypes.CDLL(ctypes.util.find_library("harfbuzz") or "libharfbuzz.so.0")
    vp = ctypes.c_void_p
    lib.hb_blob_create_from_file.restype = vp
    lib.hb_blob_create_from_file.argtypes = [ctypes.c_char_p]
    lib.hb_face_create.restype = vp
    lib.hb_face_create.argtypes = [vp, ctypes.c_uint]
    lib.hb_font_create.restype = vp
    lib.hb_font_create.argtypes = [vp]
    lib.hb_buffer_create.restype = vp
    lib.hb_buffer_add_utf8.argtypes = [vp, ctypes.c_char_p, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_int]
    lib.hb_buffer_guess_segment_properties.argtypes = [vp]
    lib.hb_shape.argtypes = [vp, vp, vp, ctypes.c_uint]
    lib.hb_buffer_get_glyph_infos.restype = ctypes.POINTER(_GlyphInfo)
    lib.hb_buffer_get_glyph_infos.argtypes = [vp, ctypes.POINTER(ctypes.c_uint)]
    lib.hb_buffer_get_glyph_positions.restype = ctypes.POINTER(_GlyphPos)
    lib.hb_buffer_get_glyph_positions.argtypes = [vp, ctypes.POINTER(ctypes.c_uint)]
    lib.hb_buffer_destroy.argtypes = [vp]
    return lib


class Glyph:
    """One shaped glyph: its name, pen position (font units) and source cluster."""

    __slots__ = ("name", "x", "y", "cluster")

    def __init__(self, name, x, y, cluster):
        self.name, self.x, self.y, self.cluster = name, x, y, cluster


class Font:
    def __init__(self, path):
        self.path = path
        self.tt = TTFont(path)
        self.upem = self.tt["head"].unitsPerEm
        self.order = self.tt.getGlyphOrder()
        self.glyphs = self.tt.getGlyphSet()
        self.ascent = self.tt["hhea"].ascent
        self.descent = self.tt["hhea"].descent
        lib = _hb()
        self._font = lib.hb_font_create(
            lib.hb_face_create(lib.hb_blob_create_from_file(path.encode()), 0))
        self._bounds = {}

    def shape(self, text):
        """Glyphs of text and the total advance, in font units. Clusters are
        byte offsets into the UTF-8 text."""
        lib = _hb()
        data = text.encode("utf-8")
        buf = lib.hb_buffer_create()
        lib.hb_buffer_add_utf8(buf, data, len(data), 0, len(data))
        lib.hb_buffer_guess_segment_properties(buf)
        lib.hb_shape(self._font, buf, None, 0)
        n = ctypes.c_uint()
        infos = lib.hb_buffer_get_glyph_infos(buf, ctypes.byref(n))
        poss = lib.hb_buffer_get_glyph_positions(buf, ctypes.byref(n))
        out, pen_x = [], 0
        for i in range(n.value):
            p = poss[i]
            out.append(Glyph(self.order[infos[i].codepoint], pen_x + p.x_offset,
                             p.y_offset, infos[i].cluster))
            pen_x += p.x_advance
        lib.hb_buffer_destroy(buf)
        return out, pen_x

    def glyph_bounds(self, name):
        if name not in self._bounds:
            pen = BoundsPen(self.glyphs)
            self.glyphs[name].draw(pen)
            self._bounds[name] = pen.bounds
        return self._bounds[name]

    def ink_box(self, text):
        """(xmin, ymin, xmax, ymax) of the inked outline, font units, y up;
        None for text without ink."""
        glyphs, _ = self.shape(text)
        box = None
        for g in glyphs:
            b = self.glyph_bounds(g.name)
            if b is None:
                continue
            b = (b[0] + g.x, b[1] + g.y, b[2] + g.x, b[3] + g.y)
            box = b if box is None else (min(box[0], b[0]), min(box[1], b[1]),
                                         max(box[2], b[2]), max(box[3], b[3]))
        return box


class _CairoPen(BasePen):
    def __init__(self, glyphset, ctx, ox, oy, scale):
        super().__init__(glyphset)
        self.ctx, self.ox, self.oy, self.s = ctx, ox, oy, scale

    def _pt(self, p):
        return self.ox + p[0] * self.s, self.oy - p[1] * self.s

    def _moveTo(self, p):
        self.ctx.move_to(*self._pt(p))

    def _lineTo(self, p):
        self.ctx.line_to(*self._pt(p))

    def _curveToOne(self, p1, p2, p3):
        self.ctx.curve_to(*self._pt(p1), *self._pt(p2), *self._pt(p3))

    def _closePath(self):
        self.ctx.close_path()


@functools.lru_cache(maxsize=None)
def font(key):
    return Font(FONT_FILES[key])


def text_path(ctx, fnt, text, x, baseline, size):
    """Adds the outline of text to ctx's path: pen starts at x on the baseline,
    size is the em size in the context's units."""
    scale = size / fnt.upem
    glyphs, _ = fnt.shape(text)
    for g in glyphs:
        pen = _CairoPen(fnt.glyphs, ctx, x + g.x * scale, baseline - g.y * scale, scale)
        fnt.glyphs[g.name].draw(pen)


def fit_text_path(ctx, fnt, text, box, size=None, align="C", baseline=None):
    """Adds text to the path with its ink box centred (or left/right aligned)
    in box = (x, y, w, h); without a size the text is as large as fits. With a
    baseline (a y in the box's units) the pen sits on it instead, so that texts
    of one size share their line whatever their marks."""
    ink = fnt.ink_box(text)
    if ink is None:
        return
    bx, by, bw, bh = box
    iw, ih = ink[2] - ink[0], ink[3] - ink[1]
    if size is None:
        size = fnt.upem * min(bw / max(iw, 1), bh / max(ih, 1))
    scale = size / fnt.upem
    if iw * scale > bw:
        scale = bw / iw
        size = scale * fnt.upem
    if align == "L":
        x = bx - ink[0] * scale
    elif align == "R":
        x = bx + bw - ink[2] * scale
    else:
        x = bx + bw / 2 - (ink[0] + iw / 2) * scale
    if baseline is None:
        baseline = by + bh / 2 + (ink[1] + ih / 2) * scale
    text_path(ctx, fnt, text, x, baseline, size)


def _is_sign(name):
    return any(s in name for s in ("vowelsign", "anusvara", "candrabindu", "visarga"))


class PartGlyph:
    """A glyph of one letter of a word; `side` splits a ligature of a letter and its sign:
    "base" keeps the letter's share, "sign" the rest, judged against `box`, the letter's
    ink alone (font units, relative to the glyph's pen)."""

    __slots__ = ("glyph", "side", "box")

    def __init__(self, glyph, side=None, box=None):
        self.glyph, self.side, self.box = glyph, side, box


def word_part_glyphs(fnt, parts, index):
    """The glyphs that draw letter `index` of a word spelled by `parts` (one text per
    letter), in the whole word's pen coordinates."""
    starts, pos = [], 0
    for text in parts:
        starts.append(pos)
        pos += len(text.encode("utf-8"))
    glyphs, _ = fnt.shape("".join(parts))
    clusters = sorted({g.cluster for g in glyphs}) + [pos]
    out = []
    for g in glyphs:
        k = clusters.index(g.cluster)
        members = [i for i, s in enumerate(starts) if g.cluster <= s < clusters[k + 1]]
        if index not in members:
            continue
        base = members[0]
        alone = fnt.shape(parts[base])[0]
        if len(members) == 1 or g.name in {a.name for a in alone}:
            if index == base or len(members) == 1:
                out.append(PartGlyph(g))
        elif _is_sign(g.name):
            if index != base:
                out.append(PartGlyph(g))
        else:
            box = fnt.ink_box(parts[base])
            out.append(PartGlyph(g, "base" if index == base else "sign", box))
    return out


def _contours(fnt, name):
    pen = RecordingPen()
    fnt.glyphs[name].draw(pen)
    contours, cur = [], []
    for op, args in pen.value:
        cur.append((op, args))
        if op in ("closePath", "endPath"):
            contours.append(cur)
            cur = []
    return contours


def _inside(contour, box, slack):
    pts = [p for _, args in contour for p in args]
    return (min(p[0] for p in pts) >= box[0] - slack and max(p[0] for p in pts) <= box[2] + slack
            and min(p[1] for p in pts) >= box[1] - slack and max(p[1] for p in pts) <= box[3] + slack)


def part_path(ctx, fnt, part, x, baseline, scale):
    """Adds one part glyph to the path. A ligature of several outlines is split outline by
    outline (those within the letter's own box are the letter's); one of a single outline
    is cut at the right edge of the letter's box: then the answer is the rectangle to clip
    the path to, else None."""
    g = part.glyph
    ox, oy = x + g.x * scale, baseline - g.y * scale
    pen = _CairoPen(fnt.glyphs, ctx, ox, oy, scale)
    if part.side is None:
        fnt.glyphs[g.name].draw(pen)
        return None
    contours = _contours(fnt, g.name)
    if len(contours) > 1:
        for c in contours:
            if _inside(c, part.box, fnt.upem * 0.05) == (part.side == "base"):
                for op, args in c:
                    getattr(pen, op)(*args)
        return None
    fnt.glyphs[g.name].draw(pen)
    cut = ox + part.box[2] * scale
    if part.side == "base":
        return (cut - 1e4, oy - 1e4, 1e4, 2e4)
    return (cut, oy - 1e4, 1e4, 2e4)


def fit_glyphs(fnt, text, box, size=None, align="C"):
    """Pen origin and scale at which fit_text_path draws text in box."""
    ink = fnt.ink_box(text)
    bx, by, bw, bh = box
    iw, ih = ink[2] - ink[0], ink[3] - ink[1]
    if size is None:
        size = fnt.upem * min(bw / max(iw, 1), bh / max(ih, 1))
    scale = size / fnt.upem
    if iw * scale > bw:
        scale = bw / iw
    if align == "L":
        x = bx - ink[0] * scale
    elif align == "R":
        x = bx + bw - ink[2] * scale
    else:
        x = bx + bw / 2 - (ink[0] + iw / 2) * scale
    return x, by + bh / 2 + (ink[1] + ih / 2) * scale, scale


