/*
 * Keeps stamped quads as one vertex list plus a list of runs, each naming a texture and the quad
 * it starts at. addMesh writes a quad's corners, already transformed, into the list, and render
 * moves them by the batch's matrix, applies alpha and tint, and copies each run into the renderer.
 * Two counts decide how much of the list is live, so lowering one hides quads at once while the
 * storage is cut only at the next addMesh.
 */
#include "platform/display/MeshBatch.hpp"

#include "platform/display/GpuTexture.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Renderer.hpp"

#include <algorithm>
#include <cmath>

namespace display {

int MeshBatch::numQuads() const {
    // The scarcer count wins: 12 vertices but 6 indices give min(3, 1) = 1 quad.
    return std::min(numVertices_ / 4, numIndices_ / 6);
}

void MeshBatch::trim() {
    int quads = numQuads();
    vertices_.resize(size_t(quads) * 4);
    // Runs that start at or past the cut hold no quads any more. Left in place, they would break
    // the ascending order of firstQuad that render relies on.
    while (!runs_.empty() && runs_.back().firstQuad >= quads)
        runs_.pop_back();
    numVertices_ = quads * 4;
    numIndices_ = quads * 6;
}

void MeshBatch::addMesh(const Quad& quad, std::optional<Matrix> matrix, double alpha) {
    int n = quad.quadCount();
    if (n == 0) return;
    // Must come first, so that the new vertices land right behind the last live quad and not
    // behind ones that were cut off.
    trim();
    auto texture = quad.gpuTextureOwner();
    // A null texture (a plain colour) is a key like any other, and quads with equal neighbouring
    // textures extend the last run.
    if (runs_.empty() || runs_.back().texture != texture) runs_.push_back({texture, numQuads()});
    size_t base = vertices_.size();
    vertices_.resize(base + size_t(n) * 4);
    quad.writeQuads(vertices_.data() + base, matrix ? *matrix : quad.transformationMatrix(),
                    alpha * quad.alpha());
    numVertices_ += n * 4;
    numIndices_ += n * 6;
    bounds_.reset();
    setRequiresRedraw();
}

void MeshBatch::setNumVertices(int count) {
    // The limit is what is stored, so a lowered count can be raised again until addMesh trims the
    // list.
    count = std::clamp(count, 0, int(vertices_.size()));
    if (count == numVertices_) return;
    numVertices_ = count;
    bounds_.reset();
    setRequiresRedraw();
}

void MeshBatch::setNumIndices(int count) {
    count = std::clamp(count, 0, int(vertices_.size() / 4 * 6));
    if (count == numIndices_) return;
    numIndices_ = count;
    bounds_.reset();
    setRequiresRedraw();
}

void MeshBatch::clear() {
    vertices_.clear();
    runs_.clear();
    numVertices_ = numIndices_ = 0;
    bounds_.reset();
    setRequiresRedraw();
}

void MeshBatch::setColor(std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    if (rgb == color_) return;
    color_ = rgb;
    setRequiresRedraw();
}

Rectangle MeshBatch::localBounds() const {
    if (bounds_) return *bounds_;
    int n = numQuads() * 4;
    if (n == 0) return *(bounds_ = Rectangle{});
    float l = vertices_[0].x, t = vertices_[0].y, r = l, b = t;
    for (int i = 1; i < n; ++i) {
        l = std::min(l, vertices_[i].x), r = std::max(r, vertices_[i].x);
        t = std::min(t, vertices_[i].y), b = std::max(b, vertices_[i].y);
    }
    return *(bounds_ = Rectangle{l, t, double(r) - l, double(b) - t});
}

void MeshBatch::render(Renderer& renderer, const RenderState& state) {
    int quads = numQuads();
    const Matrix& m = state.matrix;
    double alpha = std::clamp(state.alpha, 0.0, 1.0);
    const bool tinted = color_ != 0xFFFFFF;
    const unsigned tr = (color_ >> 16) & 0xFF, tg = (color_ >> 8) & 0xFF, tb = color_ & 0xFF;
    auto tint = [](std::uint8_t c, unsigned t) { return std::uint8_t((c * t + 127) / 255); };
    for (size_t i = 0; i < runs_.size(); ++i) {
        int first = runs_[i].firstQuad;
        // With runs starting at 0 and 5 and 3 live quads, the first run ends at min(3, 5) = 3 and
        // the second is skipped because 3 <= 5.
        int last = i + 1 < runs_.size() ? std::min(quads, runs_[i + 1].firstQuad) : quads;
        if (last <= first) continue;
        MeshVertex* out =
            renderer.reserveQuads(runs_[i].texture.get(), state.blendMode, last - first);
        const MeshVertex* in = vertices_.data() + size_t(first) * 4;
        for (int k = 0; k < (last - first) * 4; ++k) {
            out[k] = in[k];
            // Reads from the stored vertex, not from out, because x is already overwritten when y
            // is worked out.
            out[k].x = float(m.a * in[k].x + m.c * in[k].y + m.tx);
            out[k].y = float(m.b * in[k].x + m.d * in[k].y + m.ty);
            if (alpha < 1) out[k].a = std::uint8_t(std::lround(in[k].a * alpha));
            if (tinted)
                out[k].r = tint(in[k].r, tr), out[k].g = tint(in[k].g, tg),
                out[k].b = tint(in[k].b, tb);
        }
    }
}

} // namespace display
