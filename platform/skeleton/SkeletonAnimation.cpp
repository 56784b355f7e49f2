/*
 * Plays a skeleton on the display list and draws it as textured quads. The constructor resolves
 * the region textures up front and stores them by region index, so drawing needs no lookup by
 * name. advanceTime moves the animation state and the pose, then asks for a redraw; render,
 * localBounds and hitTest work from the current pose through Skeleton::forEachRegion, which skips
 * hidden and fully transparent slots. dispose empties the textures, so render checks disposed()
 * first.
 */
#include "platform/skeleton/SkeletonAnimation.hpp"

#include "platform/display/Juggler.hpp"
#include "platform/display/Renderer.hpp"
#include "platform/display/Texture.hpp"
#include "platform/skeleton/SkeletonError.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace skeleton {
namespace {

std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// The share of the image box that the texture's pixels cover: a trimmed sub-texture sits
// inside its original frame, which the attachment's box stands for.
struct Span {
    float s0 = 0, t0 = 0, s1 = 1, t1 = 1;
};

Span spanOf(const display::Texture& t) {
    const auto& f = t.frame();
    if (!f || f->width <= 0 || f->height <= 0) return {};
    const auto& r = t.region();
    // A negative frame x or y means that pixels were trimmed off the left or top. With frame x
    // -10, frame width 100 and region width 80, s0 is 0.1 and s1 is 0.9.
    const double s0 = -f->x / f->width, t0 = -f->y / f->height;
    return {float(s0), float(t0), float(s0 + r.width / f->width), float(t0 + r.height / f->height)};
}

// One region as four vertices in the renderer's order: top left, top right, bottom left,
// bottom right. The corners come top left, top right, bottom right, bottom left.
void writeRegion(display::MeshVertex* out, const RegionDraw& d, const display::Texture& t,
                 const display::Matrix& m, double alpha) {
    const auto& c = d.corners;
    const float ux = c[2] - c[0], uy = c[3] - c[1]; // along the top edge
    const float vx = c[6] - c[0], vy = c[7] - c[1]; // down the left edge
    const Span sp = spanOf(t);
    const float ss[4] = {sp.s0, sp.s1, sp.s0, sp.s1}, ts[4] = {sp.t0, sp.t0, sp.t1, sp.t1};
    const auto& r = t.region();
    const float us[4] = {t.u(0), t.u(r.width), t.u(0), t.u(r.width)};
    const float vs[4] = {t.v(0), t.v(0), t.v(r.height), t.v(r.height)};
    // The display alpha scales only the alpha channel, which keeps the colour straight.
    const std::uint8_t red = channel(d.color.r), green = channel(d.color.g),
                       blue = channel(d.color.b), a = channel(float(d.color.a * alpha));
    for (int i = 0; i < 4; ++i) {
        // Walks from the top-left corner along both edge vectors, so rotation and shear carry over
        // and the bottom-right corner is not needed. With s0 at 0.1 and a top edge 100 units long,
        // the left vertices start 10 units in.
        const double x = c[0] + ss[i] * ux + ts[i] * vx, y = c[1] + ss[i] * uy + ts[i] * vy;
        out[i] = {float(m.a * x + m.c * y + m.tx),
                  float(m.b * x + m.d * y + m.ty),
                  red,
                  green,
                  blue,
                  a,
                  us[i],
                  vs[i]};
    }
}

} // namespace

SkeletonAnimation::SkeletonAnimation(std::shared_ptr<const SkeletonData> data,
                                     const TextureLookup& lookup)
    : skeleton_(data), state_(std::make_shared<AnimationStateData>(data)) {
    textures_.resize(data->regions().size());
    for (const RegionAttachment* region : data->regions())
        if (region) textures_[region->regionIndex()] = resolve(*region, lookup);
}

std::shared_ptr<display::Texture> SkeletonAnimation::resolve(const RegionAttachment& region,
                                                             const TextureLookup& lookup) const {
    // An unset lookup counts as finding nothing, so it works only for a skeleton without regions.
    if (auto texture = lookup ? lookup(region.atlas(), region.texture()) : nullptr) return texture;
    const std::string where =
        region.atlas().empty() ? "its atlas" : "atlas \"" + region.atlas() + "\"";
    throw SkeletonError("skeleton \"" + skeleton_.name() + "\": region \"" + region.name() +
                        "\": texture \"" + region.texture() + "\" not found in " + where);
}

void SkeletonAnimation::advanceTime(double seconds) {
    if (disposed()) return;
    // A listener may drop the last owner; this call still finishes on a live object.
    const auto keep = weak_from_this().lock();
    state_.advance(static_cast<float>(seconds), skeleton_);
    setRequiresRedraw();
}

display::Rectangle SkeletonAnimation::localBounds() const {
    // These inverted limits give way to the first corner, and leave r below l when no region is
    // drawn.
    float l = std::numeric_limits<float>::max(), t = l, r = -l, b = -l;
    skeleton_.forEachRegion([&](const RegionDraw& d) {
        for (int i = 0; i < 8; i += 2) {
            l = std::min(l, d.corners[i]), r = std::max(r, d.corners[i]);
            t = std::min(t, d.corners[i + 1]), b = std::max(b, d.corners[i + 1]);
        }
    });
    if (r < l) return {};
    return {l, t, double(r) - l, double(b) - t};
}

// Tests the bounding box, not the pixels, so gaps between regions also count as hits.
display::DisplayObject* SkeletonAnimation::hitTest(const display::Point& local) {
    if (!visible() || !touchable()) return nullptr;
    const display::Rectangle box = localBounds();
    return !box.isEmpty() && box.contains(local) ? this : nullptr;
}

void SkeletonAnimation::render(display::Renderer& renderer, const display::RenderState& state) {
    if (disposed()) return;
    const double alpha = std::clamp(state.alpha, 0.0, 1.0);
    skeleton_.forEachRegion([&](const RegionDraw& d) {
        // Needs the region to come from this skeleton's own data, as the index has no meaning for
        // another one.
        const display::Texture& t = *textures_[d.region.regionIndex()];
        writeRegion(renderer.reserveQuads(t.gpu(), state.blendMode, 1), d, t, state.matrix, alpha);
    });
}

void SkeletonAnimation::dispose() {
    if (disposed()) return;
    const auto keep = weak_from_this().lock(); // the clock may hold the last reference
    state_.clearListeners();
    display::Juggler::main().remove(this);
    textures_.clear();
    DisplayObject::dispose();
}

} // namespace skeleton
