#pragma once
#include "platform/display/Engine.hpp"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace testsupport {

// A window-less screen: an SDL software renderer over a surface, with an engine on it whose
// clock is fixed, as in a headless run.
class SoftwareScreen {
public:
    SoftwareScreen(int widthPx, int heightPx, double pixelsPerPoint = 1);
    ~SoftwareScreen();

    display::Engine& engine() { return *engine_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // 0xAARRGGBB of the pixel under stage point (x, y).
    std::uint32_t pixelAtPoint(double x, double y) const;
    std::uint32_t pixel(int xPx, int yPx) const;
    // 0xRRGGBB, ignoring alpha.
    std::uint32_t rgbAtPoint(double x, double y) const { return pixelAtPoint(x, y) & 0xFFFFFF; }
    void savePng(const std::string& path) const;
    // Draws the stage (forced) and returns nothing; pixels are read afterwards.
    void draw();

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    double scale_;
    std::unique_ptr<display::Engine> engine_;
};

// Whether two colours differ by at most `tolerance` in every channel (alpha included).
bool colorsNear(std::uint32_t a, std::uint32_t b, int tolerance = 2);
std::string hexColor(std::uint32_t c);

} // namespace testsupport
