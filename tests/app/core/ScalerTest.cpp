/*
 * Checks how Scaler turns a screen's pixel size and density into a stage size, scale variants and
 * coordinate factors, and how positions and atlas names follow from them. Tests begin with
 * startOn, which feeds a fake native stage to DeviceInfo and hands the measured size to Scaler.
 * Both are process-wide singletons, so figures stay in force until the next startOn; a test that
 * read them without it would see those of the test before. The board is 1024 x 768 art points.
 */
#include "app/core/Scaler.hpp"

#include "app/utils/DeviceInfo.hpp"
#include "tests/support/FakeNativeStage.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace {

using testsupport::FakeNativeStage;

// The start-up path: measure, then size the stage to the screen in stage points.
void startOn(const std::shared_ptr<FakeNativeStage>& stage) {
    // The order matters: sniff begins the measuring, the three frames let it run, and only then is
    // screenSizePt read for setup.
    DeviceInfo::ref().sniff(stage, [] {});
    stage->frame(3);
    const Rect& pt = DeviceInfo::ref().screenSizePt;
    Scaler::ref().setup(pt.width, pt.height);
}

const GraphicsClass& defaultClass() {
    return Scaler::ref().graphicsClassForKey("(default)");
}
const GraphicsClass& uiClass() {
    return Scaler::ref().graphicsClassForKey("ui");
}

// One screen and its expected figures. The def values belong to the "(default)" graphics class and
// the ui values to "ui"; in each, coord is variant divided by factor, as in 2 / 4.25 = 0.470588.
// zeroX and zeroY are where the centred board's origin falls on the stage, and go negative when
// the board is larger than the stage.
struct ScaleCase {
    const char* name;
    int w, h;
    double ppi;
    double stageW, stageH;
    double defTarget, defVariant, defFactor, defCoord;
    double uiTarget, uiVariant, uiFactor, uiCoord;
    double zeroX, zeroY;
    friend std::ostream& operator<<(std::ostream& o, const ScaleCase& c) { return o << c.name; }
};

class ScalerSetup : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScalerSetup, GivesTheFiguresOfTheScreen) {
    const ScaleCase& c = GetParam();
    startOn(FakeNativeStage::phone(c.w, c.h, c.ppi));
    // Ratios in the table are rounded to a few decimals, so they get a tolerance. Variants and
    // factors are snapped to fixed steps and must match exactly.
    constexpr double eps = 5e-5;
    EXPECT_EQ(Scaler::stageW, c.stageW);
    EXPECT_EQ(Scaler::stageH, c.stageH);
    EXPECT_NEAR(defaultClass().targetScale, c.defTarget, eps);
    EXPECT_EQ(defaultClass().textureAtlasScaleVariant, c.defVariant);
    EXPECT_EQ(defaultClass().assetManagerScaleFactor, c.defFactor);
    EXPECT_NEAR(Scaler::defaultCoordSpaceFactor, c.defCoord, eps);
    EXPECT_NEAR(uiClass().targetScale, c.uiTarget, eps);
    EXPECT_EQ(uiClass().textureAtlasScaleVariant, c.uiVariant);
    EXPECT_EQ(uiClass().assetManagerScaleFactor, c.uiFactor);
    EXPECT_NEAR(Scaler::uiCoordSpaceFactor, c.uiCoord, eps);
    EXPECT_NEAR(Scaler::defaultCoordSpaceZeroCC.x, c.zeroX, eps);
    EXPECT_NEAR(Scaler::defaultCoordSpaceZeroCC.y, c.zeroY, eps);
}

// Phone1920x1080at441 worked through: the density is 3, so the stage is 640 x 360. The default
// target is 1080 / 768 = 1.40625; the UI target is its mean with the density, (1.40625 + 3) / 2 =
// 2.203125. The raw default factor is variant x density / target = 2 x 3 / 1.40625 = 4.27, which
// snaps to the quarter step 4.25. The origin is (640 - 1024 x 0.470588) / 2 = 79.0588 across and
// (360 - 768 x 0.470588) / 2 = -0.7059 down.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScalerSetup,
    testing::Values(
        // A landscape phone and tablet.
        ScaleCase{"Phone1920x1080at441", 1920, 1080, 441, 640, 360, 1.40625, 2, 4.25, 0.470588,
                  2.203125, 2, 2.75, 0.727273, 79.0588, -0.7059},
        ScaleCase{"Tablet1280x800at216", 1280, 800, 216, 853, 533, 1.041667, 2, 3, 0.666667,
                  1.270833, 1.5, 1.75, 0.857143, 85.1667, 10.5},
        // Density 2 on a board-sized screen: everything is one to one.
        ScaleCase{"Tablet2048x1536at264", 2048, 1536, 264, 1024, 768, 2, 2, 2, 1, 2, 2, 2, 1, 0, 0},
        // Raw default factor 1.125 lies halfway between 1 and 1.25: the smaller wins.
        ScaleCase{"Halfway2732x2048at216", 2732, 2048, 216, 1821, 1365, 2.666667, 2, 1, 2, 2.083333,
                  2, 1.5, 1.333333, -113.5, -85.5},
        // Raw UI factor 2.625 lies halfway between 2.5 and 2.75.
        ScaleCase{"Halfway1800x1408at480", 1800, 1408, 480, 514, 402, 1.833333, 2, 3.75, 0.533333,
                  2.666667, 2, 2.5, 0.8, -16.0667, -3.8}));

