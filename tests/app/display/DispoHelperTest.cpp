/*
 * Checks how layout records turn into textures, places, pivots, grids and filters. Tests publish
 * records by name and put atlases in the scene's manager, a local one or the shared pool; building
 * an Img then reads its record, looks for its texture and applies the layout fields. Publishing a
 * name again affects only what is read or built afterwards, which lets one test run through
 * several variants of the same record. Expected places are stage points worked out from the
 * transforms noted at the fixture.
 */
#include "app/display/DispoHelper.hpp"
#include "app/core/AssetMan.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/Img.hpp"
#include "content/AssetPool.hpp"
#include "platform/display/DropShadowFilter.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Texture.hpp"
#include "tests/app/display/LayoutFixture.hpp"

#include <gtest/gtest.h>

#include <numbers>
#include <ostream>
#include <stdexcept>

using nlohmann::json;
using testsupport::LayoutFixture;

using testsupport::errorOf;

namespace {

// Stage 1280 x 1600, art board scaled by 2: transX L 2x, C 2x - 384, R 2x - 768;
// transY T 2y, C 2y + 32, B 2y + 64; "*" x / 1024 x 1280 and y / 768 x 1600.
struct DispoHelperTest : LayoutFixture {
    AssetMan scene;
    DispoHelperTest() {
        atlas(AssetPool::ref(), "test",
              {{"box", 40, 20, 0xFF0000}, {"shared", 10, 10, 0x0000FF}, {"wide", 45, 45}});
        // The same atlas and image names as in the pool, so a lookup of "shared" shows which
        // manager was asked first.
        atlas(scene, "test", {{"shared", 10, 10, 0x00FF00}});
        record("box", {{"x", 100}, {"y", 50}, {"width", 20}, {"height", 10}});
    }
    // Passes only the scene's manager; "box" and "wide" are not in it, so their textures come from
    // the pool.
    std::shared_ptr<Img> img(const std::string& name, std::string_view alignment = "C") {
        return std::make_shared<Img>(name, DispoHelper::AssetMans{&scene}, alignment);
    }
};

} // namespace

TEST_F(DispoHelperTest, RecordsAreReadOnceAndSharedUntilTheTableIsReplaced) {
    auto first = DispoHelper::textureInfo("box");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, 100);
    EXPECT_EQ(first->tas, std::vector<std::string>{"test"});
    // Compares pointers: the second read returns the very same record, not an equal one parsed
    // again.
    EXPECT_EQ(DispoHelper::textureInfo("box"), first);
    // An unknown name gives null here, while textureFromName raises an error for it.
    EXPECT_EQ(DispoHelper::textureInfo("nothing"), nullptr);
    // Publishing puts a new table in the pool, so the next read parses "box" afresh.
    record("box", {{"x", 7}});
    EXPECT_EQ(DispoHelper::textureInfo("box")->x, 7);
    EXPECT_EQ(first->x, 100); // an object built earlier keeps its record
}

TEST_F(DispoHelperTest, AMalformedRecordNamesItsField) {
    // The number is valid JSON and is published without complaint; the wrong type is reported only
    // when the record is read.
    record("bad", {{"hug", 3}});
    EXPECT_EQ(errorOf([] { DispoHelper::textureInfo("bad"); }),
              "Texture record \"bad\" field `hug` is not a text");
}

TEST_F(DispoHelperTest, LookupTakesTheCallersManagersBeforeThePool) {
    record("shared");
    auto fromScene = scene.getTextureAtlas("test")->getTexture("shared");
    auto fromPool = AssetPool::ref().getTextureAtlas("test")->getTexture("shared");
    EXPECT_EQ(DispoHelper::textureFromName("shared", {&scene}), fromScene);
    // A null manager in the list is passed over and the search goes on to the pool.
    EXPECT_EQ(DispoHelper::textureFromName("shared", {nullptr}), fromPool);
    EXPECT_EQ(DispoHelper::textureFromName("shared"), fromPool);
}

