/*
 * Checks the catalogue AppMan builds, five activities with ninety modules, along with its lookups,
 * menu paging, colours, local banners and stored progress. The catalogue tests run on a fresh data
 * folder and set the Scaler's shared stage values, which the grid computation reads. The
 * background pattern is tested twice: first as a list of grid points, then as pixels drawn from
 * the pack's tiles on a software screen. For the pixel tests a helper repeats the grid's formula,
 * so a change to the layout has to be made in both places.
 */
#include "content/managers/AppMan.hpp"

#include "app/ads/AdMan.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/Img.hpp"
#include "content/AssetPool.hpp"
#include "content/ads/BrimwellAd.hpp"
#include "content/ads/NumbrookAd.hpp"
#include "content/ads/PelmoraHindiAd.hpp"
#include "content/managers/LangMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/ClozeModule.hpp"
#include "content/models/CursiveActivity.hpp"
#include "content/models/CursiveModule.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/MeshBatch.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Texture.hpp"
#include "tests/support/DataFolder.hpp"
#include "tests/support/PackStage.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <numbers>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Catalogue : public testing::Test {
protected:
    // The Scaler's values are static and some tests below overwrite them, so they are set again
    // before each test.
    void SetUp() override {
        testsupport::useFreshDataFolder("appman");
        Scaler::stageW = 1024;
        Scaler::stageH = 768;
        Scaler::defaultCoordSpaceFactor = 1;
    }
    static std::vector<std::string> keysOf(const Activity& act) {
        std::vector<std::string> keys;
        for (const auto& m : act.modules)
            keys.push_back(m->key);
        return keys;
    }
    // Null for an unknown key and also for a module of another class, so pass it the key of a
    // tracing module.
    static std::shared_ptr<CursiveModule> tracing(const std::string& key) {
        return std::dynamic_pointer_cast<CursiveModule>(AppMan::ref().moduleForKey(key));
    }
};

} // namespace

// One row for each activity, compared field by field; the row order is the expected order of the
// catalogue.
TEST_F(Catalogue, FiveActivitiesInOrderWithTheirPrefixesPagingAndThresholds) {
    struct Row {
        std::string key, actType;
        Activity::SceneRef moduleScene;
        std::string psdPrefix, txPrefix;
        size_t modules;
        std::string first, last;
        // 4 for the consonants, which share the psd prefix "cursive" with the vowels: it matches
        // the vowels' four menu pages.
        int offset;
        // Rising counts of completed modules. In each row the last equals the module count, as
        // with 12 of 12 vowels, so the final badge needs the whole activity.
        std::vector<unsigned> thresholds;
        // Module count divided by three a page: 12 give 4 pages, 15 give 5.
        int pages;
    };
    // clang-format off
    const Row rows[] = {
        {"cursive-vowel", "cursive-letters", Scenes::SCENE_CURSIVE, "cursive", "cv", 12,
         "c00", "c47", 0, {1, 3, 6, 8, 12}, 4},
        {"cursive-consonant", "cursive-letters", Scenes::SCENE_CURSIVE, "cursive", "cv", 36,
         "c10", "c45", 4, {1, 5, 12, 19, 26, 31, 36}, 12},
        {"cursive-drawing", "cursive-shapes", Scenes::SCENE_CURSIVE, "drawing", "cv", 18,
         "d00", "d17", 0, {1, 5, 12, 18}, 6},
        {"combo", "combo", Scenes::SCENE_COMBO, "combo", "cb", 9,
         "m00", "m08", 0, {1, 5, 9}, 3},
        {"cloze", "cloze", Scenes::SCENE_CLOZE, "cloze", "cz", 15,
         "z03", "z14", 0, {1, 4, 10, 15}, 5},
    };
    // clang-format on
    const auto& acts = AppMan::ref().activities;
    // Fatal on purpose, because the loop below indexes five activities.
    ASSERT_EQ(acts.size(), 5u);
    size_t total = 0;
    for (size_t i = 0; i < 5; ++i) {
        const Activity& a = *acts[i];
        const Row& r = rows[i];
        EXPECT_EQ(a.key, r.key);
        EXPECT_EQ(a.actType, r.actType) << r.key;
        EXPECT_TRUE(a.menuScene == Scenes::SCENE_CURSIVE_MENU) << r.key;
        EXPECT_TRUE(a.moduleScene == r.moduleScene) << r.key;
        EXPECT_EQ(a.psdPrefix, r.psdPrefix) << r.key;
        EXPECT_EQ(a.txPrefix, r.txPrefix) << r.key;
        ASSERT_EQ(a.modules.size(), r.modules) << r.key;
        EXPECT_EQ(a.modules.front()->key, r.first) << r.key;
        EXPECT_EQ(a.modules.back()->key, r.last) << r.key;
        EXPECT_EQ(a.menuPsdIndexOffest, r.offset) << r.key;
        EXPECT_EQ(a.badgeAttainCounts, r.thresholds) << r.key;
        EXPECT_EQ(a.modsPerMenuPage, 3u) << r.key;
        EXPECT_EQ(a.menuPageCount(), r.pages) << r.key;
        // Compares pointers: the lookup must return the catalogue's own object and not an equal
        // copy.
        EXPECT_EQ(AppMan::ref().activityForKey(r.key), acts[i]);
        // No module forces a page break, which keeps the page count a plain division. Finding each
        // module by its own key also proves the keys unique across activities, since one of two
        // modules sharing a key would come back as the other.
        for (const auto& m : a.modules) {
            EXPECT_FALSE(m->menuPageBreakAfter) << m->key;
            EXPECT_EQ(m->activity(), acts[i]) << m->key;
            EXPECT_EQ(AppMan::ref().moduleForKey(m->key), m) << m->key;
        }
        total += a.modules.size();
    }
    // 12 + 36 + 18 + 9 + 15.
    EXPECT_EQ(total, 90u);
}

