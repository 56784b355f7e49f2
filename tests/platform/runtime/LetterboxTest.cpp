#include "platform/runtime/Letterbox.hpp"

#include <gtest/gtest.h>

using runtime::Letterbox;

TEST(Letterbox, FitsTheFrameUniformlyAndCentresItBetweenBars) {
    struct Case {
        int frameW, frameH, windowW, windowH;
        int x, y, w, h;
    };
    for (const Case& c : std::vector<Case>{
             {1024, 768, 1024, 768, 0, 0, 1024, 768},    // as opened
             {1024, 768, 800, 500, 66, 0, 667, 500},     // shrunk: bars at the sides
             {1024, 768, 1024, 1000, 0, 116, 1024, 768}, // taller: bars above and below
             {1920, 1080, 1600, 1000, 0, 50, 1600, 900}, // a phone on a laptop display
             {1024, 768, 2048, 1536, 0, 0, 2048, 1536},  // maximised: scaled up
             {853, 533, 1280, 800, 0, 0, 1280, 800},     // rounding leaves no one-pixel bar
         }) {
        SCOPED_TRACE(std::to_string(c.windowW) + "x" + std::to_string(c.windowH));
        Letterbox box(c.frameW, c.frameH, c.windowW, c.windowH);
        EXPECT_EQ(box.x(), c.x);
        EXPECT_EQ(box.y(), c.y);
        EXPECT_EQ(box.width(), c.w);
        EXPECT_EQ(box.height(), c.h);
        EXPECT_EQ(box.unscaled(), c.w == c.frameW && c.h == c.frameH);
        // Uniform: the shown shape is the frame's, to a pixel.
        EXPECT_NEAR(double(box.width()) / box.height(), double(c.frameW) / c.frameH,
                    2.0 / box.height());
    }
}

TEST(Letterbox, WindowPointsMapBackThroughTheDrawnRectangle) {
    Letterbox box(1920, 1080, 800, 500); // shown at 800 x 450 from y 25
    struct Case {
        double wx, wy, fx, fy;
    };
    for (const Case& c : std::vector<Case>{
             {0, 25, 0, 0},          // the frame's top left corner
             {800, 475, 1920, 1080}, // its bottom right corner
             {400, 250, 960, 540},   // the centre
             {200, 137.5, 480, 270},
             {400, 10, 960, -36},   // on the top bar: above the frame
             {400, 490, 960, 1116}, // on the bottom bar: below it
         }) {
        double fx = 0, fy = 0;
        box.toFrame(c.wx, c.wy, fx, fy);
        EXPECT_NEAR(fx, c.fx, 1e-9) << c.wx << "," << c.wy;
        EXPECT_NEAR(fy, c.fy, 1e-9) << c.wx << "," << c.wy;
    }
}

TEST(Letterbox, AnEmulatedScreenShrinksToTheDisplayButNeverGrows) {
    struct Case {
        int w, h, maxW, maxH, fitW, fitH;
    };
    for (const Case& c : std::vector<Case>{
             {1920, 1080, 1600, 1000, 1600, 900}, // wider than the display
             {1920, 1080, 1366, 700, 1244, 700},  // taller than what is left of it
             {1280, 800, 1920, 1080, 1280, 800},  // fits as it is
             {1080, 1920, 1600, 1000, 562, 1000}, // a phone held upright
         }) {
        int w = c.w, h = c.h;
        Letterbox::fitWithin(w, h, c.maxW, c.maxH);
        EXPECT_EQ(w, c.fitW) << c.w << "x" << c.h << " in " << c.maxW << "x" << c.maxH;
        EXPECT_EQ(h, c.fitH) << c.w << "x" << c.h << " in " << c.maxW << "x" << c.maxH;
    }
}
