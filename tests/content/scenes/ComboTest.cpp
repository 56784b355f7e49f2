#include "content/scenes/Combo.hpp"

#include "app/core/Scaler.hpp"
#include "content/AssetPool.hpp"
#include "tests/support/LayoutRecord.hpp"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

struct ComboCharY : ::testing::Test {
    ComboCharY() {
        Scaler::stageH = 1600;
        Scaler::defaultCoordSpaceFactor = 2;
        json table = json::object();
        table["cb-char-m00"] = testsupport::layoutRecord({{"y", 400}});
        table["cb-low"] = testsupport::layoutRecord({{"y", 520.5}});
        AssetPool::ref().addObject("textures", std::make_shared<const json>(table));
    }
    ~ComboCharY() override {
        AssetPool::ref().addObject("textures", std::make_shared<const json>(json::object()));
        Scaler::stageH = 0;
        Scaler::defaultCoordSpaceFactor = 1;
    }
};

} // namespace

TEST_F(ComboCharY, RestsTheLetterAboutTheArtBoardsLetterLine) {
    // 800 + 0.85 x (400 - 520) x 2 - 65.875 x 2 = 800 - 204 - 131.75 = 464.25
    EXPECT_EQ(Combo::charY("cb-char-m00"), 464);
    // 800 + 0.85 - 131.75 = 669.1
    EXPECT_EQ(Combo::charY("cb-low"), 669);
    EXPECT_EQ(Combo::charY("no-such-record"), 0);
    EXPECT_EQ(Combo::CHAR_RESTING_SCALE, 0.85);
}
