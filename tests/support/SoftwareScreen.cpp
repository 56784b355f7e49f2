/*
 * Renders an engine's stage into an in-memory 32-bit surface and reads colours back from it. The
 * engine draws through the renderer and the renderer into the surface, so pixel reads and saved
 * images show a stage change only after draw().
 */
#include "tests/support/SoftwareScreen.hpp"

#include "platform/display/Engine.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

SoftwareScreen::SoftwareScreen(int widthPx, int heightPx, double pixelsPerPoint)
    : scale_(pixelsPerPoint) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) throw std::runtime_error(SDL_GetError());
    SDL_RenderSetScale(renderer_, float(pixelsPerPoint), float(pixelsPerPoint));
    // The engine is sized in points: 200 pixels at 2 per point make 100.
    engine_ = std::make_unique<display::Engine>(renderer_, widthPx / pixelsPerPoint,
                                                heightPx / pixelsPerPoint);
    // Tests step it by hand, as a headless run steps its clock: loads then take the same frames.
    engine_->setFixedClock(true);
}

SoftwareScreen::~SoftwareScreen() {
    // Reset by hand because the member would otherwise be destroyed after the renderer it was
    // given.
    engine_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

void SoftwareScreen::draw() {
    engine_->render(true);
}

std::uint32_t SoftwareScreen::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    // Pitch counts bytes, padding included, so the row is found before casting to pixels.
    auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

std::uint32_t SoftwareScreen::pixelAtPoint(double x, double y) const {
    // Floor keeps negatives outside: at scale 2, x = -0.25 gives -1, which pixel() answers with 0,
    // while truncation would read column 0.
    return pixel(int(std::floor(x * scale_)), int(std::floor(y * scale_)));
}

void SoftwareScreen::savePng(const std::string& path) const {
    IMG_SavePNG(surface_, path.c_str());
}

bool colorsNear(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance) return false;
    return true;
}

std::string hexColor(std::uint32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", c);
    return buf;
}

} // namespace testsupport
