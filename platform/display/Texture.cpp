/*
 * Builds textures from files, decoded images, raw pixels or a plain colour, and cuts regions out
 * of existing ones. The loading paths end in fromGpu(), which makes a region covering the whole
 * GPU texture; fromTexture() instead shares the parent's GPU texture and narrows the region.
 * Regions are kept in points, and u() and v() turn them into texture coordinates through the
 * scale.
 */
#include "platform/display/Texture.hpp"

#include "platform/display/DecodedImage.hpp"
#include "platform/display/GpuTexture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace display {

Texture::Texture(std::shared_ptr<GpuTexture> gpu, double scale, Rectangle region,
                 std::optional<Rectangle> frame)
    : gpu_(std::move(gpu)), scale_(scale > 0 ? scale : 1), region_(region), frame_(frame) {}

std::shared_ptr<Texture> Texture::fromGpu(std::shared_ptr<GpuTexture> gpu, double scale) {
    // The constructor has the same fallback, but the sizes below divide by the scale before it
    // runs.
    if (scale <= 0) scale = 1;
    // Must be worked out before gpu is moved from on the next line.
    Rectangle r{0, 0, gpu->widthPx() / scale, gpu->heightPx() / scale};
    return std::shared_ptr<Texture>(new Texture(std::move(gpu), scale, r, std::nullopt));
}

std::shared_ptr<Texture> Texture::fromFile(const std::string& path, double scale,
                                           std::string* error) {
    return fromDecoded(DecodedImage::decode(path), scale, error);
}

std::shared_ptr<Texture> Texture::fromDecoded(DecodedImage image, double scale,
                                              std::string* error) {
    if (!image.ok()) {
        if (error) *error = image.error();
        return nullptr;
    }
    return fromGpu(std::make_shared<GpuTexture>(image.release(), GpuTexture::defaultRenderer()),
                   scale);
}

std::shared_ptr<Texture> Texture::fromPixels(const std::uint32_t* argb, int widthPx, int heightPx,
                                             double scale) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    // Copied row by row because the surface's pitch may be larger than widthPx * 4, while the
    // source rows are packed.
    for (int y = 0; y < heightPx; ++y)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, argb + y * widthPx,
                    size_t(widthPx) * 4);
    return fromGpu(std::make_shared<GpuTexture>(s, GpuTexture::defaultRenderer()), scale);
}

std::shared_ptr<Texture> Texture::fromColor(double width, double height, std::uint32_t rgb,
                                            double alpha, double scale) {
    // Rounded up to whole pixels and at least 1, so the texture can be larger than asked: a width
    // of 10.2 at scale 1 gives 11.
    int w = std::max(1, int(std::ceil(width * scale))),
        h = std::max(1, int(std::ceil(height * scale)));
    // An alpha of 0.5 becomes 128, so red is stored as 0x80FF0000.
    auto a = std::uint32_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
    std::vector<std::uint32_t> px(size_t(w) * h, (a << 24) | (rgb & 0xFFFFFF));
    return fromPixels(px.data(), w, h, scale);
}

std::shared_ptr<Texture> Texture::fromTexture(const std::shared_ptr<Texture>& parent,
                                              const Rectangle& region,
                                              std::optional<Rectangle> frame) {
    // Offsets add up, so regions can be nested: x 10 within a parent region at x 64 is 74 in the
    // GPU texture. The parent's frame plays no part.
    Rectangle r{parent->region_.x + region.x, parent->region_.y + region.y, region.width,
                region.height};
    return std::shared_ptr<Texture>(new Texture(parent->gpu_, parent->scale_, r, frame));
}

float Texture::u(double regionX) const {
    // With a region at x 64, scale 2 and a GPU texture 512 pixels wide, point 10 is pixel 148, so
    // about 0.289.
    return float((region_.x + regionX) * scale_ / gpu_->widthPx());
}

float Texture::v(double regionY) const {
    return float((region_.y + regionY) * scale_ / gpu_->heightPx());
}

} // namespace display
