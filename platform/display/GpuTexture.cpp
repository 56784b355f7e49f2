#include "platform/display/GpuTexture.hpp"

#include <SDL.h>

namespace display {
namespace {
SDL_Renderer* gDefaultRenderer = nullptr;
}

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
    if (texture_ || !pending_ || !renderer) return texture_;
    texture_ = SDL_CreateTextureFromSurface(renderer, pending_);
    if (texture_) {
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
        SDL_FreeSurface(pending_);
        pending_ = nullptr;
    }
    return texture_;
}

} // namespace display
