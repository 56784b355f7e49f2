// Shapes each text argument with HarfBuzz and prints the outlines of the shaped run as JSON,
// in font units with y up: conjuncts and marks come out as the font composes them, which a
// per-codepoint glyph lookup would get wrong.
//
// usage: strokes-glyph-outline FONT TEXT...
// output: {"unitsPerEm": N, "runs": [{"text": T, "advance": A, "contours": [[cmd, ...], ...]}]}
//         where cmd is ["M", x, y], ["L", x, y], ["Q", cx, cy, x, y] or ["C", c1x, c1y, c2x, c2y,
//         x, y]; every contour is closed.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

struct Pen {
    std::ostringstream out;
    long dx = 0;
    long dy = 0;
    bool firstContour = true;
    bool contourOpen = false;

    void point(const FT_Vector* v) { out << ", " << (v->x + dx) << ", " << (v->y + dy); }
};

Pen* penOf(void* user) {
    return static_cast<Pen*>(user);
}

int moveTo(const FT_Vector* to, void* user) {
    Pen* pen = penOf(user);
    if (pen->contourOpen) pen->out << "]";
    pen->out << (pen->firstContour ? "[" : ", [") << "[\"M\"";
    pen->point(to);
    pen->out << "]";
    pen->firstContour = false;
    pen->contourOpen = true;
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    Pen* pen = penOf(user);
    pen->out << ", [\"L\"";
    pen->point(to);
    pen->out << "]";
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    Pen* pen = penOf(user);
    pen->out << ", [\"Q\"";
    pen->point(control);
    pen->point(to);
    pen->out << "]";
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    Pen* pen = penOf(user);
    pen->out << ", [\"C\"";
    pen->point(c1);
    pen->point(c2);
    pen->point(to);
    pen->out << "]";
    return 0;
}

std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Outlines of one shaped run; returns false when a glyph cannot be loaded.
bool printRun(FT_Face face, hb_font_t* font, const std::string& text, bool first) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.c_str(), -1, 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);

    FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    Pen pen;
    long penX = 0;
    bool ok = true;
    for (unsigned i = 0; i < count && ok; ++i) {
        ok = FT_Load_Glyph(face, infos[i].codepoint, FT_LOAD_NO_SCALE) == 0;
        if (!ok) break;
        pen.dx = penX + positions[i].x_offset;
        pen.dy = positions[i].y_offset;
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &pen);
        penX += positions[i].x_advance;
    }
    if (pen.contourOpen) pen.out << "]";
    hb_buffer_destroy(buffer);
    if (!ok) return false;
    std::printf("%s{\"text\": %s, \"advance\": %ld, \"contours\": [%s]}", first ? "" : ",\n  ",
                jsonString(text).c_str(), penX, pen.out.str().c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FONT TEXT...\n", argv[0]);
        return 2;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
        std::fprintf(stderr, "%s: cannot open font %s\n", argv[0], argv[1]);
        return 1;
    }
    // HarfBuzz's own font functions: advances in font units without a FreeType char size.
    hb_blob_t* blob = hb_blob_create_from_file(argv[1]);
    hb_face_t* hbFace = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(hbFace);
    hb_font_set_scale(font, face->units_per_EM, face->units_per_EM);
    std::printf("{\"unitsPerEm\": %d, \"runs\": [\n  ", face->units_per_EM);
    int status = 0;
    for (int i = 2; i < argc && status == 0; ++i) {
        if (!printRun(face, font, argv[i], i == 2)) {
            std::fprintf(stderr, "%s: cannot load a glyph of \"%s\"\n", argv[0], argv[i]);
            status = 1;
        }
    }
    std::printf("\n]}\n");
    hb_font_destroy(font);
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return status;
}
