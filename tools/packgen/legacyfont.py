"""The Hindi interface font in a legacy, non-Unicode mapping: every Devanagari
cluster (akshara) that the texts use gets one code point of the Latin range,
whose glyph is the cluster pre-shaped from Noto Sans Devanagari. A plain
shaper then draws the encoded texts as correct Hindi without any layout rules."""
import os

from fontTools import subset
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent

import shaping

FAMILY = "PelmoraHindiLegacy"
FIRST_CODE = 0x00C0  # after ASCII, Latin-1 controls and symbols
LAST_CODE = 0x024F


def _kind(c):
    o = ord(c)
    if 0x0915 <= o <= 0x0939 or 0x0958 <= o <= 0x095F:
        return "C"
    if o == 0x093C:
        return "N"
    if o == 0x094D:
        return "H"
    if 0x093E <= o <= 0x094C or 0x0962 <= o <= 0x0963 or 0x0900 <= o <= 0x0903:
        return "M"
    if o in (0x200C, 0x200D):
        return "J"
    return "O"


def syllables(text):
    """Splits text into Devanagari syllables (a consonant cluster joined by
    viramas, or an independent vowel, with its signs); every other character
    stands alone."""
    out, cur = [], ""
    for c in text:
        k = _kind(c)
        joins = cur and (k in "NMJ" or (k == "C" and _kind(cur[-1]) in "HJ")
                         or (k == "H" and _kind(cur[-1]) in "CN"))
        if joins and not is_plain(cur):
            cur += c
        else:
            if cur:
                out.append(cur)
            cur = c
    if cur:
        out.append(cur)
    return out


def clusters(text):
    """[(syllable, (glyphs, advance))] in text order, glyphs shaped from Noto
    Sans Devanagari in font units."""
    fnt = shaping.font("deva")
    return [(s, fnt.shape(s)) for s in syllables(text)]


def is_plain(sub):
    return all(ord(c) < 0x80 for c in sub)


class Mapping:
    """Cluster -> legacy code point, fixed by the sorted list of clusters."""

    def __init__(self, texts):
        subs = {s for t in texts for s, _ in clusters(t) if not is_plain(s)}
        self.order = sorted(subs)
        if FIRST_CODE + len(self.order) > LAST_CODE:
            raise ValueError("too many Hindi clusters for the legacy code range")
        self.code = {s: chr(FIRST_CODE + i) for i, s in enumerate(self.order)}

    def encode(self, text):
        return "".join(s if is_plain(s) else self.code[s] for s, _ in clusters(text))


def _composite(components):
    g = Glyph()
    g.numberOfContours = -1
    g.components = []
    for name, dx, dy in components:
        c = GlyphComponent()
        c.glyphName, c.x, c.y, c.flags = name, dx, dy, 0x0004
        g.components.append(c)
    return g


def build_font(mapping, path):
    """Writes the legacy font: ASCII digits and signs as in the source font,
    one composite glyph per mapped cluster, no layout tables, no hinting."""
    src = shaping.FONT_FILES["deva"]
    tt = TTFont(src)
    glyf, hmtx = tt["glyf"], tt["hmtx"]
    order = list(tt.getGlyphOrder())
    unicode_map = {c: g for c, g in tt.getBestCmap().items() if c < 0x80}
    fnt = shaping.font("deva")
    for sub in mapping.order:
        glyphs, advance = fnt.shape(sub)
        name = "leg%04X" % ord(mapping.code[sub])
        glyf.glyphs[name] = _composite([(g.name, g.x, g.y) for g in glyphs])
        hmtx.metrics[name] = (advance, 0)
        order.append(name)
        unicode_map[ord(mapping.code[sub])] = name
    tt.setGlyphOrder(order)
    glyf.glyphOrder = order
    table = cmap_format_4(4)
    table.platformID, table.platEncID, table.language, table.cmap = 3, 1, 0, unicode_map
    tt["cmap"] = newTable("cmap")
    tt["cmap"].tableVersion, tt["cmap"].tables = 0, [table]
    opts = subset.Options()
    opts.hinting = False
    opts.layout_features = []
    opts.drop_tables += ["GSUB", "GPOS", "GDEF", "DSIG"]
    opts.name_IDs = []
    opts.notdef_outline = True
    sub = subset.Subsetter(opts)
    sub.populate(unicodes=unicode_map.keys())
    sub.subset(tt)
    name = tt["name"]
    name.names = []
    for nid, val in ((1, FAMILY), (2, "Regular"), (4, FAMILY), (6, FAMILY)):
        name.setName(val, nid, 3, 1, 0x409)
    tmp = path + ".tmp"
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tt.save(tmp)
    os.replace(tmp, path)
