/*
 * Draws small display trees through the engine into a software screen and checks the resulting
 * pixels, the number of draw calls and whether a frame was drawn at all. Textures are built from
 * pixel arrays in memory, so each expected colour can be worked out from the test itself.
 * Positions are in points; where the screen has a scale of 2, pixels are read directly to show the
 * conversion. Within a test the stage keeps its children between draws, so later counts include
 * the earlier objects.
 */
#include "platform/display/Engine.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Texture.hpp"
#include "tests/support/SoftwareScreen.hpp"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

using namespace display;
using testsupport::colorsNear;
using testsupport::hexColor;
using testsupport::SoftwareScreen;

namespace {

// The alpha byte of an ARGB colour, set to full. It is added to plain RGB values before they are
// compared with what the screen returns.
constexpr std::uint32_t OPAQUE = 0xFF000000;

// The scale is pixels per point: 40 pixels at scale 2 make an image 20 points wide. The width is
// widened to size_t before the multiplication, so the product is not computed in int.
std::shared_ptr<Texture> solid(int w, int h, std::uint32_t argb, double scale = 1) {
    std::vector<std::uint32_t> px(size_t(w) * h, argb);
    return Texture::fromPixels(px.data(), w, h, scale);
}

// A texture whose border (`border` pixels) is red and whose centre is blue.
std::shared_ptr<Texture> framed(int w, int h, int border) {
    std::vector<std::uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For 20 x 20 with a border of 5, columns and rows 0 to 4 and 15 to 19 are red, and 5
            // to 14 are blue.
            bool edge = x < border || y < border || x >= w - border || y >= h - border;
            px[size_t(y) * w + x] = edge ? 0xFFFF0000 : 0xFF0000FF;
        }
    return Texture::fromPixels(px.data(), w, h);
}

// As a macro it reports the line of the check that failed, and since it ends in a stream
// expression a caller can append more text with <<. The coordinates are evaluated more than once,
// so pass values without side effects.
#define EXPECT_PIXEL(screen, x, y, rgb)                                                            \
    EXPECT_TRUE(colorsNear((screen).pixelAtPoint(x, y), OPAQUE | (rgb)))                           \
        << "at (" << (x) << ", " << (y) << ") " << hexColor((screen).pixelAtPoint(x, y))

struct RendererTest : ::testing::Test {
    SoftwareScreen screen{100, 100};
    Stage& stage() { return *screen.engine().stage(); }
};

} // namespace

TEST_F(RendererTest, QuadOverBackgroundColour) {
    stage().setColor(0x102030);
    auto q = stage().addChild(std::make_shared<Quad>(20, 10, 0x00FF00));
    q->setPosition(10, 10);
    screen.draw();
    EXPECT_PIXEL(screen, 15, 15, 0x00FF00);
    // The quad ends at (30, 20), so this is half a point inside its far corner; the two reads
    // after it lie one point outside the right and bottom edges.
    EXPECT_PIXEL(screen, 29.5, 19.5, 0x00FF00);
    EXPECT_PIXEL(screen, 31, 15, 0x102030);
    EXPECT_PIXEL(screen, 15, 21, 0x102030);
}

TEST_F(RendererTest, TintMultipliesTheTexture) {
    auto img = stage().addChild(std::make_shared<Image>(solid(10, 10, 0xFF808080)));
    img->setColor(0xFF8000);
    screen.draw();
    // Each channel is texture x tint / 255: 0x80 x 0xFF gives 0x80, 0x80 x 0x80 gives 0x40, and 0
    // stays 0. The tolerance of 3 allows for rounding.
    EXPECT_TRUE(colorsNear(screen.pixelAtPoint(5, 5), 0xFF804000, 3))
        << hexColor(screen.pixelAtPoint(5, 5));
}

TEST_F(RendererTest, AlphaBlendsWithWhatLiesBelow) {
    stage().setColor(0x000000);
    auto q = stage().addChild(std::make_shared<Quad>(10, 10, 0xFFFFFF));
    auto holder = std::make_shared<Sprite>();
    holder->setAlpha(0.5);
    // The quad already sits on the stage, so this moves it. If it also stayed in its old place it
    // would be drawn at full alpha and the pixel would be white. In the holder it takes on the
    // parent's 0.5, which gives 0x80 over black.
    holder->addChild(q);
    stage().addChild(holder);
    screen.draw();
    EXPECT_TRUE(colorsNear(screen.pixelAtPoint(5, 5), 0xFF808080, 2))
        << hexColor(screen.pixelAtPoint(5, 5));
}

