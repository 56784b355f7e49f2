#include "platform/display/GpuTexture.hpp"

#include <SDL.h>

#include <algorithm>

namespace display {
namespace {
SDL_Renderer* gDefaultRenderer = nullptr;

// Whether SDL would upload the surface's own pixels, unconverted: a format the renderer takes
// as it is, with no colour key to turn into alpha.
bool takenAsItIs(SDL_Renderer* renderer, SDL_Surface* s) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || s->format->palette || SDL_HasColorKey(s) ||
        SDL_MUSTLOCK(s))
        return false;
    const Uint32* begin = info.texture_formats;
    const Uint32* end = begin + info.num_texture_formats;
    return std::find(begin, end, s->format->format) != end;
}

void setModes(SDL_Texture* texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
}
} // namespace

void GpuTexture::setDefaultRenderer(SDL_Renderer* renderer) {
    gDefaultRenderer = renderer;
}
SDL_Renderer* GpuTexture::defaultRenderer() {
    return gDefaultRenderer;
}

GpuTexture::GpuTexture(SDL_Surface* surface, SDL_Renderer* renderer)
    : pending_(surface), width_(surface ? surface->w : 0), height_(surface ? surface->h : 0) {
    if (renderer) sdlTexture(renderer);
}

GpuTexture::GpuTexture(SDL_Texture* texture, int widthPx, int heightPx)
    : texture_(texture), width_(widthPx), height_(heightPx) {}

GpuTexture::~GpuTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (pending_) SDL_FreeSurface(pending_);
}

SDL_Texture* GpuTexture::sdlTexture(SDL_Renderer* renderer) {
    if (!pending_ || !renderer) return texture_;
    if (texture_) {
        sendRows(height_); // begun in bands: the rest now
        return texture_;
    }
    texture_ = SDL_CreateTextureFromSurface(renderer, pending_);
    if (texture_) {
        setModes(texture_);
        dropPending();
    }
    return texture_;
}

bool GpuTexture::uploadRows(SDL_Renderer* renderer, int rows) {
    if (!pending_ || !renderer) return !pending_;
    if (!texture_ && !startBands(renderer)) {
        sdlTexture(renderer);
        return true;
    }
    return sendRows(std::max(1, rows));
}

// The texture at the surface's own format, its rows still to come.
bool GpuTexture::startBands(SDL_Renderer* renderer) {
    if (!takenAsItIs(renderer, pending_)) return false;
    texture_ = SDL_CreateTexture(renderer, pending_->format->format, SDL_TEXTUREACCESS_STATIC,
                                 width_, height_);
    if (!texture_) return false;
    setModes(texture_);
    rowsSent_ = 0;
    return true;
}

bool GpuTexture::sendRows(int rows) {
    int n = std::min(rows, height_ - rowsSent_);
    SDL_Rect band{0, rowsSent_, width_, n};
    const auto* from = static_cast<const Uint8*>(pending_->pixels) + rowsSent_ * pending_->pitch;
    // As when SDL uploads a whole surface, a failed update leaves the texture as it is.
    if (n > 0) SDL_UpdateTexture(texture_, &band, from, pending_->pitch);
    rowsSent_ += n;
    if (rowsSent_ >= height_) dropPending();
    return !pending_;
}

void GpuTexture::dropPending() {
    SDL_FreeSurface(pending_);
    pending_ = nullptr;
    rowsSent_ = 0;
}

} // namespace display
