/*
 * Draws one object into an otherwise clear frame, reads the output back and keeps only the alpha
 * bytes. It borrows the current engine's renderer, so it restores the SDL scale and viewport and
 * asks the stage for a redraw before it returns.
 */
#include "tests/support/ObjectCoverage.hpp"

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/RenderState.hpp"
#include "platform/display/Renderer.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"

#include <SDL.h>

#include <stdexcept>

namespace testsupport {

ObjectCoverage ObjectCoverage::of(display::DisplayObject& object) {
    auto* engine = display::Engine::current();
    if (!engine) throw std::runtime_error("no screen to draw on");
    SDL_Renderer* sdl = engine->sdlRenderer();
    auto& renderer = engine->renderer();
    // Drawn over a transparent screen, the alpha that blending leaves is the coverage.
    renderer.beginFrame(0, 0);
    display::RenderState parent;
    // Only the matrix is taken from the parents; the rest of the state keeps its defaults. An
    // object without a parent is drawn with the default matrix.
    if (object.parent()) parent.matrix = object.parent()->getTransformationMatrix(nullptr);
    renderer.renderObject(object, parent);
    renderer.endFrame();

    ObjectCoverage out;
    out.pixelsPerPoint = engine->contentScaleFactor();
    SDL_GetRendererOutputSize(sdl, &out.width, &out.height);
    std::vector<std::uint32_t> pixels(size_t(out.width) * size_t(out.height));
    float sx = 1, sy = 1;
    SDL_Rect viewport;
    SDL_RenderGetScale(sdl, &sx, &sy);
    SDL_RenderGetViewport(sdl, &viewport);
    // A null rectangle reads just the viewport, so scale and viewport are reset first to reach
    // every output pixel.
    SDL_RenderSetScale(sdl, 1, 1);
    SDL_RenderSetViewport(sdl, nullptr);
    SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), out.width * 4);
    // The scale goes back before the viewport, because SDL reports and takes viewports in scaled
    // units. At scale 2, a 1024 pixel wide viewport was saved as 512 and must be multiplied by 2
    // again.
    SDL_RenderSetScale(sdl, sx, sy);
    SDL_RenderSetViewport(sdl, &viewport);
    out.alpha.resize(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        out.alpha[i] = std::uint8_t(pixels[i] >> 24);
    if (auto stage = engine->stage()) stage->setRequiresRedraw();
    return out;
}

} // namespace testsupport