TEST(Scaler, DesktopWindowAtDensityOneFillsTheStage) {
    startOn(FakeNativeStage::desktop(1024, 768));
    EXPECT_EQ(defaultClass().textureAtlasScaleVariant, 1);
    EXPECT_EQ(uiClass().textureAtlasScaleVariant, 1);
    EXPECT_EQ(defaultClass().assetManagerScaleFactor, 1);
    EXPECT_EQ(uiClass().assetManagerScaleFactor, 1);
    EXPECT_EQ(Scaler::defaultCoordSpaceFactor, 1);
    EXPECT_EQ(Scaler::defaultCoordSpaceZeroCC, (Point{0, 0}));
    EXPECT_EQ(Scaler::transX(1024, "R"), 1024);
}

// The target is 1600 / 768 = 2.083, above variant 2, which is still the one taken. The board is
// then 768 x 2 = 1536 points high, leaving (1600 - 1536) / 2 = 32 above it.
TEST(Scaler, TallDesktopWindowKeepsTheBoard1536PointsHigh) {
    startOn(FakeNativeStage::desktop(1280, 1600));
    EXPECT_EQ(defaultClass().textureAtlasScaleVariant, 2);
    EXPECT_EQ(defaultClass().assetManagerScaleFactor, 1); // raw 0.96 snaps up to 1
    EXPECT_EQ(Scaler::defaultCoordSpaceFactor, 2);
    EXPECT_EQ(Scaler::transY(768, "T"), 1536);
    EXPECT_EQ(Scaler::defaultCoordSpaceZeroCC.y, 32);
}

TEST(Scaler, TargetEqualToAVariantTakesIt) {
    startOn(FakeNativeStage::desktop(1024, 768)); // board scale 1
    EXPECT_EQ(defaultClass().textureAtlasScaleVariant, 1);
    startOn(FakeNativeStage::desktop(2048, 1536)); // board scale 2
    EXPECT_EQ(defaultClass().textureAtlasScaleVariant, 2);
    EXPECT_EQ(uiClass().textureAtlasScaleVariant, 1.5); // (1 + 2) / 2
}

// "*" stretches the position over the stage, 512 / 1024 x 640 = 320, while the letters scale by f
// and pin the board to an edge or the centre. With "R", art x 1024 lands on the stage's right edge
// and art x 0 at 640 - 1024 x f, about 158.
TEST(Scaler, TranslatesEveryAlignment) {
    startOn(FakeNativeStage::phone(1920, 1080, 441));
    double f = Scaler::defaultCoordSpaceFactor;
    EXPECT_DOUBLE_EQ(Scaler::transX(512, "*"), 320);
    EXPECT_DOUBLE_EQ(Scaler::transX(100, "L"), 100 * f);
    EXPECT_DOUBLE_EQ(Scaler::transX(100, "C"), Scaler::defaultCoordSpaceZeroCC.x + 100 * f);
    EXPECT_DOUBLE_EQ(Scaler::transX(0, "R"), 640 - 1024 * f);
    EXPECT_DOUBLE_EQ(Scaler::transX(1024, "R"), 640);
    EXPECT_DOUBLE_EQ(Scaler::transY(384, "*"), 180);
    EXPECT_DOUBLE_EQ(Scaler::transY(100, "T"), 100 * f);
    EXPECT_DOUBLE_EQ(Scaler::transY(100, "C"), Scaler::defaultCoordSpaceZeroCC.y + 100 * f);
    EXPECT_DOUBLE_EQ(Scaler::transY(768, "B"), 360);
    EXPECT_DOUBLE_EQ(Scaler::transY(0, "B"), 360 - 768 * f);
    // The centred board's middle is the stage's middle.
    EXPECT_NEAR(Scaler::transX(512, "C"), 320, 1e-9);
    EXPECT_NEAR(Scaler::transY(384, "C"), 180, 1e-9);
}

