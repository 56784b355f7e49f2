#pragma once
#include "platform/display/Rectangle.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace display {

class DecodedImage;
class GpuTexture;

// A picture, or a region of one. A texture loaded at scale factor v draws v pixels per point;
// sizes here are in points. Sub-textures share their parent's one GPU texture.
class Texture {
public:
    virtual ~Texture() = default;

    // Null, with the reason in `error`, when the file is missing or does not decode.
    static std::shared_ptr<Texture> fromFile(const std::string& path, double scale = 1,
                                             std::string* error = nullptr);
    // Uploads decoded pixels (main thread); null, with the reason, when they did not decode.
    static std::shared_ptr<Texture> fromDecoded(DecodedImage image, double scale = 1,
                                                std::string* error = nullptr);
    // Pixels as 0xAARRGGBB, row after row.
    static std::shared_ptr<Texture> fromPixels(const std::uint32_t* argb, int widthPx, int heightPx,
                                               double scale = 1);
    static std::shared_ptr<Texture> fromColor(double width, double height, std::uint32_t rgb,
                                              double alpha = 1, double scale = 1);
    // `region` in the parent's points; `frame` (usually with negative x, y) puts a trimmed
    // region into its original, larger box.
    static std::shared_ptr<Texture> fromTexture(const std::shared_ptr<Texture>& parent,
                                                const Rectangle& region,
                                                std::optional<Rectangle> frame = std::nullopt);
    static std::shared_ptr<Texture> fromGpu(std::shared_ptr<GpuTexture> gpu, double scale);

    // The size that an image of the texture takes: the frame's when there is one.
    double width() const { return frame_ ? frame_->width : region_.width; }
    double height() const { return frame_ ? frame_->height : region_.height; }
    double scale() const { return scale_; }
    // The region in points of the GPU texture.
    const Rectangle& region() const { return region_; }
    const std::optional<Rectangle>& frame() const { return frame_; }
    // Texture coordinates (0..1) of a point given in the region's own points.
    float u(double regionX) const;
    float v(double regionY) const;
    GpuTexture* gpu() const { return gpu_.get(); }
    const std::shared_ptr<GpuTexture>& gpuShared() const { return gpu_; }

protected:
    Texture(std::shared_ptr<GpuTexture> gpu, double scale, Rectangle region,
            std::optional<Rectangle> frame);

private:
    std::shared_ptr<GpuTexture> gpu_;
    double scale_;
    Rectangle region_;
    std::optional<Rectangle> frame_;
};

} // namespace display
