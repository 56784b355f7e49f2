"""Word pictures: a named object (an apple, a kite, an elephant) drawn into a box.

The names are the keys of pack/pictures.json. An entry either takes its art from
Noto Color Emoji (Debian's fonts-noto-color-emoji, SIL Open Font License) by its
code points, or draws it from primitives on a 100 x 100 board. The bitmap glyphs
are 136 pixels wide, so the art is scaled with a smooth filter and its outline
sharpened again, which keeps the flat shapes crisp at the larger variants."""
import ctypes
import functools
import io
import os

import cairo
import numpy

import shaping
from jsonlines import LDict, SourceError, load

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
LOOKS = ("colour", "light")
DRAWN_BOARD = 100


def load_table(pack_dir):
    """Picture name -> entry, checked: each entry has "emoji" or "draw"."""
    path = os.path.join(pack_dir, "pictures.json")
    table = load(path).get("pictures")
    if not isinstance(table, LDict):
        raise SourceError(path, 1, 'expected {"pictures": {NAME: ENTRY, ...}}')
    for name, entry in table.items():
        line = getattr(entry, "line", table.line)
        kinds = [k for k in ("emoji", "draw") if isinstance(entry, dict) and k in entry]
        if len(kinds) != 1:
            raise SourceError(path, line, f'picture "{name}": give "emoji" or "draw"')
        if kinds[0] == "emoji":
            try:
                emoji_png(entry["emoji"])
            except (KeyError, ValueError):
                raise SourceError(path, line, f'picture "{name}": no emoji "{entry["emoji"]}" '
                                              "in Noto Color Emoji") from None
    return table


@functools.lru_cache(maxsize=1)
def _emoji_font():
    from fontTools.ttLib import TTFont
    tt = TTFont(EMOJI_FONT, lazy=True)
    lib = shaping._hb()
    hb = lib.hb_font_create(lib.hb_face_create(lib.hb_blob_create_from_file(EMOJI_FONT.encode()), 0))
    return tt, tt["CBDT"].strikeData[0], hb


def _glyph_of(codes):
    """The glyph that HarfBuzz forms from code points "1F469-200D-1F373" (sequences
    such as flags and joined emoji come out as one glyph)."""
    text = "".join(chr(int(c, 16)) for c in codes.split("-"))
    tt, _, hb = _emoji_font()
    lib = shaping._hb()
    data = text.encode("utf-8")
    buf = lib.hb_buffer_create()
    lib.hb_buffer_add_utf8(buf, data, len(data), 0, len(data))
    lib.hb_buffer_guess_segment_properties(buf)
    lib.hb_shape(hb, buf, None, 0)
    n = ctypes.c_uint()
    infos = lib.hb_buffer_get_glyph_infos(buf, ctypes.byref(n))
    gids = [infos[i].codepoint for i in range(n.value)]
    lib.hb_buffer_destroy(buf)
    gids = [g for g in gids if g != 0] if len(gids) > 1 else gids
    if len(gids) != 1 or gids[0] == 0:
        raise KeyError(codes)
    return tt.getGlyphOrder()[gids[0]]


@functools.lru_cache(maxsize=512)
def emoji_png(codes):
    """PNG bytes of the emoji's bitmap glyph."""
    _, strike, _ = _emoji_font()
    glyph = strike[_glyph_of(codes)]
    glyph.decompile()
    return glyph.imageData


def _source_surface(entry, draw_prims):
    """The picture's art at its own size and the size in its own units."""
    if "emoji" in entry:
        surf = cairo.ImageSurface.create_from_png(io.BytesIO(emoji_png(entry["emoji"])))
        return surf, surf.get_width(), surf.get_height(), None
    return None, DRAWN_BOARD, DRAWN_BOARD, lambda ctx: draw_prims(ctx, entry["draw"])


def _sharpen_alpha(px, upscale):
    """After an n-fold upscale the outline is n pixels soft: steepen alpha around
    one half so that it is as wide as in the glyph itself."""
    k = max(1.0, upscale)
    if k == 1.0:
        return
    a = px[..., 3:4].astype(numpy.float32) / 255
    rgb = px[..., :3].astype(numpy.float32)
    straight = numpy.where(a > 0, rgb / numpy.maximum(a, 1e-6), 0)
    a2 = numpy.clip((a - 0.5) * k + 0.5, 0, 1)
    px[..., :3] = numpy.clip(straight * a2 + 0.5, 0, 255).astype(numpy.uint8)
    px[..., 3:4] = (a2 * 255 + 0.5).astype(numpy.uint8)


def _lighten(px):
    """White art with its shading kept in light greys, for pictures the scene tints."""
    a = px[..., 3].astype(numpy.float32)
    rgb = px[..., :3].astype(numpy.float32)
    safe = numpy.maximum(a, 1)[..., None]
    lum = (rgb[..., 2] * 0.299 + rgb[..., 1] * 0.587 + rgb[..., 0] * 0.114) / safe[..., 0]
    v = 0.42 + 0.58 * numpy.clip(lum, 0, 1) ** 0.8
    grey = numpy.clip(v * a + 0.5, 0, 255).astype(numpy.uint8)
    for c in range(3):
        px[..., c] = grey


def draw(ctx, prim, entry, draw_prims):
    """Draws the picture centred in prim["box"] (art points of the texture), as
    large as fits; "look" "light" gives white art for tinting."""
    bx, by, bw, bh = prim["box"]
    src, sw, sh, painter = _source_surface(entry, draw_prims)
    s = min(bw / sw, bh / sh)
    x0, y0 = bx + (bw - sw * s) / 2, by + (bh - sh * s) / 2
    dx0, dy0 = ctx.user_to_device(x0, y0)
    dw, dh = ctx.user_to_device_distance(sw * s, sh * s)
    pw, ph = max(1, int(round(abs(dw)))), max(1, int(round(abs(dh))))
    tmp = cairo.ImageSurface(cairo.FORMAT_ARGB32, pw, ph)
    tctx = cairo.Context(tmp)
    tctx.scale(pw / sw, ph / sh)
    if src is not None:
        tctx.set_source_surface(src, 0, 0)
        tctx.get_source().set_filter(cairo.FILTER_BEST)
        tctx.paint()
    else:
        painter(tctx)
    tmp.flush()
    px = numpy.ndarray((ph, tmp.get_stride() // 4, 4), numpy.uint8, tmp.get_data())[:, :pw]
    if src is not None:
        _sharpen_alpha(px, pw / sw)
    if prim.get("look", "colour") == "light":
        _lighten(px)
    tmp.mark_dirty()
    ctx.save()
    ctx.identity_matrix()
    ctx.set_source_surface(tmp, dx0, dy0)
    ctx.paint()
    ctx.restore()
