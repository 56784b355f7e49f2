/*
 * Checks that making a scene ready saves the pose its layout-built children have at that moment,
 * not the one their records first gave them.
 */
#include "app/core/Scene.hpp"
#include "app/display/Img.hpp"
#include "content/AssetPool.hpp"
#include "tests/app/display/LayoutFixture.hpp"

#include <gtest/gtest.h>

namespace {

// Names ready() publicly, so the test can call it itself.
class ReadyScene : public Scene {
public:
    ReadyScene() : Scene(SceneClass::named("Ready", "tests.display")) {}
    using Scene::ready;
};

using SceneReadyTest = testsupport::LayoutFixture;

} // namespace

TEST_F(SceneReadyTest, ReadySavesThePoseOfEveryLayoutBuiltChild) {
    atlas(AssetPool::ref(), "test", {{"box", 40, 20}});
    record("box", {{"x", 100}, {"y", 50}});
    auto scene = std::make_shared<ReadyScene>();
    auto box = scene->addChild(std::make_shared<Img>("box"));
    // Moves the box away from its record's place at (-184, 132), so the saved values show which
    // pose was taken.
    box->setPosition(7, 8);
    box->setScale(2);
    scene->addChild(std::make_shared<display::Sprite>()); // no record: left alone
    scene->ready();
    EXPECT_EQ(box->savedProp("x"), 7);
    EXPECT_EQ(box->savedProp("y"), 8);
    // The saved width includes the scale: 40 x 2 = 80.
    EXPECT_EQ(box->savedProp("width"), 80);
    EXPECT_EQ(box->savedProp("scaleY"), 2);
}
