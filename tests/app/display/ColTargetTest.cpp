/*
 * Checks that a colour target hands a colour on at once, as the background of a stage or the tint
 * of an image, and that with another object, or none, it only remembers the value.
 */
#include "app/display/ColTarget.hpp"

#include "platform/display/Image.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Texture.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ColTarget, ColoursAStageOrTintsAnImageAtOnce) {
    auto stage = std::make_shared<display::Stage>(100, 100);
    ColTarget onStage(stage);
    onStage.setColor(0x123456);
    EXPECT_EQ(stage->color(), 0x123456u);

    auto image = std::make_shared<display::Image>(display::Texture::fromColor(4, 4, 0xFFFFFF));
    ColTarget onImage(image);
    onImage.setColor(0x654321);
    EXPECT_EQ(image->color(), 0x654321u);
}

TEST(ColTarget, AnythingElseOnlyKeepsTheColour) {
    auto quad = std::make_shared<display::Quad>(4, 4, 0xFFFFFF);
    ColTarget onQuad(quad);
    onQuad.setColor(0x00FF00);
    // A quad has a colour of its own, yet it stays white: only the target's stored value changes.
    EXPECT_EQ(quad->color(), 0xFFFFFFu);
    EXPECT_EQ(onQuad.color(), 0x00FF00u);

    ColTarget onNothing;
    onNothing.setColor(0x0000FF);
    EXPECT_EQ(onNothing.color(), 0x0000FFu);
}

} // namespace
