#include "platform/runtime/Letterbox.hpp"

#include <algorithm>
#include <cmath>

namespace runtime {

Letterbox::Letterbox(int frameW, int frameH, int windowW, int windowH)
    : frameW_(frameW), frameH_(frameH) {
    if (frameW <= 0 || frameH <= 0 || windowW <= 0 || windowH <= 0) return;
    double scale = std::min(double(windowW) / frameW, double(windowH) / frameH);
    // The side that fills the window takes its size exactly; rounding must not leave a
    // one-pixel bar there.
    w_ = std::min(windowW, int(std::lround(frameW * scale)));
    h_ = std::min(windowH, int(std::lround(frameH * scale)));
    x_ = (windowW - w_) / 2;
    y_ = (windowH - h_) / 2;
}

void Letterbox::toFrame(double wx, double wy, double& fx, double& fy) const {
    fx = w_ > 0 ? (wx - x_) * frameW_ / w_ : wx;
    fy = h_ > 0 ? (wy - y_) * frameH_ / h_ : wy;
}

void Letterbox::fitWithin(int& w, int& h, int maxW, int maxH) {
    if (w <= 0 || h <= 0 || maxW <= 0 || maxH <= 0) return;
    double scale = std::min({1.0, double(maxW) / w, double(maxH) / h});
    // The side that meets its limit lands on it exactly, not a hair below.
    w = std::max(1, int(std::floor(w * scale + 1e-9)));
    h = std::max(1, int(std::floor(h * scale + 1e-9)));
}

} // namespace runtime
