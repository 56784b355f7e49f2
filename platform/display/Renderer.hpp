#pragma once
#include "platform/display/BlendMode.hpp"
#include "platform/display/MeshVertex.hpp"
#include "platform/display/RenderState.hpp"

#include <cstdint>
#include <vector>

struct SDL_Renderer;

namespace display {

class DisplayObject;
class GpuTexture;

// Collects the triangles of a frame and sends each run that shares texture, blend mode and
// clip rectangle to SDL_RenderGeometry in one call.
class Renderer {
public:
    explicit Renderer(SDL_Renderer* sdl);

    SDL_Renderer* sdl() const { return sdl_; }
    // Clears the target (the whole of it) to a colour and starts counting draw calls.
    void beginFrame(std::uint32_t rgb, double alpha = 1);
    void endFrame();
    void flush();

    // Draws `object` under a parent drawn with `parent`: applies the object's own transform,
    // alpha, blend mode, clip rectangle and filter.
    void renderObject(DisplayObject& object, const RenderState& parent);

    // Room for `quads` quads (four vertices each: top left, top right, bottom left, bottom
    // right) whose indices are added for you. The pointer is valid until the next call.
    MeshVertex* reserveQuads(GpuTexture* texture, BlendMode mode, int quads);
    // Triangles in local space, moved by `m`, their alpha multiplied by `alpha`.
    void addTriangles(GpuTexture* texture, BlendMode mode, const MeshVertex* vertices, int count,
                      const int* indices, int indexCount, const Matrix& m, double alpha);

    // A clip rectangle in the target's points; nested ones intersect.
    void pushClip(const Rectangle& rect);
    void popClip();
    bool clipIsEmpty() const;

    int drawCalls() const { return drawCalls_; }
    bool supportsErase() const { return eraseSupported_; }

    // Fills one quad's vertices from a local rectangle, its texture coordinates and colour.
    static void writeQuad(MeshVertex* out, const Matrix& m, double x0, double y0, double x1,
                          double y1, float u0, float v0, float u1, float v1, std::uint32_t rgb,
                          double alpha);

private:
    struct IntRect {
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const IntRect&) const = default;
    };
    void use(GpuTexture* texture, BlendMode mode);
    void applyBlend(BlendMode mode, void* sdlTexture);
    void splitLargeTriangles();

    SDL_Renderer* sdl_;
    std::vector<MeshVertex> vertices_;
    std::vector<int> indices_;
    GpuTexture* texture_ = nullptr;
    BlendMode mode_ = BlendMode::Normal;
    std::vector<IntRect> clips_;
    bool clipApplied_ = false;
    IntRect appliedClip_;
    int drawCalls_ = 0;
    bool eraseSupported_ = false;
    bool software_ = false;
};

} // namespace display