TEST(Scaler, RejectsAlignmentsOfTheOtherAxis) {
    startOn(FakeNativeStage::phone(1920, 1080, 441));
    // Returns the error's text, or "no error" when the call goes through, so that a missing throw
    // shows up as a plain mismatch.
    auto message = [](auto call) {
        try {
            call();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([] { Scaler::transX(0, "T"); }),
              "Unsupported |scaledArtBoardAlignment| \"T\"");
    EXPECT_EQ(message([] { Scaler::transX(0, "B"); }),
              "Unsupported |scaledArtBoardAlignment| \"B\"");
    EXPECT_EQ(message([] { Scaler::transX(0, "l"); }),
              "Unsupported |scaledArtBoardAlignment| \"l\"");
    EXPECT_EQ(message([] { Scaler::transY(0, "L"); }),
              "Unsupported |scaledArtBoardAlignment| \"L\"");
    EXPECT_EQ(message([] { Scaler::transY(0, "R"); }),
              "Unsupported |scaledArtBoardAlignment| \"R\"");
    EXPECT_EQ(message([] { Scaler::transY(0, ""); }), "Unsupported |scaledArtBoardAlignment| \"\"");
}

TEST(Scaler, GraphicsClassLookups) {
    startOn(FakeNativeStage::phone(1280, 800, 216));
    Scaler& s = Scaler::ref();
    EXPECT_EQ(s.graphicsClassForKey("").key, "(default)");
    EXPECT_EQ(s.graphicsClassForKey("ui").key, "ui");
    // The inner catch checks the text and rethrows, so EXPECT_THROW can still check the type. Keys
    // are case-sensitive, unlike the file name suffix below.
    EXPECT_THROW(
        {
            try {
                s.graphicsClassForKey("UI");
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Graphics class not found");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(s.graphicsClassKeys, (std::vector<std::string>{"(default)", "ui"}));
    // A name belongs to "ui" when "-ui", in either case, ends it or stands right before a dot. The
    // hyphen is required, so "ui" and "home.ui" stay with the default class.
    for (const char* name : {"home-ui", "HOME-UI.PNG", "common-back-btn-ui", "-ui", "a-Ui.x.y"})
        EXPECT_EQ(s.graphicsClassForFilename(name).key, "ui") << name;
    for (const char* name : {"home", "ui", "home-ui-bg", "home-uix", "home.ui", "", "home-"})
        EXPECT_EQ(s.graphicsClassForFilename(name).key, "(default)") << name;
}

struct FileCase {
    const char* name;
    const char* tablet; // default variant 2, UI 1.5
    const char* phone;  // both variant 2
    friend std::ostream& operator<<(std::ostream& o, const FileCase& c) { return o << c.name; }
};

class AtlasFileName : public testing::TestWithParam<FileCase> {};

// The second startOn replaces the first screen's variants, so the same name is tried under UI
// variant 1.5 and then 2.
TEST_P(AtlasFileName, CarriesTheVariantOfItsClass) {
    startOn(FakeNativeStage::phone(1280, 800, 216));
    EXPECT_EQ(Scaler::ref().appendAtlasScaleVariantToFilename(GetParam().name), GetParam().tablet);
    startOn(FakeNativeStage::phone(1920, 1080, 441));
    EXPECT_EQ(Scaler::ref().appendAtlasScaleVariantToFilename(GetParam().name), GetParam().phone);
}

// The variant goes before a final .atf, .xml or .png. Another ending such as .jpeg counts as part
// of the name, so the variant follows it, though "-ui" before that dot still selects the UI class.
INSTANTIATE_TEST_SUITE_P(
    Names, AtlasFileName,
    testing::Values(FileCase{"home", "home~2x", "home~2x"},
                    FileCase{"home.atf", "home~2x.atf", "home~2x.atf"},
                    FileCase{"home.xml", "home~2x.xml", "home~2x.xml"},
                    FileCase{"home-ui.xml", "home-ui~1.5x.xml", "home-ui~2x.xml"},
                    FileCase{"home-ui", "home-ui~1.5x", "home-ui~2x"},
                    FileCase{"home-UI.png", "home-UI~1.5x.png", "home-UI~2x.png"},
                    FileCase{"home.jpeg", "home.jpeg~2x", "home.jpeg~2x"},
                    FileCase{"home-ui.jpeg", "home-ui.jpeg~1.5x", "home-ui.jpeg~2x"},
                    FileCase{"a.b.png", "a.b~2x.png", "a.b~2x.png"},
                    FileCase{"ui.png", "ui~2x.png", "ui~2x.png"}));

TEST(Scaler, DesktopAtlasesAreVariantOne) {
    startOn(FakeNativeStage::desktop(1024, 768));
    EXPECT_EQ(Scaler::ref().appendAtlasScaleVariantToFilename("stub.xml"), "stub~1x.xml");
    EXPECT_EQ(Scaler::ref().appendAtlasScaleVariantToFilename("stub-ui.png"), "stub-ui~1x.png");
}

TEST(Scaler, PixelConversionsAndSourceImageScale) {
    startOn(FakeNativeStage::phone(1920, 1080, 441));
    // Density is 3 on this phone, hence 10 points to 30 pixels. The source image scale is the
    // class's coordinate factor halved: 0.4706 / 2 = 0.2353 by default.
    EXPECT_EQ(Scaler::ptsToPx(10), 30);
    EXPECT_EQ(Scaler::pxToPts(30), 10);
    EXPECT_DOUBLE_EQ(Scaler::scaleFromSrcImgForGraphicsClass(),
                     Scaler::defaultCoordSpaceFactor / 2);
    EXPECT_DOUBLE_EQ(Scaler::scaleFromSrcImgForGraphicsClass("ui"), Scaler::uiCoordSpaceFactor / 2);
}

} // namespace