TEST_F(DispoHelperTest, AtlasesAreSearchedInTheRecordsOrderWithinEachManager) {
    AssetMan other;
    atlas(other, "a", {{"shared", 5, 5}});
    atlas(other, "b", {{"shared", 7, 7}});
    record("shared", {{"tas", {"missing", "b", "a"}}});
    // "missing" names no atlas and is skipped, then "b" is tried before "a", which gives the image
    // 7 wide.
    EXPECT_EQ(DispoHelper::textureFromName("shared", {&other})->width(), 7);
    record("shared", {{"tas", {"a", "b"}}});
    EXPECT_EQ(DispoHelper::textureFromName("shared", {&other})->width(), 5);
    // A named manager comes before the pool even for a later atlas of the list.
    record("shared", {{"tas", {"test", "a"}}});
    // The pool's "test" atlas holds a "shared" 10 wide and comes first in the list, but the whole
    // list is tried in `other` before the pool is asked, so "a" serves with 5.
    EXPECT_EQ(DispoHelper::textureFromName("shared", {&other})->width(), 5);
}

TEST_F(DispoHelperTest, MissingImagesGiveNoTextureAndNoError) {
    // An empty atlas list and an image absent from its atlas both count as a missing picture and
    // give null. Only a name without any record is an error.
    record("no-atlas", {{"tas", json::array()}});
    record("not-in-atlas");
    EXPECT_EQ(DispoHelper::textureFromName("no-atlas"), nullptr);
    EXPECT_EQ(DispoHelper::textureFromName("not-in-atlas"), nullptr);
    // The image object is still built, just without a texture.
    auto image = img("not-in-atlas");
    EXPECT_EQ(image->texture(), nullptr);
    EXPECT_EQ(errorOf([] { DispoHelper::textureFromName("unknown"); }),
              "Texture not found \"unknown\"");
}

TEST_F(DispoHelperTest, ACloneShowsTheOtherImageAtItsOwnPlace) {
    // Only the picture is borrowed. Place and registration come from the copy's own record, hence
    // a pivot at 0 where "box" has 20.
    record("box-copy", {{"clone", "box"}, {"x", 300}, {"y", 10}, {"regPercX", 0}});
    auto copy = img("box-copy");
    EXPECT_EQ(copy->texture(), AssetPool::ref().getTextureAtlas("test")->getTexture("box"));
    EXPECT_EQ(copy->name(), "box-copy");
    EXPECT_EQ(copy->x(), 2 * 300 - 384);
    EXPECT_EQ(copy->pivotX(), 0);
    record("text-copy", {{"clone", "box"}, {"placeholder", true}});
    EXPECT_EQ(DispoHelper::textureFromName("text-copy"),
              nullptr); // a placeholder's clone is ignored
}

TEST_F(DispoHelperTest, MultiSheetAtlasesServeFromTheLastSheetHoldingTheImage) {
    AssetMan sheets;
    atlas(sheets, "multi-0", {{"seq0001", 4, 4}, {"pic", 4, 4}});
    atlas(sheets, "multi-1", {{"seq0002", 4, 4}, {"pic", 6, 6}});
    atlas(sheets, "multi-2", {{"seq0001", 8, 8}, {"seq0003", 4, 4}});
    // Sheets are counted up from 0 and the count stops at the first missing number. With no
    // "multi-3", this one is never reached and "pic" comes from sheet 1, 6 wide.
    atlas(sheets, "multi-4", {{"pic", 9, 9}}); // after a gap: not a sheet
    // For a name ending in "-ui" the sheet number goes before the ending, so "menu-ui" finds
    // "menu-0-ui".
    atlas(sheets, "menu-0-ui", {{"icon-ui", 3, 3}});
    record("pic", {{"tas", {"multi"}}});
    record("seq", {{"tas", {"multi"}}, {"seq", true}, {"seqFrames", 4}});
    record("icon-ui", {{"tas", {"menu-ui"}}});
    EXPECT_EQ(DispoHelper::textureFromName("pic", {&sheets})->width(), 6);
    EXPECT_EQ(DispoHelper::textureFromName("icon-ui", {&sheets})->width(), 3);
    // Frame names are the record's name and a four-digit number from 0001 up to `seqFrames`. The
    // result keeps one slot for each frame, so the absent fourth gives null rather than a shorter
    // list.
    auto frames = DispoHelper::texturesFromName("seq", {&sheets});
    ASSERT_EQ(frames.size(), 4u);
    // Frame 1 is found last in sheet 2, which serves; the others come from the sheets in order.
    EXPECT_EQ(frames[0], sheets.getTextureAtlas("multi-2")->getTexture("seq0001"));
    EXPECT_EQ(frames[1], sheets.getTextureAtlas("multi-1")->getTexture("seq0002"));
    EXPECT_EQ(frames[2], sheets.getTextureAtlas("multi-2")->getTexture("seq0003"));
    EXPECT_EQ(frames[3], nullptr);
}