TEST_F(RendererTest, RotatedChildWithPivotInsideScaledParent) {
    auto parent = stage().addChild(std::make_shared<Sprite>());
    parent->setPosition(50, 50);
    parent->setScale(2);
    // 20 x 4 bar: left half red, pivot at its centre, turned a quarter clockwise.
    auto bar = parent->addChild(std::make_shared<Sprite>());
    bar->addChild(std::make_shared<Quad>(10, 4, 0xFF0000));
    // addChild returns the child, so the blue half can be shifted in the same statement to fill x
    // 10 to 20.
    bar->addChild(std::make_shared<Quad>(10, 4, 0x0000FF))->setX(10);
    bar->setPivot(10, 2);
    // With y pointing down a positive angle turns clockwise: the left end, 10 units left of the
    // pivot, goes 10 units up, and the parent's scale makes that 20 points, to y 30.
    bar->setRotation(std::numbers::pi / 2);
    screen.draw();
    // Now vertical, 40 points long and 8 wide, centred on (50, 50); red end at the top.
    EXPECT_PIXEL(screen, 50, 35, 0xFF0000);
    EXPECT_PIXEL(screen, 50, 65, 0x0000FF);
    // The bar covers x 46 to 54 and y 30 to 70. This point is near its top left corner; the two
    // after it are just past its side and its lower end.
    EXPECT_PIXEL(screen, 47, 50 - 18, 0xFF0000);
    EXPECT_PIXEL(screen, 56, 50, 0x000000);
    EXPECT_PIXEL(screen, 50, 72, 0x000000);
}

// A texture turned by exactly a quarter or three quarters must not come out mirrored.
TEST_F(RendererTest, TexturedImageTurnedByQuarters) {
    std::vector<std::uint32_t> px(20 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x)
            px[size_t(y) * 20 + x] = x < 10 ? 0xFFFF0000 : 0xFF0000FF;
    auto tex = Texture::fromPixels(px.data(), 20, 4);
    // Both fractions are exact in binary, so the comparison with 0.25 below is reliable. The two
    // turns put opposite ends at the top, so a picture mirrored along its length fails in either.
    for (double turns : {0.25, 0.75}) {
        auto img = stage().addChild(std::make_shared<Image>(tex));
        img->setPivot(10, 2);
        img->setPosition(50, 50);
        img->setScale(2);
        img->setRotation(turns * 2 * std::numbers::pi);
        screen.draw();
        // A quarter clockwise puts the texture's left (red) end at the top.
        bool redTop = turns == 0.25;
        EXPECT_PIXEL(screen, 50, 35, redTop ? 0xFF0000 : 0x0000FF) << turns;
        EXPECT_PIXEL(screen, 50, 65, redTop ? 0x0000FF : 0xFF0000) << turns;
        // Takes the image off the stage before the next turn, so that one round's picture cannot
        // stand in for the next.
        img->removeFromParent(true);
    }
}

TEST_F(RendererTest, ClipRectCutsDrawingAndFollowsTheParent) {
    auto scene = stage().addChild(std::make_shared<Sprite>());
    auto q = scene->addChild(std::make_shared<Quad>(60, 60, 0xFFFFFF));
    q->setRotation(0.1); // the clip stays upright: it lives in the parent's space
    // The parent's shift of 10 turns the clip into x 10 to 40 and y 0 to 40 on the stage. The quad
    // itself reaches beyond both limits, so the black at x 41 and at y 41 comes from the clip
    // alone.
    q->setClipRect(Rectangle{0, 0, 30, 40});
    scene->setX(10);
    screen.draw();
    EXPECT_PIXEL(screen, 25, 20, 0xFFFFFF);
    EXPECT_PIXEL(screen, 41, 20, 0x000000);
    EXPECT_PIXEL(screen, 25, 41, 0x000000);

    q->setClipRect(Rectangle{0, 0, 50, 40}); // changed at run time
    // The setter alone must mark the stage, or an ordinary render would skip the frame. The right
    // limit is now 10 + 50 = 60, which lets x 41 show.
    EXPECT_TRUE(stage().requiresRedraw());
    screen.draw();
    EXPECT_PIXEL(screen, 41, 20, 0xFFFFFF);
}