// Order matters here as well as content, since menu pages and the next incomplete module are taken
// from it. The words don't run by number: z03 comes first and z00 fourth.
TEST_F(Catalogue, ModuleOrderAndClassesPerActivity) {
    auto& app = AppMan::ref();
    EXPECT_EQ(keysOf(*app.activities[0]),
              (std::vector<std::string>{"c00", "c01", "c02", "c03", "c04", "c05", "c06", "c07",
                                        "c08", "c09", "c46", "c47"}));
    EXPECT_EQ(keysOf(*app.activities[4]),
              (std::vector<std::string>{"z03", "z01", "z02", "z00", "z04", "z05", "z06", "z07",
                                        "z08", "z09", "z10", "z11", "z12", "z13", "z14"}));
    // Listed in the order of the activity's modules and not by word key: z03 goes with c01, z01
    // with c46, z02 with c11 and z00 with c15.
    const std::vector<std::string> letters = {"c01", "c46", "c11", "c15", "c18",
                                              "c20", "c29", "c32", "c33", "c34",
                                              "c36", "c38", "c41", "c43", "c45"};
    for (size_t i = 0; i < letters.size(); ++i) {
        auto word = std::dynamic_pointer_cast<ClozeModule>(app.activities[4]->modules[i]);
        ASSERT_TRUE(word);
        EXPECT_EQ(word->cursiveModuleKey, letters[i]) << word->key;
    }
    const double factors[] = {1, 1, 0.8};
    for (int i = 0; i < 3; ++i) {
        auto act = std::dynamic_pointer_cast<CursiveActivity>(app.activities[i]);
        ASSERT_TRUE(act);
        EXPECT_EQ(act->strokeScaleFactor, factors[i]);
        for (const auto& m : act->modules)
            EXPECT_TRUE(std::dynamic_pointer_cast<CursiveModule>(m)) << m->key;
    }
    EXPECT_FALSE(std::dynamic_pointer_cast<CursiveActivity>(app.activities[3]));
    // Comparing typeid asks for exactly Module; a dynamic cast would let a subclass pass.
    for (const auto& m : app.activities[3]->modules)
        EXPECT_EQ(typeid(*m), typeid(Module)) << m->key;
}

// The pack draws each word exercise with its letter's word and picture, so the pack must pair
// them as the catalogue does: else the intro shows one word's animation over another word.
TEST_F(Catalogue, ThePackPairsEachWordWithTheLetterTheCatalogueGivesIt) {
    // Read from the source tree, so the check needs no built pack.
    std::ifstream in(testsupport::sourceDir() + "/pack/cloze.json");
    ASSERT_TRUE(in);
    const auto pack = nlohmann::json::parse(in);
    for (const auto& m : AppMan::ref().activityForKey(AppMan::ACT_KEY_CLOZE_0)->modules) {
        auto word = std::dynamic_pointer_cast<ClozeModule>(m);
        ASSERT_TRUE(word);
        // Has to stop the test: the JSON object is const, and indexing a const object with an
        // absent key is undefined.
        ASSERT_TRUE(pack.contains(word->key)) << word->key;
        // The default turns an entry without a "letter" into a failed comparison instead of an
        // exception.
        EXPECT_EQ(pack[word->key].value("letter", ""), word->cursiveModuleKey) << word->key;
    }
}

