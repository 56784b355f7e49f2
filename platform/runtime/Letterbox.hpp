#pragma once

namespace runtime {

// Where a frame of fixed size shows in a window of another size: scaled uniformly to fit,
// centred, with bars on the two sides that are left over. Window pixels map back to frame
// pixels through the same whole-pixel rectangle that is drawn, so a touch lands where it looks.
class Letterbox {
public:
    Letterbox(int frameW, int frameH, int windowW, int windowH);

    // The frame's rectangle in the window, in whole pixels.
    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return w_; }
    int height() const { return h_; }
    // Whether the frame shows pixel for pixel.
    bool unscaled() const { return w_ == frameW_ && h_ == frameH_; }

    // A window point in frame pixels; points on the bars fall outside the frame.
    void toFrame(double wx, double wy, double& fx, double& fy) const;

    // The largest size of the frame's shape that fits `maxW` x `maxH`, never larger than the
    // frame itself (an emulated screen larger than the display).
    static void fitWithin(int& w, int& h, int maxW, int maxH);

private:
    int frameW_, frameH_;
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
};

} // namespace runtime