TEST_F(RendererTest, ScaleFactorGivesPixelsPerPoint) {
    auto img = stage().addChild(std::make_shared<Image>(solid(40, 20, 0xFFFFFFFF, 2)));
    EXPECT_DOUBLE_EQ(img->width(), 20);
    EXPECT_DOUBLE_EQ(img->height(), 10);
    screen.draw();
    EXPECT_PIXEL(screen, 19, 9, 0xFFFFFF);
    EXPECT_PIXEL(screen, 21, 5, 0x000000);
}

TEST_F(RendererTest, SubTextureFrameRestoresTrimmedBox) {
    auto atlas = framed(20, 20, 5); // red border, blue centre
    // The blue centre only, trimmed from a 20 x 20 box: it sits 5 points in.
    auto sub = Texture::fromTexture(atlas, {5, 5, 10, 10}, Rectangle{-5, -5, 20, 20});
    EXPECT_EQ(sub->gpu(), atlas->gpu()) << "sub-textures share the GPU texture";
    auto img = stage().addChild(std::make_shared<Image>(sub));
    EXPECT_DOUBLE_EQ(img->width(), 20);
    screen.draw();
    EXPECT_PIXEL(screen, 2, 2, 0x000000);
    EXPECT_PIXEL(screen, 10, 10, 0x0000FF);
    EXPECT_PIXEL(screen, 16, 10, 0x000000);
}

TEST_F(RendererTest, NineSliceKeepsCornersAtTwoSizes) {
    for (double w : {60.0, 90.0}) {
        // Empties the stage, so each round reads only the image of its own size.
        stage().removeChildren(0, -1, true);
        auto img = stage().addChild(std::make_shared<Image>(framed(30, 30, 5)));
        // The grid leaves 5 points on each side of the 30 x 30 source. At width 60 the middle
        // grows from 20 to 50 while the sides stay 5; plain stretching would double the side
        // border to 10 and turn (6, 6) red.
        img->setScale9Grid(Rectangle{5, 5, 20, 20});
        img->setWidth(w);
        img->setHeight(40);
        screen.draw();
        SCOPED_TRACE(w);
        EXPECT_PIXEL(screen, 2, 2, 0xFF0000);
        EXPECT_PIXEL(screen, 6, 6, 0x0000FF) << "the border stays 5 points wide";
        EXPECT_PIXEL(screen, w - 2, 20, 0xFF0000);
        EXPECT_PIXEL(screen, w - 6, 20, 0x0000FF);
        EXPECT_PIXEL(screen, w / 2, 38, 0xFF0000);
        EXPECT_PIXEL(screen, w / 2, 34, 0x0000FF);
        EXPECT_PIXEL(screen, w + 1, 20, 0x000000);
    }
}

TEST_F(RendererTest, AddAndMultiplyBlendModes) {
    stage().setColor(0x404040);
    auto add = stage().addChild(std::make_shared<Quad>(10, 10, 0x202020));
    add->setBlendMode(BlendMode::Add);
    auto mul = stage().addChild(std::make_shared<Quad>(10, 10, 0x808080));
    mul->setX(20);
    mul->setBlendMode(BlendMode::Multiply);
    screen.draw();
    // Add sums the channels: 0x40 + 0x20 = 0x60. Multiply scales the background: 0x40 x 0x80 / 255
    // is about 0x20.
    EXPECT_TRUE(colorsNear(screen.pixelAtPoint(5, 5), 0xFF606060, 2));
    EXPECT_TRUE(colorsNear(screen.pixelAtPoint(25, 5), 0xFF202020, 2))
        << hexColor(screen.pixelAtPoint(25, 5));
    // Half see-through, the multiply goes halfway: dst x (1 - a + a x src), never lighter.
    mul->setAlpha(0.5);
    screen.draw();
    // With a = 0.5 and src about 0.5 the factor is 1 - 0.5 + 0.25 = 0.75, and 0x40 x 0.75 = 0x30.
    EXPECT_TRUE(colorsNear(screen.pixelAtPoint(25, 5), 0xFF303030, 2))
        << hexColor(screen.pixelAtPoint(25, 5));
}