// The rows follow the catalogue's order. The array read from each activity below must list its
// fields in the same order as the columns, or the wrong colours are compared.
TEST_F(Catalogue, EveryActivityColour) {
    // bg, pattern, guide, guide dull, dot, dot shadow, brush, brush light
    const std::array<std::uint32_t, 8> colours[] = {
        {0x2BBED6, 0x259CB7, 0xFFFFFF, 0xEDEDED, 0xE2D240, 0xDD9E4A, 0xF27575, 0x000000},
        {0xEF3F65, 0xFF5FAC, 0xF7EAC0, 0xE2D2A0, 0xE2D240, 0xDD9E4A, 0x0FDBD5, 0x000000},
        {0x1069B7, 0x2F8DBE, 0xF7EAC0, 0xE2D2A0, 0xE2D240, 0xDD9E4A, 0xFBB82B, 0x000000},
        {0x00DBC8, 0x0BBDC8, 0xCEFF8C, 0x59F7BA, 0x000000, 0x000000, 0xF94B79, 0x000000},
        {0xFAAB22, 0xF68222, 0xF7ECBF, 0xE0D4A3, 0x36B2AF, 0x0A7774, 0x068E8E, 0x67BABA},
    };
    for (size_t i = 0; i < 5; ++i) {
        const Activity& a = *AppMan::ref().activities[i];
        std::array<std::uint32_t, 8> got = {
            a.bgCol,         a.bgPattternCol,       a.cursiveGuideCol, a.cursiveGuideDullCol,
            a.cursiveDotCol, a.cursiveDotShadowCol, a.cursiveBrushCol, a.cursiveBrushColLight};
        EXPECT_EQ(got, colours[i]) << a.key;
    }
}

// Pages and positions count from 0, with three modules a page. z00 is the fourth word, index 3, so
// page 1, position 0; c45 is the last of 36 consonants, index 35, so page 11, position 2.
TEST_F(Catalogue, PagingOfTheWordsAndConsonants) {
    auto cloze = AppMan::ref().activityForKey("cloze");
    EXPECT_EQ(cloze->menuPageIndexForModule("z00"), 1);
    EXPECT_EQ(cloze->menuPagePosIndexForModule("z00"), 0);
    // One past the last page, 4, gives an empty list and no error.
    EXPECT_TRUE(cloze->getModulesForMenuPageIndex(5).empty());
    EXPECT_EQ(cloze->getModulesForMenuPageIndex(4).back()->key, "z14");
    auto consonants = AppMan::ref().activityForKey("cursive-consonant");
    EXPECT_EQ(consonants->menuPageIndexForModule("c45"), 11);
    EXPECT_EQ(consonants->menuPagePosIndexForModule("c45"), 2);
    EXPECT_EQ(consonants->menuPageIndexForModule("c00"), -1); // a vowel
}

// c48 and z15 lie just past the last keys, and "C00" shows that case counts. "cursive" is a psd
// prefix, not an activity key.
TEST_F(Catalogue, UnknownKeysAnswerNull) {
    for (const char* key : {"c48", "c49", "", "C00", "z15"})
        EXPECT_EQ(AppMan::ref().moduleForKey(key), nullptr) << key;
    EXPECT_EQ(AppMan::ref().activityForKey("cursive"), nullptr);
}

