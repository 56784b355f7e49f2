/*
 * Decodes a picture file into an SDL surface with one owner at a time, which frees it unless
 * release() has handed it on.
 */
#include "platform/display/DecodedImage.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <utility>

namespace display {

DecodedImage DecodedImage::decode(const std::string& path) {
    DecodedImage image;
    image.surface_ = IMG_Load(path.c_str());
    // SDL keeps its error text per thread, so it is read here.
    if (!image.surface_) image.error_ = path + ": " + IMG_GetError();
    return image;
}

DecodedImage::~DecodedImage() {
    if (surface_) SDL_FreeSurface(surface_);
}

DecodedImage::DecodedImage(DecodedImage&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)), error_(std::move(other.error_)) {}

DecodedImage& DecodedImage::operator=(DecodedImage&& other) noexcept {
    // Without this check, a self-move would free the surface and then keep the dangling pointer.
    if (this != &other) {
        if (surface_) SDL_FreeSurface(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
        error_ = std::move(other.error_);
    }
    return *this;
}

// Afterwards ok() is false with error() still empty, and a second call gives null.
SDL_Surface* DecodedImage::release() {
    return std::exchange(surface_, nullptr);
}

} // namespace display
