#include "app/core/AssetMan.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/Btn.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "app/display/TF.hpp"
#include "app/utils/DeviceInfo.hpp"
#include "content/AssetPool.hpp"
#include "content/Config.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/ui/Theme.hpp"
#include "tests/app/display/LayoutFixture.hpp"
#include "tests/support/FakeNativeStage.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using nlohmann::json;
using testsupport::LayoutFixture;
using Names = std::vector<std::string>;

using testsupport::errorOf;

namespace {

// A small document, topmost first: a text placeholder, a marker, buttons by name and images.
struct AddPSDTest : LayoutFixture {
    display::Sprite doc;
    AddPSDTest() {
        ui::Theme::setFontsFolder(testsupport::assetsDir() + "/fonts");
        atlas(AssetPool::ref(), "test",
              {{"a-close-badge-btn-ui", 20, 20},
               {"a-play-btn", 20, 20},
               {"a-btn-x-btn-y", 20, 20},
               {"a-bg", 40, 40}});
        record("a-title", {{"placeholder", true},
                           {"txtprops", "20,#000000,ArialRegular,c"},
                           {"txt", "Hi"},
                           {"tas", json::array()}});
        record("a-marker", {{"placeholder", true}, {"tas", json::array()}});
        for (const char* name : {"a-close-badge-btn-ui", "a-play-btn", "a-btn-x-btn-y"})
            record(name, {{"x", 100}, {"y", 100}});
        record("a-bg", {{"x", 10}, {"y", 20}, {"hug", "LT"}});
        document("a.psd", {"a-title", "a-marker", "a-close-badge-btn-ui", "a-play-btn",
                           "a-btn-x-btn-y", "a-bg"});
    }
    Names childNames() const {
        Names names;
        for (const auto& c : doc.children())
            names.push_back(c->name());
        return names;
    }
};

} // namespace

TEST_F(AddPSDTest, BuildsEveryLayerBottomUpByItsKind) {
    Names all = DispoHelper::addPSD("a.psd", doc);
    EXPECT_EQ(all, (Names{"a-title", "a-marker", "a-close-badge-btn-ui", "a-play-btn",
                          "a-btn-x-btn-y", "a-bg"}));
    // The topmost layer ends on top; the plain placeholder is not built.
    EXPECT_EQ(childNames(),
              (Names{"a-bg", "a-btn-x-btn-y", "a-play-btn", "a-close-badge-btn-ui", "a-title"}));
    EXPECT_NE(doc.getChildByName<Img>("a-bg"), nullptr);
    EXPECT_NE(doc.getChildByName<Img>("a-btn-x-btn-y"), nullptr); // "-btn-" twice: an image
    EXPECT_NE(doc.getChildByName<Btn>("a-play-btn"), nullptr);
    EXPECT_NE(doc.getChildByName<Btn>("a-close-badge-btn-ui"), nullptr);
    EXPECT_NE(doc.getChildByName<TF>("a-title"), nullptr);
}

TEST_F(AddPSDTest, FiltersChooseLayersAndReturnTheNamesBuilt) {
    using Filters = std::vector<DispoHelper::NameFilter>;
    struct Case {
        Filters include, exclude;
        Names built;
    };
    const Case cases[] = {
        {{"btn"}, {}, {"a-btn-x-btn-y", "a-play-btn", "a-close-badge-btn-ui"}},
        {{"BTN"}, {"-ui$", "x-btn"}, {"a-play-btn"}},
        {{}, {"btn", "title"}, {"a-bg"}},
        {{"marker"}, {}, {}}, // a plain placeholder is never built
        {{"nothing"}, {}, {}},
        {{}, {"."}, {}},
        // A compiled expression keeps its own case rule.
        {{std::regex("PLAY")}, {}, {}},
        {{std::regex("play")}, {}, {"a-play-btn"}},
        {{"PLAY"}, {std::regex("-BTN$")}, {"a-play-btn"}},
    };
    for (const Case& c : cases) {
        display::Sprite target;
        EXPECT_EQ(DispoHelper::addPSD("a.psd", target, {}, c.include, c.exclude), c.built);
        EXPECT_EQ(target.numChildren(), int(c.built.size()));
    }
}

TEST_F(AddPSDTest, OffsetMovesEveryLayerAfterHugging) {
    DispoHelper::addPSD("a.psd", doc, {}, {}, {}, "C", Point{10, 20});
    auto bg = doc.getChildByName("a-bg");
    EXPECT_EQ(bg->x(), 20 + 10); // hugged to the top left: its pivot (20, 20) on the edge
    EXPECT_EQ(bg->y(), 20 + 20);
    auto play = doc.getChildByName("a-play-btn");
    EXPECT_EQ(play->x(), 2 * 100 - 384 + 10);
    EXPECT_EQ(play->y(), 2 * 100 + 32 + 20);
}

