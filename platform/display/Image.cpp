/*
 * Turns a texture into one quad, or nine when a grid is set, for the renderer to draw. writeQuads
 * positions the corners in local units, and the matrix passed in places them. Changing the texture
 * or the grid asks for a redraw, while the size changes only through readjustSize.
 */
#include "platform/display/Image.hpp"

#include "platform/display/FragmentFilter.hpp"
#include "platform/display/Renderer.hpp"

#include <algorithm>
#include <cmath>

namespace display {

Image::Image(std::shared_ptr<Texture> texture)
    : Quad(texture ? texture->width() : 0, texture ? texture->height() : 0),
      texture_(std::move(texture)) {}

void Image::setTexture(std::shared_ptr<Texture> texture) {
    if (texture == texture_) return;
    texture_ = std::move(texture);
    // A filter may hold a picture made from the old texture, so it has to be told as well.
    if (filter()) filter()->invalidate();
    setRequiresRedraw();
}

void Image::readjustSize() {
    if (texture_) readjustSize(texture_->width(), texture_->height());
}

void Image::setScale9Grid(std::optional<Rectangle> grid) {
    scale9Grid_ = grid;
    setRequiresRedraw();
}

GpuTexture* Image::gpuTexture() const {
    return texture_ ? texture_->gpu() : nullptr;
}

std::shared_ptr<GpuTexture> Image::gpuTextureOwner() const {
    return texture_ ? texture_->gpuShared() : nullptr;
}

// Must agree with writeQuads, which fills four vertices per quad: 4 for a plain image, 36 with a
// grid, and none without a texture.
int Image::quadCount() const {
    if (!texture_) return 0;
    return scale9Grid_ ? 9 : 1;
}

void Image::writeQuads(MeshVertex* out, const Matrix& m, double alpha) const {
    if (!texture_) return;
    if (scale9Grid_) return writeNineSlice(out, m, alpha);
    const Texture& t = *texture_;
    const Rectangle& r = t.region();
    double x0 = 0, y0 = 0, x1 = width_, y1 = height_;
    if (const auto& f = t.frame()) {
        // The trimmed region sits inside its original frame; the frame fills the image.
        double sx = f->width ? width_ / f->width : 0, sy = f->height ? height_ / f->height : 0;
        // The frame offset is negative when the region lies inside the frame. With frame x -10 and
        // width 100, a region 60 wide and an image 200 wide, sx is 2 and the quad runs from 20 to
        // 140.
        x0 = -f->x * sx;
        y0 = -f->y * sy;
        x1 = x0 + r.width * sx;
        y1 = y0 + r.height * sy;
    }
    Renderer::writeQuad(out, m, x0, y0, x1, y1, t.u(0), t.v(0), t.u(r.width), t.v(r.height), color_,
                        alpha);
}

// Works out the borders at their shown size, then converts them back to local units, so that the
// object's scale cancels out. Absolute scales keep the borders positive when the object is
// mirrored.
void Image::writeNineSlice(MeshVertex* out, const Matrix& m, double alpha) const {
    const Texture& t = *texture_;
    const Rectangle& g = *scale9Grid_;
    double tw = t.region().width, th = t.region().height;
    // Border sizes in points as shown; they shrink together when the image is too small.
    double sx = std::abs(scaleX()) * (tw ? width_ / tw : 1);
    double sy = std::abs(scaleY()) * (th ? height_ / th : 1);
    double l = g.x, r = tw - g.right(), top = g.y, b = th - g.bottom();
    double shownW = tw * sx, shownH = th * sy;
    // Borders shrink only when they do not fit: 20 + 20 shown in 20 points gives a factor of 0.5,
    // and the centre column gets no width.
    double fx = (l + r) > shownW && l + r > 0 ? shownW / (l + r) : 1;
    double fy = (top + b) > shownH && top + b > 0 ? shownH / (top + b) : 1;
    // In local units (the geometry is width_ by height_ before the object's scale).
    double kx = sx ? width_ / shownW : 0, ky = sy ? height_ / shownH : 0;
    // For a texture and image 100 wide with borders of 20, a scale of 3 shows 300, so kx is 1/3
    // and the left border is 6.67 local units, which the scale brings back to 20. The texture
    // coordinates below keep the unshrunk borders, so each slice still shows its whole part of the
    // texture.
    const double xs[4] = {0, l * fx * kx, width_ - r * fx * kx, width_};
    const double ys[4] = {0, top * fy * ky, height_ - b * fy * ky, height_};
    const float us[4] = {t.u(0), t.u(l), t.u(tw - r), t.u(tw)};
    const float vs[4] = {t.v(0), t.v(top), t.v(th - b), t.v(th)};
    // Quads are laid out row by row: row 1, column 2 is quad 5 and starts at vertex 20.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            Renderer::writeQuad(out + (row * 3 + col) * 4, m, xs[col], ys[row], xs[col + 1],
                                ys[row + 1], us[col], vs[row], us[col + 1], vs[row + 1], color_,
                                alpha);
}

} // namespace display
