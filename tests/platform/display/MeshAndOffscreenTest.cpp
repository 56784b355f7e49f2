/*
 * Renders small scenes into a software screen and reads single pixels back, to pin down mesh
 * batches, canvas shapes, render textures and drop shadows. A scene is built first, then drawn,
 * then read: a later change to an object shows in the pixels only after another draw. Plain
 * colours are compared as 0xRRGGBB, while pixelAtPoint also carries the alpha in its top byte,
 * which is why blended results are written as 0xFF808080.
 */
#include "platform/display/Canvas.hpp"
#include "platform/display/DropShadowFilter.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/MeshBatch.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/RenderTexture.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Texture.hpp"
#include "tests/support/SoftwareScreen.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace display;
using testsupport::colorsNear;
using testsupport::hexColor;
using testsupport::SoftwareScreen;

namespace {

// GoogleTest builds a fresh fixture for each test, so children, colours and draw counts left on
// one stage do not reach the next.
struct OffscreenTest : ::testing::Test {
    SoftwareScreen screen{100, 100};
    Stage& stage() { return *screen.engine().stage(); }
    std::uint32_t rgb(double x, double y) { return screen.rgbAtPoint(x, y); }
};

} // namespace

TEST_F(OffscreenTest, MeshOfThreeStampedQuadsCutBackToOne) {
    auto dot = std::make_shared<Image>(Texture::fromColor(10, 10, 0xFFFFFF));
    auto mesh = stage().addChild(std::make_shared<MeshBatch>());
    const std::uint32_t tints[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (int i = 0; i < 3; ++i) {
        // Left edges at 10, 40 and 70 put the centres of the three stamps at 15, 45 and 75, the x
        // values read below.
        dot->setPosition(10 + 30 * i, 10);
        dot->setColor(tints[i]);
        mesh->addMesh(*dot);
    }
    dot->setColor(0xFFFFFF); // the stamps keep what they copied
    EXPECT_EQ(mesh->numVertices(), 12);
    EXPECT_EQ(mesh->numIndices(), 18);
    // Moving the mesh moves every stamp with it: y 10 in the mesh becomes 30 to 40 on the stage,
    // so the reads are at 35.
    mesh->setY(20);
    screen.draw();
    EXPECT_EQ(screen.engine().drawCalls(), 1);
    EXPECT_EQ(rgb(15, 35), 0xFF0000u);
    EXPECT_EQ(rgb(45, 35), 0x00FF00u);
    EXPECT_EQ(rgb(75, 35), 0x0000FFu);

    // The newest first: four vertices and six indices a quad.
    mesh->setNumVertices(mesh->numVertices() - 8);
    // Vertices and indices are cut together, 12 - 8 = 4 and 18 - 12 = 6. Indices left over from a
    // cut quad would point at vertices that are gone.
    mesh->setNumIndices(mesh->numIndices() - 12);
    screen.draw();
    EXPECT_EQ(rgb(15, 35), 0xFF0000u);
    EXPECT_EQ(rgb(45, 35), 0x000000u);
    EXPECT_EQ(rgb(75, 35), 0x000000u);
    EXPECT_DOUBLE_EQ(mesh->width(), 10);

    mesh->addMesh(*dot); // a stamp after a cut goes where the cut quads were
    EXPECT_EQ(mesh->numQuads(), 2);
    mesh->clear();
    EXPECT_EQ(mesh->numVertices(), 0);
}

TEST_F(OffscreenTest, StampCarriesRotationScaleAndAlpha) {
    auto bar = std::make_shared<Image>(Texture::fromColor(20, 4, 0xFFFFFF));
    // The pivot is the middle of the bar's left edge, so the bar turns about that end and hangs
    // from (50, 10). Doubled in length it reaches 20 x 2 = 40 points down, to y 50, and spans x 48
    // to 52.
    bar->setPivot(0, 2);
    bar->setPosition(50, 10);
    bar->setRotation(std::numbers::pi / 2); // points down
    bar->setScaleX(2);
    bar->setAlpha(0.5);
    auto mesh = stage().addChild(std::make_shared<MeshBatch>());
    mesh->addMesh(*bar);
    screen.draw();
    // White at half alpha over black gives about 0x80 in each channel. At y 45 the point lies
    // inside the bar only if the scale was stamped too; unscaled it would end at y 30.
    EXPECT_TRUE(colorsNear(screen.pixelAtPoint(50, 45), 0xFF808080))
        << hexColor(screen.pixelAtPoint(50, 45));
    EXPECT_EQ(rgb(50, 52), 0x000000u);
}

TEST_F(OffscreenTest, CanvasCircleIsFilledAndRound) {
    auto c = stage().addChild(std::make_shared<Canvas>());
    c->beginFill(0xFFFF00);
    c->drawCircle(50, 50, 30);
    screen.draw();
    EXPECT_EQ(rgb(50, 50), 0xFFFF00u);
    // 28 points below the centre is still within the radius of 30. The corner point (24, 24) is
    // about 36.8 away, although it lies in the circle's box of 20 to 80.
    EXPECT_EQ(rgb(50, 78), 0xFFFF00u);
    EXPECT_EQ(rgb(24, 24), 0x000000u) << "the corner of its box is outside";
    // Hit testing follows the drawn shape and not its box; where no child is hit the stage itself
    // is the answer.
    EXPECT_EQ(stage().hitTest({50, 78}), c.get());
    EXPECT_EQ(stage().hitTest({24, 24}), &stage());
    c->clear();
    screen.draw();
    EXPECT_EQ(rgb(50, 50), 0x000000u);
}

TEST_F(OffscreenTest, RenderTextureKeepsDrawingsAndErasesAHole) {
    stage().setColor(0x0000FF);
    auto rt = RenderTexture::create(100, 100);
    Quad plane(100, 100, 0xFF0000);
    // The plane is never added to the stage: drawing it copies its picture into the texture, and
    // the next draw adds to that picture instead of starting afresh.
    rt->draw(plane);
    Canvas hole;
    hole.beginFill(0x000000);
    hole.drawCircle(50, 50, 20);
    // Erase takes away what the shape covers, so its black fill does not show. (50, 75) is 25
    // points from the centre, outside the radius of 20, and stays red.
    hole.setBlendMode(BlendMode::Erase);
    rt->draw(hole);
    auto img = stage().addChild(std::make_shared<Image>(rt));
    screen.draw();
    EXPECT_EQ(rgb(10, 10), 0xFF0000u) << "the plane persists";
    EXPECT_EQ(rgb(50, 50), 0x0000FFu) << "the hole shows the stage";
    EXPECT_EQ(rgb(50, 75), 0xFF0000u);

    rt->clear();
    screen.draw();
    EXPECT_EQ(rgb(10, 10), 0x0000FFu);
}

TEST_F(OffscreenTest, RenderTextureAtTwicePixelDensity) {
    SoftwareScreen hi(200, 200, 2);
    auto rt = RenderTexture::create(50, 50);
    // No scale is passed to create, so the 2 comes from the surroundings: the double-density
    // screen has to exist before the texture is made.
    EXPECT_DOUBLE_EQ(rt->scale(), 2);
    Quad q(10, 10, 0x00FF00);
    q.setPosition(20, 20);
    rt->draw(q);
    auto img = hi.engine().stage()->addChild(std::make_shared<Image>(rt));
    img->setPosition(10, 10);
    hi.draw();
    // The quad starts at 10 + 20 = 30 points and ends at 40, which is pixels 60 to 80. Pixel 60 is
    // its first column and 81 lies just past it.
    EXPECT_EQ(hi.pixel(60, 60) & 0xFFFFFF, 0x00FF00u) << "point (30, 30)";
    EXPECT_EQ(hi.pixel(81, 60) & 0xFFFFFF, 0u);
}

TEST_F(OffscreenTest, DropShadowIsRenderedOnceAndFollowsItsObject) {
    stage().setColor(0xFFFFFF);
    auto q = stage().addChild(std::make_shared<Quad>(20, 20, 0xFF0000));
    q->setPosition(20, 20);
    // With distance 10 and angle 0 the shadow covers x 30 to 50 behind a quad at 20 to 40, so only
    // the strip from 40 to 50 shows. No blur keeps its edges hard.
    auto shadow = std::make_shared<DropShadowFilter>(10, 0, 0x000000, 1, 0);
    q->setFilter(shadow);
    screen.draw();
    EXPECT_EQ(rgb(30, 30), 0xFF0000u) << "the object on top";
    EXPECT_EQ(rgb(45, 30), 0x000000u) << "a hard shadow 10 points to the right";
    EXPECT_EQ(rgb(55, 30), 0xFFFFFFu);
    EXPECT_EQ(rgb(30, 18), 0xFFFFFFu);

    q->setX(40);
    shadow->setAlpha(0.5);
    screen.draw();
    screen.draw();
    // Three draws, a move and a change of alpha still need one rendering of the shadow; both
    // changes apply to the finished picture. The shadow now spans x 50 to 70, and half black over
    // white gives 0x80.
    EXPECT_EQ(shadow->renderCount(), 1);
    EXPECT_TRUE(colorsNear(screen.pixelAtPoint(65, 30), 0xFF808080))
        << hexColor(screen.pixelAtPoint(65, 30));
}

TEST_F(OffscreenTest, SoftShadowFadesAtItsEdge) {
    stage().setColor(0xFFFFFF);
    auto q = stage().addChild(std::make_shared<Quad>(30, 30, 0xFF0000));
    q->setPosition(20, 20);
    // A quarter turn points the shadow down: 8 points below the quad it spans y 28 to 58, and the
    // blur softens the edge around 58.
    q->setFilter(std::make_shared<DropShadowFilter>(8, std::numbers::pi / 2, 0x000000, 1, 3));
    screen.draw();
    // The quad ends at y 50, so all three points show shadow or background. The shadow is grey, so
    // its blue byte alone serves as brightness.
    std::uint32_t deep = rgb(35, 55), edge = rgb(35, 58), out = rgb(35, 66);
    EXPECT_LT(deep & 0xFF, edge & 0xFF);
    EXPECT_LT(edge & 0xFF, out & 0xFF);
    EXPECT_EQ(out, 0xFFFFFFu);
}

TEST_F(OffscreenTest, AMeshTintMultipliesTheColoursItStamped) {
    auto dot = std::make_shared<Image>(Texture::fromColor(10, 10, 0xFFFFFF));
    auto mesh = stage().addChild(std::make_shared<MeshBatch>());
    dot->setColor(0xFFFFFF);
    mesh->addMesh(*dot);
    dot->setPosition(30, 0);
    dot->setColor(0x00FF80);
    mesh->addMesh(*dot);
    mesh->setColor(0xFF8000);
    screen.draw();
    EXPECT_EQ(screen.engine().drawCalls(), 1);
    EXPECT_TRUE(colorsNear(rgb(5, 5), 0xFF8000, 1)) << hexColor(rgb(5, 5));
    // Channels multiply one by one: red 0xFF x 0x00 = 0, green 0x80 x 0xFF = 0x80, blue 0x00 x
    // 0x80 = 0.
    EXPECT_TRUE(colorsNear(rgb(35, 5), 0x008000, 1)) << hexColor(rgb(35, 5));
    mesh->setColor(0xFFFFFF); // white gives back the stamps as they were
    screen.draw();
    EXPECT_EQ(rgb(35, 5), 0x00FF80u);
}
