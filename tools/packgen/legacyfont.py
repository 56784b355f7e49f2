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


def clusters(text):
    """[(substring, [(glyph, dx, dy)], advance)] in text order, font units."""
    fnt = shaping.font("deva")
    data = text.encode("utf-8")
    glyphs, total = fnt.shape(text)
    starts = sorted({g.cluster for g in glyphs})
    out = []
    for i, start in enumerate(starts):
        end = starts[i + 1] if i + 1 < len(starts) else len(data)
        sub = data[start:end].decode("utf-8")
        out.append((sub, fnt.shape(sub)))
    return out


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