TEST_F(RendererTest, OneDrawCallPerRunOfTextureBlendAndClip) {
    // Two textures with equal pixels are still two textures: a run is broken by a change of
    // texture, whatever it contains.
    auto atlas = solid(8, 8, 0xFFFFFFFF);
    auto other = solid(8, 8, 0xFFFFFFFF);
    auto addImage = [&](const std::shared_ptr<Texture>& t) {
        return stage().addChild(std::make_shared<Image>(t));
    };
    addImage(Texture::fromTexture(atlas, {0, 0, 4, 4}));
    addImage(Texture::fromTexture(atlas, {4, 4, 4, 4}));
    addImage(atlas);
    screen.draw();
    EXPECT_EQ(screen.engine().drawCalls(), 1) << "sub-textures of one atlas share a call";

    addImage(other);
    addImage(atlas);
    screen.draw();
    // The order of drawing must hold, so the last atlas image cannot join the first three across
    // the other texture: atlas, other, atlas makes three runs.
    EXPECT_EQ(screen.engine().drawCalls(), 3);

    // Same texture as the image before it, but another blend mode, so a fourth run starts.
    addImage(atlas)->setBlendMode(BlendMode::Add);
    screen.draw();
    EXPECT_EQ(screen.engine().drawCalls(), 4);

    addImage(atlas)->setClipRect(Rectangle{0, 0, 2, 2});
    // An equal clip on the neighbour does not merge the two: 4 + 1 + 1 = 6.
    addImage(atlas)->setClipRect(Rectangle{0, 0, 2, 2});
    screen.draw();
    EXPECT_EQ(screen.engine().drawCalls(), 6) << "each clipped run is drawn alone";
}

TEST_F(RendererTest, FramesWithoutChangesAreNotDrawn) {
    auto q = stage().addChild(std::make_shared<Quad>(10, 10));
    // render reports whether it drew. A new scene is drawn once; after that it takes a change to
    // an object or the stage, or the forcing argument, to draw again.
    EXPECT_TRUE(screen.engine().render());
    EXPECT_FALSE(screen.engine().render());
    screen.engine().advanceTime(0.016);
    EXPECT_FALSE(screen.engine().render()) << "time alone changes nothing";
    EXPECT_TRUE(screen.engine().render(true));
    q->setAlpha(0.5);
    EXPECT_TRUE(screen.engine().render());
    stage().setColor(0x123456);
    EXPECT_TRUE(screen.engine().render());
}

TEST(RendererScaled, PointsMapToPixelsThroughTheRendererScale) {
    SoftwareScreen screen(200, 200, 2);
    EXPECT_DOUBLE_EQ(screen.engine().stage()->stageWidth(), 100);
    EXPECT_DOUBLE_EQ(screen.engine().contentScaleFactor(), 2);
    auto q = screen.engine().stage()->addChild(std::make_shared<Quad>(10, 10, 0xFFFFFF));
    q->setPosition(10, 10);
    // The clip covers points 10 to 15 by 10 to 20, so pixels 20 to 30 by 20 to 40. Pixel (29, 39)
    // is its last corner, and column 31 is dark although the quad goes on to pixel 40.
    q->setClipRect(Rectangle{10, 10, 5, 10});
    screen.draw();
    EXPECT_EQ(screen.pixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(screen.pixel(29, 39) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(screen.pixel(31, 20) & 0xFFFFFF, 0u) << "clip scaled with the points";
}

// A small region of a large atlas stretched over a large screen samples only that region.
TEST(RendererLarge, SmallRegionOfALargeAtlasStretchedOverTheScreen) {
    SoftwareScreen screen{1920, 1080};
    const int n = 1280;
    std::vector<std::uint32_t> px(size_t(n) * n, 0xFF0000FF);
    for (int y = 1112; y < 1176; ++y)
        for (int x = 852; x < 916; ++x)
            px[size_t(y) * n + x] = 0xFFFF0000;
    auto atlas = Texture::fromPixels(px.data(), n, n);
    // The red patch runs from 852 to 916 across and 1112 to 1176 down, so the region keeps 4 red
    // texels on each side. Smoothing at its edge still reads red; blue on the screen means
    // sampling strayed further than that.
    auto region = Texture::fromTexture(atlas, Rectangle{856, 1116, 56, 56});
    auto img = screen.engine().stage()->addChild(std::make_shared<Image>(region));
    img->setWidth(1920);
    img->setHeight(1080);
    screen.draw();
    // Points beside all four edges as well as inside: an error in the texture coordinates that
    // grows across the image shows up at one end first.
    for (double y : {1.0, 300.0, 540.0, 1000.0, 1078.0})
        for (double x : {1.0, 500.0, 960.0, 1500.0, 1918.0})
            EXPECT_PIXEL(screen, x, y, 0xFF0000);
}
