#pragma once
#include "platform/display/Matrix.hpp"
#include "platform/display/Texture.hpp"

#include <cstdint>
#include <memory>
#include <optional>

namespace display {

class DisplayObject;
class Renderer;

// A texture that objects are drawn into; show it through an Image. A persistent one keeps
// what was drawn until it is cleared; another is cleared before every draw.
class RenderTexture : public Texture {
public:
    // `scale` <= 0 takes the output's pixels per point.
    static std::shared_ptr<RenderTexture> create(double width, double height,
                                                 bool persistent = true, double scale = -1);
    ~RenderTexture() override;

    // Draws `object` with its own transform (or `matrix` in its place), as if it were a child
    // at the texture's origin; its blend mode applies (erase cuts holes).
    void draw(DisplayObject& object, std::optional<Matrix> matrix = std::nullopt, double alpha = 1);
    void clear(std::uint32_t rgb = 0, double alpha = 0);
    bool persistent() const { return persistent_; }

private:
    RenderTexture(std::shared_ptr<GpuTexture> gpu, double scale, double width, double height,
                  bool persistent);
    template <class F> void intoTarget(F&& drawing);

    bool persistent_;
    std::unique_ptr<Renderer> renderer_;
};

} // namespace display
