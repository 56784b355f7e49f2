// The developer's check: two small scenes and a modal on the software screen, through a fade,
// a pan, a modal opened and dismissed, and both irises. A picture of the middle of each
// transition goes to <build>/navi-check/ to be looked at.
#include "app/core/Navi.hpp"
#include "app/models/MarioTrans.hpp"
#include "app/models/SceneTrans.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Texture.hpp"
#include "platform/display/Tween.hpp"
#include "tests/support/NaviRig.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testsupport::CallLog;
using testsupport::colorsNear;
using testsupport::hexColor;
using testsupport::NaviRig;
using testsupport::ProbeScene;

constexpr std::uint32_t MEADOW = 0x3A7D44, LAKE = 0x1E5A8C, PANEL = 0xF2E8CF, SUN = 0xF6C945,
                        BOAT = 0xFFFFFF, CLOSE = 0xC0392B;

struct Shape {
    double x, y, w, h;
    std::uint32_t col;
    bool image;
};

// A probe scene with a few flat shapes over its colour; built and ready when added.
class ArtScene : public ProbeScene {
public:
    ArtScene(SceneClass cls, std::uint32_t bgCol, std::vector<Shape> shapes, CallLog& log)
        : ProbeScene(std::move(cls), bgCol, false, log), shapes_(std::move(shapes)) {}

protected:
    void onAddedToStage() override {
        ProbeScene::onAddedToStage();
        static const auto white = display::Texture::fromColor(8, 8, 0xFFFFFF);
        for (const Shape& s : shapes_) {
            std::shared_ptr<display::Quad> q;
            if (s.image)
                q = std::make_shared<display::Image>(white);
            else
                q = std::make_shared<display::Quad>(1, 1);
            q->readjustSize(s.w, s.h);
            q->setColor(s.col);
            q->setPosition(s.x, s.y);
            addChild(q);
        }
        finishLoading();
    }

private:
    std::vector<Shape> shapes_;
};

class NaviDevCheck : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir);
        meadow = define("Meadow", MEADOW,
                        {{80, 80, 160, 160, SUN, true}, {600, 420, 300, 220, 0x8E5A3C, false}});
        lake =
            define("Lake", LAKE, {{150, 500, 220, 60, BOAT, false}, {40, 40, 80, 80, SUN, true}});
        panel = define("Panel", PANEL, {{904, 20, 100, 100, CLOSE, false}});
        rig.boot();
    }

    SceneClass define(const std::string& name, std::uint32_t col, std::vector<Shape> shapes) {
        SceneClass cls = SceneClass::named(name, "devcheck");
        cls.registerFactory([this, cls, col, shapes](const ConfigData&) {
            return std::make_shared<ArtScene>(cls, col, shapes, rig.log);
        });
        return cls;
    }

    // Runs half the transition, draws and saves the picture; answers the progress.
    double middle(const std::string& name) {
        rig.step(18);
        rig.screen.draw();
        rig.screen.savePng(dir + "/" + name + ".png");
        return Navi::ref().tween() ? Navi::ref().tween()->progress() : -1;
    }
    void expectColour(double x, double y, std::uint32_t rgb) {
        EXPECT_TRUE(colorsNear(rig.screen.rgbAtPoint(x, y), rgb, 3))
            << "at " << x << "," << y << ": " << hexColor(rig.screen.rgbAtPoint(x, y))
            << " instead of " << hexColor(rgb);
    }

    std::string dir = testsupport::binaryDir() + "/navi-check";
    NaviRig rig;
    SceneClass meadow, lake, panel;
};

TEST_F(NaviDevCheck, FadePanModalDismissalAndIrisesOnTheSoftwareScreen) {
    Navi& navi = Navi::ref();

    navi.openScene(meadow, false, std::make_shared<SceneTrans>(SceneTrans::TRANS_FADE));
    middle("1-fade");
    auto mixed = rig.screen.rgbAtPoint(400, 300);
    for (int shift : {16, 8, 0}) { // between the boot colour and the meadow, channel by channel
        int c = (mixed >> shift) & 255, a = (rig.setupCol >> shift) & 255,
            b = (MEADOW >> shift) & 255;
        EXPECT_GE(c, std::min(a, b) - 2);
        EXPECT_LE(c, std::max(a, b) + 2);
    }
    ASSERT_TRUE(rig.runToIdle());

    navi.openScene(lake, false,
                   std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_LEFT));
    middle("2-pan");
    expectColour(250, 300, LAKE);    // coming in from the left
    expectColour(1000, 100, MEADOW); // leaving to the right
    ASSERT_TRUE(rig.runToIdle());

    navi.openScene(panel, true,
                   std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_RIGHT));
    middle("3-modal");
    expectColour(250, 300, LAKE);  // under the shield of its own colour
    expectColour(700, 300, PANEL); // sliding in from the right
    ASSERT_TRUE(rig.runToIdle());
    rig.screen.draw();
    expectColour(512, 384, PANEL);

    navi.dismissModal();
    middle("4-dismissal");
    expectColour(250, 300, LAKE);
    expectColour(700, 300, PANEL);
    ASSERT_TRUE(rig.runToIdle());

    navi.openScene(meadow, false, std::make_shared<MarioTrans>(MarioTrans::MARIO_TRANS_TUNNEL));
    middle("5-tunnel");
    expectColour(512, 300, LAKE); // inside the closing hole: the leaving scene
    expectColour(5, 5, 0x000000); // the plane
    ASSERT_TRUE(rig.runToIdle());

    navi.openScene(
        lake, false,
        std::make_shared<MarioTrans>(MarioTrans::MARIO_TRANS_SPOT, Point{700, 400}, 0xFF3300));
    middle("6-spot");
    expectColour(700, 400, 0xFF3300); // the shrinking disc
    expectColour(5, 760, LAKE);       // uncovered
    ASSERT_TRUE(rig.runToIdle());

    rig.screen.draw();
    rig.screen.savePng(dir + "/7-end.png");
    expectColour(200, 530, BOAT);
    expectColour(512, 300, LAKE);
}

} // namespace
