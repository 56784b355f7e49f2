/*
 * Turns display objects into batches of triangles for SDL. Quads and meshes gather in one vertex
 * and one index list for as long as texture, blend mode and clip stay the same; a change of any of
 * them flushes the list as a single geometry call. renderObject() combines an object's transform,
 * alpha, blend mode and clip with its parent's before the object adds its geometry. endFrame()
 * must come last, or the final batch stays unsent.
 */
#include "platform/display/Renderer.hpp"

#include "platform/display/DisplayObject.hpp"
#include "platform/display/FragmentFilter.hpp"
#include "platform/display/GpuTexture.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace display {

// flush() passes the vertex array to SDL by a cast, so both structs must agree in size and field
// offsets.
static_assert(sizeof(MeshVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(MeshVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(MeshVertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {

// The source adds nothing; the target's colour and alpha are both multiplied by 1 - source alpha,
// so an opaque source leaves 0 and a half-transparent one about half.
SDL_BlendMode eraseMode() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Erase without support falls back to plain overwriting, which works only together with the zeroed
// vertices of applyBlend(). Auto ends up as normal blending.
SDL_BlendMode sdlMode(BlendMode mode, bool eraseSupported) {
    switch (mode) {
    case BlendMode::Add:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply:
        return SDL_BLENDMODE_MUL;
    case BlendMode::None:
        return SDL_BLENDMODE_NONE;
    case BlendMode::Erase:
        return eraseSupported ? eraseMode() : SDL_BLENDMODE_NONE;
    default:
        return SDL_BLENDMODE_BLEND;
    }
}

std::uint8_t channel(double v) {
    return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// Colours round half up: 254 and 255 give (509 + 1) / 2 = 255.
MeshVertex midpoint(const MeshVertex& a, const MeshVertex& b) {
    auto mid8 = [](std::uint8_t x, std::uint8_t y) { return std::uint8_t((x + y + 1) / 2); };
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, mid8(a.r, b.r),  mid8(a.g, b.g),
            mid8(a.b, b.b),  mid8(a.a, b.a),  (a.u + b.u) / 2, (a.v + b.v) / 2};
}

// Cuts a triangle into four at its midpoints until it is no wider or taller than `maxSide`.
// Texture coordinates are affine in a triangle, so the pieces draw the same picture.
void appendSplit(std::vector<MeshVertex>& vs, std::vector<int>& out, int a, int b, int c,
                 float maxSide, int depth) {
    auto extent = [&](auto get) {
        float lo = std::min({get(vs[a]), get(vs[b]), get(vs[c])});
        float hi = std::max({get(vs[a]), get(vs[b]), get(vs[c])});
        return hi - lo;
    };
    bool large = extent([](const MeshVertex& v) { return v.x; }) > maxSide ||
                 extent([](const MeshVertex& v) { return v.y; }) > maxSide;
    // The depth limit bounds the work: from 6, one triangle becomes at most 4^6 = 4096 pieces,
    // with sides cut by up to 64.
    if (!large || depth == 0) {
        out.insert(out.end(), {a, b, c});
        return;
    }
    // The new indices and midpoints are taken before the insert, which may move the vertices. For
    // the same reason corners are passed on as indices, not as references.
    int ab = int(vs.size()), bc = ab + 1, ca = ab + 2;
    MeshVertex mab = midpoint(vs[a], vs[b]), mbc = midpoint(vs[b], vs[c]),
               mca = midpoint(vs[c], vs[a]);
    vs.insert(vs.end(), {mab, mbc, mca});
    appendSplit(vs, out, a, ab, ca, maxSide, depth - 1);
    appendSplit(vs, out, ab, b, bc, maxSide, depth - 1);
    appendSplit(vs, out, ca, bc, c, maxSide, depth - 1);
    appendSplit(vs, out, ab, bc, ca, maxSide, depth - 1);
}

// SDL's software rasteriser loses texture precision over large triangles (a small atlas region
// stretched over the screen samples elsewhere in the atlas); smaller pieces keep it exact.
constexpr float SOFTWARE_MAX_TRIANGLE_PX = 256;

} // namespace

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // Setting the mode is the test for whether this SDL renderer supports it; the next line puts
    // normal blending back.
    eraseSupported_ = SDL_SetRenderDrawBlendMode(sdl_, eraseMode()) == 0;
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

void Renderer::beginFrame(std::uint32_t rgb, double alpha) {
    drawCalls_ = 0;
    clips_.clear();
    SDL_RenderSetClipRect(sdl_, nullptr);
    clipApplied_ = false;
    SDL_SetRenderDrawColor(sdl_, (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255, channel(alpha));
    SDL_RenderClear(sdl_);
}

void Renderer::endFrame() {
    // Flushed first, as the last batch may still need the clip that is then lifted.
    flush();
    if (clipApplied_) SDL_RenderSetClipRect(sdl_, nullptr);
    clipApplied_ = false;
}

void Renderer::renderObject(DisplayObject& o, const RenderState& parent) {
    if (!o.visible() || o.alpha() <= 0) return;
    RenderState s{o.transformationMatrix().then(parent.matrix), parent.alpha * o.alpha(),
                  o.blendMode() == BlendMode::Auto ? parent.blendMode : o.blendMode()};
    bool clipped = o.clipRect().has_value();
    // The clip rectangle is in the parent's coordinates, hence the parent's matrix and not the
    // object's. If the clip leaves nothing, drawing is skipped, but the clip is still popped to
    // keep the stack even.
    if (clipped) pushClip(parent.matrix.transformRect(*o.clipRect()));
    if (!clipIsEmpty()) {
        if (const auto& f = o.filter())
            f->render(o, *this, s);
        else
            o.render(*this, s);
    }
    if (clipped) popClip();
}

void Renderer::use(GpuTexture* texture, BlendMode mode) {
    if (texture == texture_ && mode == mode_) return;
    // Must precede the assignments: the waiting triangles belong to the old texture and mode.
    flush();
    texture_ = texture;
    mode_ = mode;
}

// The caller fills four vertices per quad, in the order top left, top right, bottom left, bottom
// right. The pointer holds only until more geometry is added. The second quad of an empty batch
// gets the indices 4, 5, 6 and 5, 7, 6.
MeshVertex* Renderer::reserveQuads(GpuTexture* texture, BlendMode mode, int quads) {
    use(texture, mode);
    int base = int(vertices_.size());
    vertices_.resize(vertices_.size() + size_t(quads) * 4);
    for (int q = 0; q < quads; ++q) {
        int b = base + q * 4;
        indices_.insert(indices_.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
    }
    return vertices_.data() + base;
}

void Renderer::addTriangles(GpuTexture* texture, BlendMode mode, const MeshVertex* v, int count,
                            const int* idx, int indexCount, const Matrix& m, double alpha) {
    use(texture, mode);
    // Read after use(), which may have emptied the list. The caller's indices count from its own
    // first vertex, so with 8 vertices waiting, index 2 becomes 10.
    int base = int(vertices_.size());
    for (int i = 0; i < count; ++i) {
        MeshVertex out = v[i];
        out.x = float(m.a * v[i].x + m.c * v[i].y + m.tx);
        out.y = float(m.b * v[i].x + m.d * v[i].y + m.ty);
        out.a = std::uint8_t(std::lround(v[i].a * std::clamp(alpha, 0.0, 1.0)));
        vertices_.push_back(out);
    }
    for (int i = 0; i < indexCount; ++i)
        indices_.push_back(base + idx[i]);
}

// Changes the waiting vertices themselves, so it may run only once per batch, just before sending.
void Renderer::applyBlend(BlendMode mode, void* tex) {
    SDL_BlendMode m = sdlMode(mode, eraseSupported_);
    if (tex)
        SDL_SetTextureBlendMode(static_cast<SDL_Texture*>(tex), m);
    else
        SDL_SetRenderDrawBlendMode(sdl_, m);
    if (mode == BlendMode::Multiply) {
        // SDL's multiply adds dst x (1 - srcA) to src x dst without weighting src by its alpha,
        // so a translucent multiply would brighten; weighted, it lies between dst and src x dst.
        for (auto& v : vertices_) {
            // Colour 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
            auto weigh = [&](std::uint8_t c) { return std::uint8_t((c * v.a + 127) / 255); };
            v.r = weigh(v.r), v.g = weigh(v.g), v.b = weigh(v.b);
        }
    }
    if (mode == BlendMode::Erase && !eraseSupported_) {
        // Without a custom blend mode, erasing writes transparent pixels where the shape is.
        for (auto& v : vertices_)
            v.r = v.g = v.b = v.a = 0;
    }
}

void Renderer::flush() {
    if (indices_.empty()) {
        vertices_.clear();
        return;
    }
    bool wantClip = !clips_.empty();
    // The clip reaches SDL only when there is something to draw and it differs from the one in
    // force, so clips pushed and popped around nothing cost no call.
    if (wantClip != clipApplied_ || (wantClip && !(clips_.back() == appliedClip_))) {
        if (wantClip) {
            const IntRect& c = clips_.back();
            SDL_Rect r{c.x, c.y, c.w, c.h};
            SDL_RenderSetClipRect(sdl_, &r);
            appliedClip_ = c;
        } else {
            SDL_RenderSetClipRect(sdl_, nullptr);
        }
        clipApplied_ = wantClip;
    }
    SDL_Texture* tex = texture_ ? texture_->sdlTexture(sdl_) : nullptr;
    // Without its texture the batch is dropped; sent on, it would show as plain coloured shapes.
    if (texture_ && !tex) {
        vertices_.clear();
        indices_.clear();
        return;
    }
    applyBlend(mode_, tex);
    // After applyBlend(), so the added midpoints take on the adjusted colours.
    if (software_ && tex) splitLargeTriangles();
    SDL_RenderGeometry(sdl_, tex, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                       int(vertices_.size()), indices_.data(), int(indices_.size()));
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
}

void Renderer::splitLargeTriangles() {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(sdl_, &sx, &sy);
    // Vertices are measured before SDL's scale: at scale 2 the limit of 256 pixels is 128 units.
    // The tiny floor avoids division by zero.
    float maxSide = SOFTWARE_MAX_TRIANGLE_PX / std::max({sx, sy, 1e-6f});
    std::vector<int> out;
    out.reserve(indices_.size());
    for (size_t i = 0; i + 2 < indices_.size(); i += 3)
        appendSplit(vertices_, out, indices_[i], indices_[i + 1], indices_[i + 2], maxSide, 6);
    indices_.swap(out);
}

void Renderer::pushClip(const Rectangle& rect) {
    // Edges are rounded, not sizes, so neighbouring clips meet without a gap: left 10.4 and width
    // 20.3 give 10 to 31.
    int l = int(std::lround(rect.left())), t = int(std::lround(rect.top()));
    int r = int(std::lround(rect.right())), b = int(std::lround(rect.bottom()));
    // A nested clip can only shrink: 80 to 150 inside 0 to 100 leaves 80 to 100. Without overlap
    // the size becomes 0, which clipIsEmpty() reports.
    if (!clips_.empty()) {
        const IntRect& p = clips_.back();
        l = std::max(l, p.x);
        t = std::max(t, p.y);
        r = std::min(r, p.x + p.w);
        b = std::min(b, p.y + p.h);
    }
    // The clip is part of the batch key: what came before is drawn under the old clip.
    flush();
    clips_.push_back({l, t, std::max(0, r - l), std::max(0, b - t)});
}

void Renderer::popClip() {
    // flush() reads the top of the stack, so it must run before the pop.
    flush();
    if (!clips_.empty()) clips_.pop_back();
}

bool Renderer::clipIsEmpty() const {
    return !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0);
}

void Renderer::writeQuad(MeshVertex* out, const Matrix& m, double x0, double y0, double x1,
                         double y1, float u0, float v0, float u1, float v1, std::uint32_t rgb,
                         double alpha) {
    const double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
    std::uint8_t r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255, a = channel(alpha);
    for (int i = 0; i < 4; ++i) {
        out[i] = {float(m.a * xs[i] + m.c * ys[i] + m.tx),
                  float(m.b * xs[i] + m.d * ys[i] + m.ty),
                  r,
                  g,
                  b,
                  a,
                  us[i],
                  vs[i]};
    }
    // A quad turned by exactly a quarter is axis-aligned again; SDL's software renderer then
    // blits it as a plain rectangle and loses the turn. A thousandth of a pixel off square
    // sends it through the triangle path instead.
    if (out[0].x == out[2].x && out[0].y == out[1].y) return;
    // After a quarter turn the top corners share an x, or the left corners a y. With a = 0, b = 1,
    // c = -1, d = 0, a 10 by 20 quad has its last corner at (-20, 10), moved to x = -19.999.
    if (out[0].x == out[1].x || out[0].y == out[2].y) out[3].x += 0.001f;
}

} // namespace display
