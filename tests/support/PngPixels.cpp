/*
 * Reads colours back from PNG files so that tests can check saved pictures. Both public functions
 * decode the whole file on each call, bring it to one pixel format and free it before returning.
 */
#include "tests/support/PngPixels.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace testsupport {
namespace {

// The file as 32-bit ARGB rows, or null.
SDL_Surface* loadArgb(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    // A failed conversion gives null, which callers treat like an unreadable file. The loaded
    // surface is freed either way, and the caller frees the result.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return s;
}

std::uint32_t rgbAt(const SDL_Surface* s, int x, int y) {
    // The pitch is in bytes and can exceed 4 * w, so the row is found through a char pointer
    // before x counts whole pixels. The mask drops alpha; the bounds are the caller's duty.
    return reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(s->pixels) +
                                                  y * s->pitch)[x] &
           0xFFFFFF;
}

} // namespace

std::uint32_t rgbInPng(const std::string& path, int x, int y) {
    SDL_Surface* s = loadArgb(path);
    if (!s) return ~0u;
    // No real pixel can equal this value, since rgbAt() returns at most 0xFFFFFF. A point outside
    // the picture gives it too.
    std::uint32_t rgb = ~0u;
    if (x >= 0 && y >= 0 && x < s->w && y < s->h) rgb = rgbAt(s, x, y);
    SDL_FreeSurface(s);
    return rgb;
}

int countRgbInPng(const std::string& path, std::uint32_t rgb, int x0, int y0, int x1, int y1) {
    SDL_Surface* s = loadArgb(path);
    if (!s) return -1;
    int count = 0;
    // The rectangle is clipped to the picture: with x0 = -2 and x1 = 3, columns 0 to 2 are
    // counted. An empty or outside rectangle gives 0, not -1.
    for (int y = std::max(0, y0); y < std::min(y1, s->h); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, s->w); ++x)
            count += rgbAt(s, x, y) == rgb;
    SDL_FreeSurface(s);
    return count;
}

} // namespace testsupport
