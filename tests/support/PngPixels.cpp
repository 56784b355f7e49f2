#include "tests/support/PngPixels.hpp"

#include <SDL.h>
#include <SDL_image.h>

namespace testsupport {

std::uint32_t rgbInPng(const std::string& path, int x, int y) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return ~0u;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return ~0u;
    std::uint32_t rgb = ~0u;
    if (x >= 0 && y >= 0 && x < s->w && y < s->h)
        rgb = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(s->pixels) +
                                                     y * s->pitch)[x] &
              0xFFFFFF;
    SDL_FreeSurface(s);
    return rgb;
}

} // namespace testsupport
