/*
 * Tab buttons are laid out from invented art records and blank swatches, and the tests compare
 * exact positions. The fixture starts a fake stage, the runtime and the asset pool, then makes the
 * images, which look up their records and textures by name and so must come last. Its make helper
 * joins a face, a plate and labels into a tab at (400, 300). From there the tests change the
 * face's state, the gap or the visible label and read positions off the same shared images.
 */
#include "content/sprites/TabBtn.hpp"

#include "app/core/Scaler.hpp"
#include "app/display/Btn.hpp"
#include "app/display/Img.hpp"
#include "app/utils/DeviceInfo.hpp"
#include "content/AssetPool.hpp"
#include "platform/display/Texture.hpp"
#include "platform/display/TextureAtlas.hpp"
#include "platform/runtime/Options.hpp"
#include "platform/runtime/Runtime.hpp"
#include "tests/support/FakeNativeStage.hpp"
#include "tests/support/LayoutRecord.hpp"
#include "tests/support/SoftwareScreen.hpp"
#include "tests/support/TestPaths.hpp"

#include "tests/support/LayoutRecord.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

struct Swatch {
    std::string name;
    int width, height;
};

// Art offsets from the face (art 100, 200): plate 6 lower, pre-label 12, label 15. Stage
// factors 2 (default) and 1.5 (UI) so that every mix-up of the two shows.
const std::vector<Swatch> SWATCHES = {
    {"tab-btn", 200, 80},  {"tab-btn-ui", 200, 80}, {"tab-plate", 200, 80}, {"tab-lbl", 60, 20},
    {"tab-lbl-2", 40, 20}, {"tab-tick", 20, 20},    {"tab-tick-2", 24, 24}};

struct TabBtnTest : ::testing::Test {
    testsupport::SoftwareScreen screen{1280, 1600};
    std::shared_ptr<Btn> face;
    std::shared_ptr<Img> plate, lbl, lbl2, tick, tick2;

    TabBtnTest() {
        auto native = testsupport::FakeNativeStage::desktop(1280, 1600);
        DeviceInfo::ref().sniff(native, [] {});
        native->frame(3);
        Scaler::ref().setup(1280, 1600);
        runtime::Options o;
        o.headless = true;
        o.dataDir = testsupport::freshTempDir("tabbtn");
        runtime::Runtime::ref().init(o); // the face clicks when released
        publishRecords();
        addAtlas();
        // Set after the scaler's own setup so that these values stand, and before the images are
        // made.
        Scaler::defaultCoordSpaceFactor = 2;
        Scaler::uiCoordSpaceFactor = 1.5;
        plate = std::make_shared<Img>("tab-plate");
        lbl = std::make_shared<Img>("tab-lbl");
        lbl2 = std::make_shared<Img>("tab-lbl-2");
        tick = std::make_shared<Img>("tab-tick");
        tick2 = std::make_shared<Img>("tab-tick-2");
    }
    // The registration share says which point of an image its x refers to: 0 is the left edge, for
    // faces and plates, and 0.5 the centre, for labels and ticks. Label positions in the tests are
    // therefore centres.
    static json record(double x, double y, double regPercX) {
        return testsupport::layoutRecord({{"x", x},
                                          {"y", y},
                                          {"regPercX", regPercX},
                                          {"regPercY", 0},
                                          {"doc", "tab.psd"},
                                          {"tas", json::array({"tab"})}});
    }
    static void publishRecords() {
        // For labels just the y offset matters. The label's record lies 100 to the right of the
        // face, which at factor 2 would put it at 600, but the tests expect it centred at 500.
        json t = {{"tab-btn", record(100, 200, 0)},     {"tab-btn-ui", record(100, 200, 0)},
                  {"tab-plate", record(100, 206, 0)},   {"tab-lbl", record(200, 215, 0.5)},
                  {"tab-lbl-2", record(200, 215, 0.5)}, {"tab-tick", record(150, 212, 0.5)},
                  {"tab-tick-2", record(150, 212, 0.5)}};
        AssetPool::ref().addObject("textures", std::make_shared<const json>(t));
        AssetPool::ref().addObject("textureTags", std::make_shared<const json>(json::object()));
    }
    // The swatches side by side in one white sheet.
    static void addAtlas() {
        int w = 0, h = 1;
        for (const Swatch& s : SWATCHES)
            w += s.width, h = std::max(h, s.height);
        // One white block is enough, since the tests look at sizes and tints and never at the
        // picture.
        std::vector<std::uint32_t> px(size_t(w) * size_t(h), 0xFFFFFFFF);
        auto sheet =
            std::make_shared<display::TextureAtlas>(display::Texture::fromPixels(px.data(), w, h));
        int x = 0;
        for (const Swatch& s : SWATCHES) {
            sheet->addRegion(s.name, {double(x), 0, double(s.width), double(s.height)});
            x += s.width;
        }
        // The sheet is stored under its name for the current scale, while the records call it
        // plain "tab".
        AssetPool::ref().addTextureAtlas(Scaler::ref().appendAtlasScaleVariantToFilename("tab"),
                                         sheet);
    }
    // A tab whose face rests at (400, 300); its centre is at x 500.
    std::unique_ptr<TabBtn> make(const std::string& faceName, const TabBtn::Imgs& lbls,
                                 const TabBtn::Imgs& preLbls) {
        // The face is kept in the fixture as well, so tests can press it directly, even after the
        // tab is gone.
        face = std::make_shared<Btn>(faceName);
        auto tab = std::make_unique<TabBtn>(face, plate, lbls, preLbls);
        tab->setPos(400, 300);
        return tab;
    }
};

} // namespace

