/*
 * Draws display objects into a texture by way of SDL's render targets. Creation sizes the texture
 * in pixels and clears it; clearing and drawing both go through intoTarget(), which switches
 * target and scale, runs the given drawing and switches back. Objects are drawn by a Renderer kept
 * between calls, which batches its work and so must be flushed before the target is given back.
 */
#include "platform/display/RenderTexture.hpp"

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/GpuTexture.hpp"
#include "platform/display/Renderer.hpp"
#include "platform/display/Stage.hpp"

#include <SDL.h>

#include <cmath>
#include <stdexcept>

namespace display {

RenderTexture::RenderTexture(std::shared_ptr<GpuTexture> gpu, double scale, double width,
                             double height, bool persistent)
    : Texture(std::move(gpu), scale, {0, 0, width, height}, std::nullopt), persistent_(persistent) {
}

// Defined here because renderer_ is a unique_ptr to a type the header only declares.
RenderTexture::~RenderTexture() = default;

std::shared_ptr<RenderTexture> RenderTexture::create(double width, double height, bool persistent,
                                                     double scale) {
    SDL_Renderer* r = GpuTexture::defaultRenderer();
    if (!r) throw std::logic_error("RenderTexture: no display engine");
    if (scale <= 0) scale = Engine::current() ? Engine::current()->contentScaleFactor() : 1;
    // Rounded up so that a part of a pixel still gets a whole one: 10.2 points at scale 1.5 give
    // 15.3, so 16 pixels. A zero size gets one pixel.
    int w = std::max(1, int(std::ceil(width * scale))),
        h = std::max(1, int(std::ceil(height * scale)));
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) throw std::runtime_error(std::string("RenderTexture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    auto gpu = std::make_shared<GpuTexture>(t, w, h);
    auto rt =
        std::shared_ptr<RenderTexture>(new RenderTexture(gpu, scale, width, height, persistent));
    // The contents of a new target texture are undefined, so it starts out transparent.
    rt->clear();
    return rt;
}

// Runs `drawing` with the texture as the target, then puts the previous target back.
template <class F> void RenderTexture::intoTarget(F&& drawing) {
    SDL_Renderer* r = GpuTexture::defaultRenderer();
    if (!r) return;
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    float psx = 1, psy = 1;
    SDL_RenderGetScale(r, &psx, &psy);
    SDL_Rect clip;
    bool clipped = SDL_RenderIsClipEnabled(r);
    SDL_RenderGetClipRect(r, &clip);
    SDL_SetRenderTarget(r, gpu()->existingTexture());
    // Drawing is in points: at scale 2, x = 50 lands on pixel 100. Set after the target, because
    // switching targets changes the scale too.
    SDL_RenderSetScale(r, float(scale()), float(scale()));
    drawing(r);
    SDL_SetRenderTarget(r, previous);
    // Back on the window SDL restores its own scale and clip; on another texture (the window's
    // frame) they must be set again.
    if (previous) SDL_RenderSetScale(r, psx, psy);
    if (previous && clipped) SDL_RenderSetClipRect(r, &clip);
    if (Engine* e = Engine::current()) e->stage()->setRequiresRedraw();
}

void RenderTexture::clear(std::uint32_t rgb, double alpha) {
    intoTarget([&](SDL_Renderer* r) {
        SDL_SetRenderDrawColor(r, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb),
                               Uint8(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)));
        SDL_RenderClear(r);
    });
}

void RenderTexture::draw(DisplayObject& object, std::optional<Matrix> matrix, double alpha) {
    intoTarget([&](SDL_Renderer* r) {
        if (!persistent_) {
            SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
            SDL_RenderClear(r);
        }
        if (!renderer_ || renderer_->sdl() != r) renderer_ = std::make_unique<Renderer>(r);
        if (matrix) {
            // render() is called directly on this path, so Auto, alpha and visibility, which
            // renderObject() would settle, are settled here.
            BlendMode mode =
                object.blendMode() == BlendMode::Auto ? BlendMode::Normal : object.blendMode();
            RenderState s{*matrix, alpha * object.alpha(), mode};
            if (object.visible()) object.render(*renderer_, s);
        } else {
            renderer_->renderObject(object, RenderState{Matrix{}, alpha, BlendMode::Normal});
        }
        // Sends the last batch while this texture is still the target.
        renderer_->endFrame();
    });
}

} // namespace display