struct PlaceCase {
    const char* alignment;
    double x, y;
    // Lets gtest show a failing case by its alignment instead of as raw bytes.
    friend std::ostream& operator<<(std::ostream& o, const PlaceCase& c) {
        return o << '"' << c.alignment << '"';
    }
};

struct ArtPosition : DispoHelperTest, testing::WithParamInterface<PlaceCase> {};

TEST_P(ArtPosition, PlacesTheBoardByTheAlignment) {
    const PlaceCase& c = GetParam();
    auto box = img("box", c.alignment);
    EXPECT_EQ(box->x(), c.x);
    EXPECT_EQ(box->y(), c.y);
}

// The box stands at (100, 50) on the board. Across, L gives 200, C 200 - 384 = -184 and R 200 -
// 768 = -568; down, T gives 100, C 132 and B 164. The two letters may come in either order, and a
// single C serves both axes. For "*", x is 100 / 1024 x 1280 = 125.
INSTANTIATE_TEST_SUITE_P(Alignments, ArtPosition,
                         testing::Values(PlaceCase{"C", -184, 132}, PlaceCase{"CC", -184, 132},
                                         PlaceCase{"LT", 200, 100}, PlaceCase{"TL", 200, 100},
                                         PlaceCase{"TC", -184, 100}, PlaceCase{"CT", -184, 100},
                                         PlaceCase{"BC", -184, 164}, PlaceCase{"RC", -568, 132},
                                         PlaceCase{"RB", -568, 164},
                                         // 50 / 768 x 1600 = 104.17, rounded.
                                         PlaceCase{"*", 125, 104}));

TEST_F(DispoHelperTest, AnAlignmentWithoutALetterForAnAxisRaises) {
    // A single edge letter leaves the other axis open, two letters of the same axis do too, and
    // three letters are refused even when both axes are named. The message has a fixed "?", so the
    // failing alignment is added to the output by hand.
    for (const char* alignment : {"L", "T", "LR", "LL", "XY", "", "LTC"})
        EXPECT_EQ(errorOf([&] { img("box", alignment); }),
                  "Unsupported |scaledArtBoardAlignment| \"?\"")
            << alignment;
}

struct HugCase {
    const char* hug;
    double x, y;
    friend std::ostream& operator<<(std::ostream& o, const HugCase& c) {
        return o << '"' << c.hug << '"';
    }
};

struct Hugging : DispoHelperTest, testing::WithParamInterface<HugCase> {};

// The box shows 40 x 20 with its pivot at (20, 10); unhugged it sits at (-184, 132).
TEST_P(Hugging, MovesTheObjectAgainstTheStageEdges) {
    // Replaces the fixture's record before the image is built, since hugging is applied while
    // building.
    record("box", {{"x", 100}, {"y", 50}, {"hug", GetParam().hug}});
    auto box = img("box");
    EXPECT_EQ(box->x(), GetParam().x);
    EXPECT_EQ(box->y(), GetParam().y);
    // The pose saved is the hugged one.
    EXPECT_EQ(box->savedProp("x"), GetParam().x);
    EXPECT_EQ(box->savedProp("y"), GetParam().y);
}

// The object's edge, not its pivot, meets the stage edge: L gives x = 20, R gives 1280 - 20 =
// 1260, T gives y = 10 and B gives 1600 - 10 = 1590. An axis without a letter keeps its board
// place. C or M alone centres both axes; beside an edge letter it centres the other one. Letter
// case and order do not matter.
INSTANTIATE_TEST_SUITE_P(Edges, Hugging,
                         testing::Values(HugCase{"", -184, 132}, HugCase{"L", 20, 132},
                                         HugCase{"R", 1260, 132}, HugCase{"T", -184, 10},
                                         HugCase{"b", -184, 1590}, HugCase{"C", 640, 800},
                                         HugCase{"M", 640, 800}, HugCase{"LC", 20, 800},
                                         HugCase{"cl", 20, 800}, HugCase{"RB", 1260, 1590},
                                         HugCase{"TC", 640, 10}, HugCase{"CT", 640, 10},
                                         HugCase{"lt", 20, 10}));