TEST_F(TabBtnTest, PlacesThePlateByItsRecordFromTheStart) {
    face = std::make_shared<Btn>("tab-btn");
    face->setPosition(40, 50);
    // No setPos here: the constructor alone lays everything out from the face's position. The
    // plate lands at 50 + 6 x 2 = 62, the label at 50 + 15 x 2 = 80.
    TabBtn tab(face, plate, {lbl});
    EXPECT_FALSE(tab.isUIScale());
    EXPECT_EQ(tab.zeroY(), 50);
    EXPECT_EQ(plate->x(), 40);
    EXPECT_EQ(plate->y(), 62);
    EXPECT_EQ(lbl->y(), 80);
    EXPECT_EQ(face->savedProp("x"), 40);
}

TEST_F(TabBtnTest, ALoneLabelOrPreLabelIsCentredOnTheFace) {
    struct Case {
        bool withLabel, withPre;
    };
    for (Case c : {Case{true, false}, Case{false, true}}) {
        auto shown = c.withLabel ? lbl : tick;
        auto tab = make("tab-btn", c.withLabel ? TabBtn::Imgs{lbl} : TabBtn::Imgs{},
                        c.withPre ? TabBtn::Imgs{tick} : TabBtn::Imgs{});
        EXPECT_EQ(shown->x(), 500);
        EXPECT_EQ(shown->y(), c.withLabel ? 330 : 324);
        EXPECT_EQ(shown->savedProp("x"), 500);
    }
}

// The pair is centred as a whole on x 500. For the default face the 102.5 rounds to 103, so the
// left edge is 448.5; the tick's centre is 10 further at 458.5, rounded to 459, and the label's is
// 30 before the right edge at 521.5, rounded to 522. The UI face gives 445 + 10 = 455 and 555 - 30
// = 525 with no rounding.
TEST_F(TabBtnTest, APairIsCentredWithTheGapInTheOtherClasssFactor) {
    struct Case {
        std::string faceName;
        bool ui;
        double plateY, preX, preY, lblX, lblY;
    };
    // Default face: w = round(20 + 15 x 1.5 + 60) = 103. UI face: w = 20 + 15 x 2 + 60 = 110,
    // record offsets at 1.5 (the label's 22.5 rounds up).
    const Case cases[] = {{"tab-btn", false, 312, 459, 324, 522, 330},
                          {"tab-btn-ui", true, 309, 455, 318, 525, 323}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faceName);
        auto tab = make(c.faceName, {lbl}, {tick});
        EXPECT_EQ(tab->isUIScale(), c.ui);
        EXPECT_EQ(plate->y(), c.plateY);
        EXPECT_EQ(tick->x(), c.preX);
        EXPECT_EQ(tick->y(), c.preY);
        EXPECT_EQ(lbl->x(), c.lblX);
        EXPECT_EQ(lbl->y(), c.lblY);
    }
}

