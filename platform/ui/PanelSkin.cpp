/*
 * Paints a rounded square pixel by pixel, with its soft edge held in the alpha channel, and
 * supplies the matching nine-slice grid. Both methods raise the radius to at least 1, which keeps
 * grid and texture in step.
 */
#include "platform/ui/PanelSkin.hpp"

#include "platform/display/Engine.hpp"
#include "platform/display/Texture.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {
namespace {

constexpr int SUBSAMPLES = 4;

double pixelsPerPoint() {
    auto* engine = display::Engine::current();
    double s = engine ? engine->contentScaleFactor() : 1;
    // Rounded up to a whole density from 1 to 4: a factor of 1.5 gives 2.
    return std::clamp(std::ceil(s), 1.0, 4.0);
}

// Share of the pixel's subsamples that fall inside the rounded square of side `size`.
double coverage(int px, int py, double scale, double size, double r) {
    int inside = 0;
    for (int i = 0; i < SUBSAMPLES; ++i)
        for (int j = 0; j < SUBSAMPLES; ++j) {
            double x = (px + (i + 0.5) / SUBSAMPLES) / scale;
            double y = (py + (j + 0.5) / SUBSAMPLES) / scale;
            // How far the sample lies beyond the corner centres on each axis, 0 between them.
            // Along a straight side one distance is 0, so only the corners get rounded.
            double dx = std::max({r - x, x - (size - r), 0.0});
            double dy = std::max({r - y, y - (size - r), 0.0});
            if (dx * dx + dy * dy <= r * r) ++inside;
        }
    return double(inside) / (SUBSAMPLES * SUBSAMPLES);
}

} // namespace

display::Rectangle PanelSkin::grid(double radius) {
    double r = std::max(1.0, radius);
    return {r, r, 2, 2};
}

std::shared_ptr<display::Texture> PanelSkin::roundedRect(double radius, std::uint32_t rgb) {
    double r = std::max(1.0, radius), size = 2 * r + 2, scale = pixelsPerPoint();
    // Radius 8 at scale 2: 18 points, 36 pixels a side.
    int px = int(std::ceil(size * scale));
    std::vector<std::uint32_t> pixels(size_t(px) * px);
    for (int y = 0; y < px; ++y)
        for (int x = 0; x < px; ++x) {
            auto a = std::uint32_t(std::lround(coverage(x, y, scale, size, r) * 255));
            pixels[size_t(y) * px + x] = (a << 24) | (rgb & 0xFFFFFF);
        }
    return display::Texture::fromPixels(pixels.data(), px, px, scale);
}

} // namespace ui