TEST_F(DispoHelperTest, PivotIsWholePointsOfTheShownSize) {
    record("wide", {{"regPercX", 0.5}, {"regPercY", 1}});
    auto wide = img("wide");
    EXPECT_EQ(wide->pivotX(), 23); // 22.5 rounded up
    EXPECT_EQ(wide->pivotY(), 45);
    // A share of -1 leaves that axis as it is, so only the pivot's y changes.
    DispoHelper::applyPivotPointPerc(*wide, -1, 0);
    EXPECT_EQ(wide->pivotX(), 23);
    EXPECT_EQ(wide->pivotY(), 0);
}

TEST_F(DispoHelperTest, OriginalLayoutPosLeavesTheObjectAlone) {
    record("box", {{"x", 100}, {"y", 50}, {"hug", "R"}});
    auto box = img("box");
    // Moves the box off its layout place, so the results below can only come from the record and
    // not from the current position.
    box->setPosition(3, 4);
    EXPECT_EQ(DispoHelper::getOriginalLayoutPos(*box), (Point{1260, 132}));
    // The alignment given here changes y to 50 x 2 = 100, while the hug still decides x.
    EXPECT_EQ(DispoHelper::getOriginalLayoutPos(*box, "LT"), (Point{1260, 100}));
    EXPECT_EQ(box->x(), 3);
    EXPECT_EQ(box->savedProp("x"), 1260);
}

TEST_F(DispoHelperTest, PositionRelativeKeepsTheDesignedOffset) {
    record("label", {{"x", 110}, {"y", 45}});
    auto box = img("box"), label = img("label");
    box->setPosition(500, 600);
    DispoHelper::positionRelative(*label, *box);
    EXPECT_EQ(label->x(), 520); // 500 + (110 - 100) x 2
    // 600 + (45 - 50) x 2: the offset between the two records is scaled and added to where the box
    // stands now, not to where it was designed.
    EXPECT_EQ(label->y(), 590);
    DispoHelper::positionRelative(*label, *box, false, true, true, false);
    EXPECT_EQ(label->x(), 520);
    // With these flags the offset of -5 points in y is scaled by the ui factor instead of the art
    // board's 2, while x still reads 520.
    EXPECT_DOUBLE_EQ(label->y(), 600 - 5 * Scaler::uiCoordSpaceFactor);
    // x is 500 + (101.25 - 100) x 2 = 502.5, rounded to 503; y is 600 + (40 - 50) x 2 = 580.
    EXPECT_EQ(DispoHelper::positionPtRelative(101.25, 40, *box), (Point{503, 580}));
    // Switching x off gives 0 for it, not the box's own x.
    EXPECT_EQ(DispoHelper::positionPtRelative(101.25, 40, *box, false), (Point{0, 580}));

    // A plain sprite has no record and so no designed offset. Used as either the moved object or
    // the reference it changes nothing, and the point form answers (0, 0).
    display::Sprite plain;
    plain.setPosition(1, 1);
    DispoHelper::positionRelative(*label, plain);
    DispoHelper::positionRelative(plain, *box);
    EXPECT_EQ(label->x(), 520);
    EXPECT_EQ(plain.x(), 1);
    EXPECT_EQ(DispoHelper::positionPtRelative(5, 5, plain), (Point{0, 0}));
}

struct GridCase {
    const char* name;
    json fields;
    double width, height;
    display::Rectangle grid;
};