TEST_F(AddPSDTest, DocumentErrorsHaveTheirTexts) {
    EXPECT_EQ(errorOf([&] { DispoHelper::addPSD("b.psd", doc); }), "PSD \"b.psd\" not found");
    document("c.psd", {"a-bg", "a-ghost"});
    EXPECT_EQ(errorOf([&] { DispoHelper::addPSD("c.psd", doc); }), "Texture \"a-ghost\" not found");
    EXPECT_EQ(doc.numChildren(), 0); // the walk starts at the bottom layer, which is missing
}

namespace {

// The pack's test document on a 1920 x 1080 phone at 441 ppi: a 640 x 360 stage, three pixels
// a point, the board scaled by 0.47 and the atlases at their real scale factors.
struct PackScreen : ::testing::Test {
    std::unique_ptr<testsupport::SoftwareScreen> screen;
    AssetMan scene;
    display::Sprite* doc = nullptr;

    PackScreen() {
        runtime::Options o;
        o.headless = true;
        o.assetsDir = testsupport::assetsDir();
        o.dataDir = testsupport::freshTempDir("pack-screen");
        runtime::Runtime::ref().init(o);
        auto native = testsupport::FakeNativeStage::phone(1920, 1080, 441);
        DeviceInfo::ref().sniff(native, [] {});
        Scaler::ref().setup(640, 360);
        screen = std::make_unique<testsupport::SoftwareScreen>(1920, 1080, 3);
        load();
    }
    void load() {
        bool done = false;
        AssetPool::ref().initialLoad([&](double p) { done = done || p >= 1; });
        scene.enqueueTextureAtlas(Config::ASSET_TEXTUREATLAS_DIR, "layout-test");
        bool sceneDone = false;
        scene.loadQueue([&](double p) { sceneDone = sceneDone || p >= 1; });
        for (int i = 0; i < 1000 && !(done && sceneDone); ++i)
            screen->engine().advanceTime(1.0 / 60);
        ASSERT_TRUE(done && sceneDone);
        AssetPool::ref().onLoadComplete();
    }
    display::Stage& stage() { return *screen->engine().stage(); }
};

} // namespace

TEST_F(PackScreen, BuildsTheTestDocumentOfThePack) {
    auto root = stage().addChild(std::make_shared<display::Sprite>());
    DispoHelper::addPSD("layout-test.psd", *root, {&scene});
    stage().setColor(0x2E8FA6); // after the theme has set its own
    screen->draw();
    std::string shots = testsupport::binaryDir() + "/shots";
    std::filesystem::create_directories(shots);
    screen->savePng(shots + "/layout-test-screen.png");

    EXPECT_EQ(root->numChildren(), 8); // every layer but the marker
    // The panel is stretched to 800 x 450 art points; the corner hugs the bottom left.
    double f = Scaler::defaultCoordSpaceFactor;
    auto panel = root->getChildByName("lt-panel");
    EXPECT_EQ(panel->width(), std::round(800 * f));
    EXPECT_EQ(panel->height(), std::round(450 * f));
    auto corner = root->getChildByName("lt-corner")->getBounds(nullptr);
    EXPECT_NEAR(corner.bottom(), 360, 1e-9);
    EXPECT_NEAR(corner.left(), 0, 1e-9);

    using testsupport::colorsNear;
    auto near = [&](double artX, double artY, std::uint32_t rgb, int tolerance = 3) {
        std::uint32_t seen =
            screen->rgbAtPoint(Scaler::transX(artX, "C"), Scaler::transY(artY, "C"));
        EXPECT_TRUE(colorsNear(seen, rgb, tolerance))
            << "at art (" << artX << ", " << artY << ") " << testsupport::hexColor(seen);
    };
    near(512, 340, 0x32C26B);     // the play button
    near(280, 400, 0xFFB400);     // the star
    near(744, 400, 0xFFB400);     // its clone, at the clone's own place
    near(200, 250, 0xFFF4D6);     // inside the stretched panel
    near(512, 479, 0xA59E8B, 12); // the button's hard shadow, 8 art points under it
    near(10, 384, 0x2E8FA6);      // the stage beside the panel
    // The title is white text over the stage; the caption dark text on the panel.
    int white = 0;
    for (double x = 300; x < 724; x += 2)
        white += colorsNear(screen->rgbAtPoint(Scaler::transX(x, "C"), Scaler::transY(120, "C")),
                            0xFFFFFF, 8);
    EXPECT_GT(white, 10);
}