TEST_F(Catalogue, RegistersTheThreeLocalBannersInDrawOrder) {
    // Called for its side effect: the banners must be in AdMan's list once AppMan exists.
    AppMan::ref();
    const auto& ads = AdMan::ref().localAds();
    ASSERT_EQ(ads.size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<BrimwellAd>(ads[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<NumbrookAd>(ads[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<PelmoraHindiAd>(ads[2]));
    for (const auto& ad : ads) {
        EXPECT_EQ(ad->rateFor("banner"), 0.2);
        EXPECT_EQ(ad->rateFor("interstitial"), 0);
        EXPECT_FALSE(ad->isReady);
        EXPECT_FALSE(ad->visible());
    }
    // Registered banners alone don't switch advertising on.
    EXPECT_FALSE(AdMan::ref().isEnabled());
}

// Progress, drawings and settings are all written first, so that the reset has something to clear
// and something to spare.
TEST_F(Catalogue, ResetClearsProgressButNotLanguageOrSound) {
    runtime::KeyValueStore::ref().set("audio-1", "sfxEnabled", false);
    LangMan::ref().setPrefLangKey("hin");
    auto& app = AppMan::ref();
    // One completed module in each activity, so that a progress of 0 afterwards proves something
    // for all five.
    for (const auto& act : app.activities)
        act->modules[0]->setComplete(true);
    auto letter = tracing("c00");
    letter->setPlotData(PlotData::plotDataWithProps(5, 1, 1024, 768, 1));
    app.clearPersistantData();
    for (const auto& act : app.activities) {
        EXPECT_EQ(act->progress(), 0) << act->key;
        EXPECT_EQ(act->nextIncompleteModule(), act->modules[0]) << act->key;
    }
    EXPECT_FALSE(letter->plotData());
    // A second store opened on the same path shows what was really written, apart from the values
    // held by the running one.
    runtime::KeyValueStore db(runtime::KeyValueStore::ref().path());
    EXPECT_EQ(db.get("lang-6", "prefLangKey"), runtime::StoreValue(std::string("hin")));
    EXPECT_EQ(db.get("audio-1", "sfxEnabled"), runtime::StoreValue(false));
    // m00 was completed above; its whole store must be empty, not just hold a false flag.
    EXPECT_TRUE(db.fields("mod-22-m00").empty());
    EXPECT_EQ(LangMan::ref().prefLangKey(), "hin");
}

// A module completed and the process killed at once: the next start finds it complete with
// its drawing, through the real store.
TEST_F(Catalogue, ProgressSurvivesAKill) {
    // Made before the fork, so the parent has the same drawing to compare with.
    auto drawing = PlotData::plotDataWithProps(7.5, 1, 1024, 768, 0.75);
    drawing->addPoint(100.25, 200.5, false);
    drawing->addPoint(110, 210, true);
    drawing->addPoint(300, 300, false);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The parent hasn't touched AppMan in this test, so its first use after the kill loads what
    // the child stored, as a new start would.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child keeps only the writing end. It sends one byte once its last change is made,
        // then waits to be killed and never returns into the test framework.
        close(fds[0]);
        auto letter = tracing("c05");
        letter->setComplete(true);
        letter->setPlotData(drawing);
        AppMan::ref().moduleForKey("m03")->setComplete(true);
        char done = 1;
        if (write(fds[1], &done, 1) != 1) _exit(3);
        for (;;)
            pause();
    }
    // If the child dies early, the read below then sees the end of the pipe and fails; with this
    // end left open it would wait forever.
    close(fds[1]);
    char done = 0;
    ASSERT_EQ(read(fds[0], &done, 1), 1);
    close(fds[0]);
    // SIGKILL can't be caught, so the child gets no chance to save anything on its way out.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by signal, not by an exit of the child's own such as _exit(3).
    ASSERT_TRUE(WIFSIGNALED(status));

    auto letter = tracing("c05");
    EXPECT_TRUE(letter->complete());
    ASSERT_TRUE(letter->plotData());
    EXPECT_EQ(letter->plotData()->pts, drawing->pts);
    EXPECT_EQ(letter->plotData()->guideToCharScale, 0.75);
    EXPECT_TRUE(AppMan::ref().moduleForKey("m03")->complete());
    // c05 is the one vowel completed; m03 counts for the combo activity.
    EXPECT_EQ(AppMan::ref().activityForKey("cursive-vowel")->totalModsComplete(), 1u);
}

TEST_F(Catalogue, BackgroundPatternGridIsCentredWithOneColumnMore) {
    struct Case {
        double stageW;
        // Column centres before the rows shift them. Five columns span 4 x 225 = 900, so on a
        // stage 1000 wide the first centre lies at (1000 - 900) / 2 = 50, and at 900 wide at 0.
        std::vector<double> centres;
    };
    for (const Case& c :
         {Case{1000, {50, 275, 500, 725, 950}}, Case{900, {0, 225, 450, 675, 900}}}) {
        Scaler::stageW = c.stageW;
        Scaler::stageH = 400; // floor(625 / 225) = 2 rows, at 87.5 and 312.5
        auto cells = AppMan::bgPatternGrid(225, 0);
        ASSERT_EQ(cells.size(), 10u) << c.stageW;
        for (int r = 0; r < 2; ++r) {
            for (int col = 0; col < 5; ++col) {
                // Cells come row by row, five to a row.
                const Point& p = cells[size_t(r * 5 + col)];
                // Rows shift a quarter cell left and right, columns an eighth up and down.
                EXPECT_DOUBLE_EQ(p.x, c.centres[size_t(col)] + (r == 0 ? -56.25 : 56.25));
                EXPECT_DOUBLE_EQ(p.y, 87.5 + r * 225 + (col % 2 == 0 ? -28.125 : 28.125));
            }
        }
    }
}

TEST_F(Catalogue, BackgroundPatternGridScalesAndJitters) {
    Scaler::stageW = 1000;
    Scaler::stageH = 400;
    Scaler::defaultCoordSpaceFactor = 0.5; // g = 112.5 stage points
    auto plain = AppMan::bgPatternGrid(225, 0);
    // floor(1112.5 / 112.5) = 9 columns and floor(512.5 / 112.5) = 4 rows.
    EXPECT_EQ(plain.size(), size_t(9 * 4));
    auto jittered = AppMan::bgPatternGrid(225, 0.4);
    ASSERT_EQ(jittered.size(), plain.size());
    // The bounds alone would also hold if nothing were jittered, so at least one point has to
    // differ.
    bool moved = false;
    for (size_t i = 0; i < plain.size(); ++i) {
        // The jitter is the full width of the spread: 0.4 of a cell means at most 0.2 to either
        // side, 22.5 points here.
        EXPECT_LE(std::abs(jittered[i].x - plain[i].x), 112.5 * 0.2);
        EXPECT_LE(std::abs(jittered[i].y - plain[i].y), 112.5 * 0.2);
        moved = moved || jittered[i] != plain[i];
    }
    EXPECT_TRUE(moved);
}

// Degrees from end to end: 180 lets a tile turn by up to 90 either way, 0 keeps it upright.
TEST(BgPattern, RotationRangeByName) {
    EXPECT_EQ(AppMan::rotRangeForBgPattern("common-bg-pattern-0"), 180);
    EXPECT_EQ(AppMan::rotRangeForBgPattern("common-bg-pattern-1"), 0);
    EXPECT_EQ(AppMan::rotRangeForBgPattern("home-bg-pattern"), 0);
}

namespace {

// The pack's pattern tiles on a 1024 x 768 desktop (one point a pixel, no scaling): a grid of
// 225 makes four rows of five cells, the first centre at (62, 46.5) before its offsets.
struct PackPattern : ::testing::Test {
    testsupport::PackStage pack;
    std::shared_ptr<display::Sprite> scene = std::make_shared<display::Sprite>();
    // Used for the covering quad and later for the stage, so a pixel of this colour means that no
    // tile is seen there.
    static constexpr std::uint32_t BG = 0x2BBED6;

    // The quad covers the whole stage in front of the pattern; tests take it away by its name to
    // see the tiles.
    PackPattern() {
        auto bg = scene->addChild(std::make_shared<display::Quad>(1024, 768, BG));
        bg->setName("bg");
        pack.stage().addChild(scene);
    }
    // The centre of cell (row, col), where the cell's image has its registration point.
    static Point cell(int row, int col) {
        // The margins are (1024 - 900) / 2 = 62 and (768 - 675) / 2 = 46.5. Cell (0, 0) thus ends
        // up at (5.75, 18.375).
        return {62 + col * 225.0 + (row % 2 == 0 ? -56.25 : 56.25),
                46.5 + row * 225.0 + (col % 2 == 0 ? -28.125 : 28.125)};
    }
    // Reads the screen as last drawn, so a change to the scene needs a draw before sampling.
    std::uint32_t rgbAt(Point p) const { return pack.screen->rgbAtPoint(p.x, p.y); }
};

} // namespace

TEST_F(PackPattern, NamesTakenInTurnAcrossRowsAsLaidOutImages) {
    // The ring is hollow, the star filled: a cell's centre shows which one it got.
    AppMan::ref().makeBgPattern(
        *scene, {std::string("common-bg-pattern-1"), std::string("common-bg-pattern-0")}, nullptr,
        225, 0);
    ASSERT_EQ(scene->numChildren(), 2);
    auto mesh = std::dynamic_pointer_cast<display::MeshBatch>(scene->getChildAt(0));
    ASSERT_TRUE(mesh) << "the pattern lies under the scene's art";
    // One quad for each of the 4 x 5 cells, all in a single batch.
    EXPECT_EQ(mesh->numQuads(), 20);
    EXPECT_FALSE(mesh->clipRect());
    scene->getChildByName("bg")->removeFromParent(); // the pattern over the stage's colour
    pack.stage().setColor(BG);
    pack.shot("bg-pattern-in-turn");
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col) {
            // The names alternate along the running index, not afresh in each row: index 0 is a
            // ring, 1 a star. With five columns, row 1 therefore starts with a star.
            bool star = (row * 5 + col) % 2 == 1;
            std::uint32_t seen = rgbAt(cell(row, col));
            EXPECT_EQ(seen != BG, star)
                << "row " << row << " col " << col << " " << testsupport::hexColor(seen);
        }
    }
    // Each tile is 60 points across, centred on its cell by its record.
    EXPECT_NE(rgbAt({cell(0, 1).x, cell(0, 1).y - 20}), BG);
    // Half a tile is 30 points, so 20 above the centre still hits the star and 40 above misses it.
    EXPECT_EQ(rgbAt({cell(0, 1).x, cell(0, 1).y - 40}), BG);
}

TEST_F(PackPattern, OneTintedImageOfThePackStampedEverywhereTurnedAndCropped) {
    auto names = AssetPool::ref().getTextureNamesMatching("^common-bg-pattern-(.*)$");
    ASSERT_EQ(names.size(), 4u);
    auto tile = std::make_shared<Img>(names[0]);
    // Half of the 60-point tile: the image turns about its middle, so a cell's centre shows the
    // star at whatever angle it gets.
    EXPECT_EQ(tile->pivotX(), 30);
    tile->setColor(0x259CB7);
    AppMan::ref().makeBgPattern(*scene, tile, nullptr, 225, 0,
                                AppMan::rotRangeForBgPattern(names[0]), true);
    // The image passed in is turned itself, by a random angle within the 180 degree range, here in
    // radians.
    EXPECT_GE(tile->rotation(), -std::numbers::pi / 2);
    EXPECT_LT(tile->rotation(), std::numbers::pi / 2);
    auto mesh = std::dynamic_pointer_cast<display::MeshBatch>(scene->getChildAt(0));
    ASSERT_TRUE(mesh && mesh->clipRect());
    // Asking for cropping clips the batch to the stage, as tiles of the outer cells reach over its
    // edge.
    EXPECT_EQ(*mesh->clipRect(), (display::Rectangle{0, 0, 1024, 768}));
    // Under the scene's art nothing shows; without it, the star's middle in the tint over the
    // stage colour (the tiles are 80% opaque white).
    pack.screen->draw();
    EXPECT_EQ(rgbAt(cell(1, 2)), BG);
    scene->getChildByName("bg")->removeFromParent();
    pack.stage().setColor(BG);
    pack.shot("bg-pattern-tinted");
    std::uint32_t seen = rgbAt(cell(1, 2));
    // 80% tint over 20% stage colour: red is 0.8 x 37 + 0.2 x 43 = 38, or 0x26, and green 0.8 x
    // 156 + 0.2 x 190 = 163, near 0xA2. The tolerance takes up rounding.
    EXPECT_TRUE(testsupport::colorsNear(seen, 0x26A2BE, 4)) << testsupport::hexColor(seen);
}

TEST_F(PackPattern, ANameWithoutALayoutRecordRaises) {
    try {
        AppMan::ref().makeBgPattern(*scene, std::string("common-bg-pattern-9"), nullptr, 225, 0);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Texture not found \"common-bg-pattern-9\"");
    }
    // An empty list of images is an argument error, of another type than a missing record.
    EXPECT_THROW(
        AppMan::ref().makeBgPattern(*scene, std::vector<AppMan::BgPatternEntry>{}, nullptr, 225, 0),
        std::invalid_argument);
    // The one child is the quad, so both failures came before a batch was added to the scene.
    EXPECT_EQ(scene->numChildren(), 1) << "nothing laid";
}