TEST_F(DispoHelperTest, NineSliceGridScalesWithTheShownSizeAndStretches) {
    AssetMan ui;
    atlas(ui, "test", {{"panel", 150, 150}, {"panel-ui", 150, 150}});
    double stretchUi = 369 * Scaler::uiCoordSpaceFactor;
    // If the two factors were equal, the "panel-ui" case could not show which of them was used.
    ASSERT_NE(Scaler::uiCoordSpaceFactor, Scaler::defaultCoordSpaceFactor);
    // The stretch fields count art pixels, two to a point: "738" is 369 points, shown as 369 x 2 =
    // 738 on the art board, or times the ui factor for "panel-ui". "*" stretches to the full
    // stage, 1280 x 1600. The grid's margins stay 50 however far the panel is stretched.
    const GridCase cases[] = {
        // 75 art points shown 150 points wide: art pixels / 2 x 2.
        {"panel", {{"grid9", "50,50,50,50"}}, 150, 150, {50, 50, 50, 50}},
        {"panel", {{"grid9", "10, 20, 30, 40"}}, 150, 150, {10, 20, 30, 40}},
        {"panel", {{"grid9", "50,50,50,50"}, {"grid9W", "738"}}, 738, 150, {50, 50, 50, 50}},
        {"panel",
         {{"grid9", "50,50,50,50"}, {"grid9W", "*"}, {"grid9H", "*"}},
         1280,
         1600,
         {50, 50, 50, 50}},
        {"panel-ui",
         {{"grid9", "50,50,50,50"}, {"grid9W", "738"}},
         std::round(stretchUi),
         150,
         {50, 50, 50, 50}},
        // No grid: the stretch fields are not read.
        {"panel", {{"grid9W", "738"}}, 150, 150, {}},
    };
    for (const GridCase& c : cases) {
        json fields = c.fields;
        fields.update({{"width", 75},
                       {"height", 75},
                       {"x", 10.25},
                       {"y", 10.25},
                       {"regPercX", 0},
                       {"regPercY", 0}});
        record(c.name, fields);
        auto panel = std::make_shared<Img>(c.name, DispoHelper::AssetMans{&ui});
        // Several cases share a record name, so the fields are what tells a failing one apart.
        SCOPED_TRACE(c.fields.dump());
        EXPECT_EQ(panel->width(), c.width);
        EXPECT_EQ(panel->height(), c.height);
        // An absent grid is read as an empty rectangle, which is what the last case expects.
        EXPECT_EQ(panel->scale9Grid().value_or(display::Rectangle{}), c.grid);
    }
}

TEST_F(DispoHelperTest, DropShadowFromTheRecord) {
    record("box", {{"ds", "#FF8000,0.5,180,8,0"}});
    // The `ds` text holds colour, opacity, angle, distance and blur in that order, and the "#" may
    // be left out. The cast gives null for a missing filter or one of another kind, so the
    // assertion below has to come before the first read. The pointer keeps the filter alive after
    // the temporary image is gone.
    auto shadow = std::dynamic_pointer_cast<display::DropShadowFilter>(img("box")->filter());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->color(), 0xFF8000u);
    EXPECT_EQ(shadow->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(shadow->angle(), std::numbers::pi / 2); // 180 - 90 degrees
    EXPECT_EQ(shadow->distance(), 8);                        // 8 art pixels x 0.5 x 2
    EXPECT_EQ(shadow->blur(), 0);
    record("box", {{"ds", "000000,1,90,4,3"}});
    shadow = std::dynamic_pointer_cast<display::DropShadowFilter>(img("box")->filter());
    EXPECT_EQ(shadow->alpha(), 1);
    EXPECT_EQ(shadow->angle(), 0);
    EXPECT_EQ(shadow->blur(), 1);
    record("box");
    EXPECT_EQ(img("box")->filter(), nullptr);
}

struct ErrorCase {
    const char* what;
    json fields;
    const char* message;
};

TEST_F(DispoHelperTest, RecordErrorsNameTheObjectAndTheField) {
    // Too few parts are an error, not filled with defaults, and the messages quote the field as
    // written: "1.50", not 1.5.
    const ErrorCase cases[] = {
        {"grid9 parts", {{"grid9", "1,2,3"}}, "Img \"box\" grid9 wrong length \"1,2,3\""},
        {"ds parts",
         {{"ds", "#000000,0.5,90,4"}},
         "Auto filter on box psd info prop `ds` wrong length (#000000,0.5,90,4)"},
        {"ds opacity",
         {{"ds", "#000000,1.50,90,4,0"}},
         "Auto filter on box psd info prop `ds` opacity needs to between (0-1) (1.50)"},
    };
    for (const ErrorCase& c : cases) {
        json fields = c.fields;
        fields.update({{"x", 100}, {"y", 50}});
        record("box", fields);
        EXPECT_EQ(errorOf([&] { img("box"); }), c.message) << c.what;
    }
}
