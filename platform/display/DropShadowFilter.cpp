/*
 * Draws a tinted, optionally blurred shadow beneath an object. The first render calls build, which
 * draws the object into an offscreen target, reads the pixels back, blurs their alpha on the CPU
 * and keeps the result as a white texture. Later renders reuse that texture as a single quad, so
 * position, colour and alpha are applied at draw time. Dropping the texture through invalidate
 * makes the next render build it again.
 */
#include "platform/display/DropShadowFilter.hpp"

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/GpuTexture.hpp"
#include "platform/display/Renderer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Texture.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace display {
namespace {

// One pass of a box blur of radius r over the alpha values, along rows or columns.
void boxBlur(std::vector<float>& a, int w, int h, int r, bool rows) {
    // The result needs its own buffer: the running sum still subtracts unblurred values behind the
    // current position.
    std::vector<float> out(a.size());
    int n = rows ? w : h, lines = rows ? h : w;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> float& {
            return rows ? a[size_t(line) * w + i] : a[size_t(i) * w + line];
        };
        auto put = [&](int i) -> float& {
            return rows ? out[size_t(line) * w + i] : out[size_t(i) * w + line];
        };
        float sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += (i >= 0 && i < n) ? at(i) : 0;
        for (int i = 0; i < n; ++i) {
            put(i) = sum / float(2 * r + 1);
            int add = i + r + 1, drop = i - r;
            if (add < n) sum += at(add);
            if (drop >= 0) sum -= at(drop);
        }
    }
    a.swap(out);
}

} // namespace

DropShadowFilter::DropShadowFilter(double distance, double angle, std::uint32_t color, double alpha,
                                   double blur)
    : distance_(distance), angle_(angle), color_(color & 0xFFFFFF), alpha_(alpha),
      blur_(std::max(0.0, blur)) {}

// Does nothing when no engine exists, so a filter can be set up before one.
void DropShadowFilter::changed() {
    if (Engine* e = Engine::current()) e->stage()->setRequiresRedraw();
}

// Blur is baked into the mask, so a new value has to discard it; an unchanged one returns early to
// spare the rebuild.
void DropShadowFilter::setBlur(double b) {
    b = std::max(0.0, b);
    if (b == blur_) return;
    blur_ = b;
    invalidate();
}

void DropShadowFilter::render(DisplayObject& object, Renderer& renderer, const RenderState& state) {
    // build leaves shadow_ null for empty bounds or when no target can be created. The object is
    // then drawn alone and the build is tried again at the next render.
    if (!shadow_) build(object, renderer);
    if (shadow_) {
        // The offset comes before the object's matrix, so it turns and scales with the object.
        // Distance 4 at angle 0.785 moves the shadow about 2.83 along both axes.
        Matrix m = Matrix::translation(distance_ * std::cos(angle_), distance_ * std::sin(angle_))
                       .then(state.matrix);
        const Texture& t = *shadow_;
        MeshVertex* v = renderer.reserveQuads(t.gpu(), state.blendMode, 1);
        Renderer::writeQuad(v, m, shadowRect_.x, shadowRect_.y, shadowRect_.right(),
                            shadowRect_.bottom(), t.u(0), t.v(0), t.u(t.region().width),
                            t.v(t.region().height), color_, state.alpha * alpha_);
    }
    object.render(renderer, state);
}

// Draws the object alone into an offscreen texture, keeps its alpha as a white mask, softened
// when there is a blur.
void DropShadowFilter::build(DisplayObject& object, Renderer& renderer) {
    SDL_Renderer* r = renderer.sdl();
    // Quads already queued belong to the current target and must go out before it is switched.
    renderer.flush();
    ++renders_;
    Rectangle b = object.getBounds(&object);
    if (b.isEmpty()) return;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r, &sx, &sy);
    double scale = sx > 0 ? sx : 1;
    // Leaves a margin for the blur. With blur 1 the pad is 3, so bounds of 100 by 50 at the origin
    // give a rectangle of 106 by 56 at (-3, -3), or 212 by 112 pixels at scale 2.
    double pad = std::ceil(blur_ * 2) + 1;
    shadowRect_ = {b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad};
    int w = int(std::ceil(shadowRect_.width * scale)),
        h = int(std::ceil(shadowRect_.height * scale));
    SDL_Texture* target =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return;
    // Switching targets changes the clip and scale, so both are read beforehand and put back
    // afterwards.
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    SDL_Rect clip;
    SDL_bool clipped = SDL_RenderIsClipEnabled(r);
    SDL_RenderGetClipRect(r, &clip);
    SDL_SetRenderTarget(r, target);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_RenderSetScale(r, float(scale), float(scale));
    Renderer offscreen(r);
    // Shifts the padded corner to the target's origin. Alpha is 1 here because the state's alpha
    // is applied when the quad is drawn.
    object.render(offscreen, RenderState{Matrix::translation(-shadowRect_.x, -shadowRect_.y), 1,
                                         BlendMode::Normal});
    offscreen.endFrame();
    std::vector<std::uint32_t> px(size_t(w) * h);
    // Reads from the current target, so this must come before the previous one is restored.
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
    SDL_SetRenderTarget(r, previous);
    if (previous) SDL_RenderSetScale(r, sx, sy);
    if (clipped) SDL_RenderSetClipRect(r, &clip);
    SDL_DestroyTexture(target);

    std::vector<float> a(px.size());
    for (size_t i = 0; i < px.size(); ++i)
        a[i] = float(px[i] >> 24);
    // Blur is in points and the mask in pixels. A radius that rounds to 0 skips the loop;
    // otherwise three box passes come close to a Gaussian.
    int radius = int(std::lround(blur_ * scale));
    for (int pass = 0; radius > 0 && pass < 3; ++pass) {
        boxBlur(a, w, h, radius, true);
        boxBlur(a, w, h, radius, false);
    }
    // The clamp absorbs rounding drift from the running sums, and adding 0.5 rounds to the nearest
    // integer.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = (std::uint32_t(std::clamp(a[i], 0.0f, 255.0f) + 0.5f) << 24) | 0xFFFFFF;
    shadow_ = Texture::fromPixels(px.data(), w, h, scale);
}

} // namespace display