TEST_F(TabBtnTest, WritingTheGapLaysOutAgain) {
    auto tab = make("tab-btn", {lbl}, {tick});
    tab->setLabelInterGap(0);
    EXPECT_EQ(tick->x(), 470); // w = 80
    EXPECT_EQ(lbl->x(), 510);
}

TEST_F(TabBtnTest, PressingSinksFaceAndLabelsOntoThePlateAndReleasingLiftsThem) {
    auto tab = make("tab-btn", {lbl}, {tick});
    face->setState("down");
    EXPECT_TRUE(tab->isDown());
    // The face drops by the plate's offset, 12, to lie exactly on it, and the labels drop by the
    // same amount.
    EXPECT_EQ(face->y(), 312);
    EXPECT_EQ(lbl->y(), 342);
    EXPECT_EQ(tick->y(), 336);
    EXPECT_EQ(lbl->savedProp("y"), 342);
    EXPECT_EQ(plate->y(), 312) << "the plate stays";
    // The bounds stay those of the resting face: they neither follow the press nor take in the
    // part of the plate that sticks out below.
    EXPECT_EQ(tab->getBounds(), (display::Rectangle{400, 300, 200, 80}));

    face->setState("disabled");
    EXPECT_EQ(face->y(), 312) << "other states change nothing";
    face->setState("up");
    EXPECT_FALSE(tab->isDown());
    EXPECT_EQ(face->y(), 300);
    EXPECT_EQ(lbl->y(), 330);
    EXPECT_EQ(tick->y(), 324);
}

// The order of the list decides: of the labels still visible, the first is kept and the others are
// hidden.
TEST_F(TabBtnTest, ShowsOnlyTheFirstVisibleAlternative) {
    auto tab = make("tab-btn", {lbl, lbl2}, {});
    EXPECT_TRUE(lbl->visible());
    EXPECT_FALSE(lbl2->visible());

    lbl->setVisible(false);
    lbl2->setVisible(true);
    // Changing visibility does not move anything by itself, so the swap needs a layout call.
    tab->layout();
    EXPECT_FALSE(lbl->visible());
    EXPECT_EQ(lbl2->x(), 500);
    EXPECT_EQ(lbl2->y(), 330);
}

TEST_F(TabBtnTest, ShowPreLabelPicksOneOrNone) {
    auto tab = make("tab-btn", {lbl}, {tick, tick2});
    tab->showPreLabel(true, 1);
    EXPECT_FALSE(tick->visible());
    EXPECT_TRUE(tick2->visible());
    // The left edge is 500 - 53.5 = 446.5, and half the 24-point tick brings its centre to 458.5,
    // rounded up.
    EXPECT_EQ(tick2->x(), 459); // w = round(24 + 22.5 + 60) = 107
    // With no pre-label left the gap goes too, and the label returns to the middle.
    tab->showPreLabel(false);
    EXPECT_FALSE(tick2->visible());
    EXPECT_EQ(lbl->x(), 500);
}

TEST_F(TabBtnTest, CentresOnTheStageAndTints) {
    auto tab = make("tab-btn", {lbl}, {});
    // Horizontal only: (1280 - 200) / 2 = 540, with y left at 300 and the label carried along.
    tab->centerToStage();
    EXPECT_EQ(face->x(), 540);
    EXPECT_EQ(face->y(), 300);
    EXPECT_EQ(lbl->x(), 640);
    tab->setFgCol(0x50B2DD);
    tab->setBgCol(0x337DAA);
    EXPECT_EQ(face->body()->color(), 0x50B2DDu);
    EXPECT_EQ(plate->color(), 0x337DAAu);
}

// The face outlives the tab here, so its state callback must be detached both by dispose and by
// plain destruction. Otherwise the second press would call into a tab that no longer exists.
TEST_F(TabBtnTest, NoStateChangeReachesADisposedOrDestroyedTab) {
    auto tab = make("tab-btn", {lbl}, {});
    tab->dispose();
    EXPECT_EQ(tab->btn(), nullptr);
    face->setState("down");
    EXPECT_EQ(face->y(), 300);
    EXPECT_FALSE(tab->isDown());

    face->setState("up");
    tab = make("tab-btn", {lbl}, {});
    tab.reset();
    face->setState("down");
    EXPECT_EQ(face->y(), 300);
}
