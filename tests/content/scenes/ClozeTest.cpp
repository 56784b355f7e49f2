/*
 * Plays the word puzzle in a real app run, from the word's entrance through the walk that scatters
 * its pieces and the dragging back, then again with the words of a sentence, to the return to the
 * menu. Most tests open the scene with ClozeRun, wait until dragging is open and act by touches,
 * while SceneProbe reads the scene's inner state. Item i has a path of nine points in letterPos,
 * with its scattered place at index 0 and its slot at index 8. Items and slots have separate
 * in-place flags, because a piece may fill the slot of an identical one.
 */
#include "content/scenes/Cloze.hpp"
#include "content/scenes/SceneKit.hpp"

#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "app/media/AudioMan.hpp"
#include "app/models/SceneLoadInfo.hpp"
#include "app/models/SceneTrans.hpp"
#include "app/utils/RandomSource.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/Module.hpp"
#include "platform/display/MeshBatch.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/skeleton/SkeletonAnimation.hpp"
#include "tests/support/AppRun.hpp"
#include "tests/support/CleanState.hpp"
#include "tests/support/LeaveCheck.hpp"
#include "tests/support/SceneProbe.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>

namespace {

using testsupport::AppRun;
using testsupport::SceneProbe;

// Turns art points into stage points. Distances such as the capture radius and the gaps in a row
// are multiplied by it.
double f() {
    return Scaler::defaultCoordSpaceFactor;
}
// The factor for the interface bands at the top and bottom of the stage, kept apart from f()
// because the two may differ on a device.
double u() {
    return Scaler::uiCoordSpaceFactor;
}

std::vector<std::string> withMenu(std::vector<std::string> args) {
    args.insert(args.begin(), {"--scene", "CursiveMenu"});
    return args;
}

// The app on a stand-in menu page, from which one word module is opened.
struct ClozeRun {
    explicit ClozeRun(const std::string& modKey, const std::vector<std::string>& args = {},
                      const std::string& dataDir = "")
        : app(dataDir, withMenu(args)) {
        app.standIn(Scenes::SCENE_CURSIVE_MENU);
        EXPECT_TRUE(app.runUntilArrived("CursiveMenu", 20));
        // Seeded after the menu has arrived and just before the scene is opened, so that whatever
        // the menu drew beforehand does not change the scatter.
        RandomSource::shared() = RandomSource(7);
        Navi::ref().openScene(
            Scenes::SCENE_CLOZE, false,
            std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_UP),
            ConfigData{{"modKey", modKey}});
        EXPECT_TRUE(app.runUntilArrived("Cloze"));
        // A plain pointer into the running scene. It must not be used once the menu has taken
        // over, so tests read what they need before that.
        cloze = app.currentAs<Cloze>();
    }

    bool untilDrag() {
        return app.runUntil([&] { return cloze->dragOpen(); }, 30);
    }
    Point slot(int i) const { return SceneProbe::letterPos(*cloze)[std::size_t(i)][8]; }
    Point centre(int i) const {
        const auto& item = SceneProbe::dragItems(*cloze)[std::size_t(i)];
        return {item->x(), item->y()};
    }
    void press(const Point& p) { touch(runtime::TouchPhase::Began, p); }
    void moveTo(const Point& from, const Point& to, int steps = 6) {
        // Starts at k = 1 because the press already stands at `from`, and the last step lands
        // exactly on `to`. Going from x 0 to 60 in six steps touches 10, 20, 30, 40, 50 and 60.
        for (int k = 1; k <= steps; ++k)
            touch(runtime::TouchPhase::Moved,
                  {from.x + (to.x - from.x) * k / steps, from.y + (to.y - from.y) * k / steps});
    }
    void release(const Point& p) { touch(runtime::TouchPhase::Ended, p); }
    // A whole drag of item i from its centre to `to`.
    void drag(int i, const Point& to) {
        // Taken once before the press, since the piece follows the finger and its centre moves
        // during the drag.
        const Point from = centre(i);
        press(from);
        moveTo(from, to);
        release(to);
        app.step(20);
    }
    void touch(runtime::TouchPhase phase, const Point& p) {
        app.touch(int(phase), p.x, p.y);
        // Each touch gets a frame of its own, so the scene has reacted to it before the next one
        // is sent.
        app.step();
    }
    int count() const { return int(SceneProbe::dragItems(*cloze).size()); }
    // Every piece of the phase into its own slot.
    void fillAll() {
        // Pieces already home are passed over, so this can also finish a phase in which a test has
        // placed some by hand.
        for (int i = 0; i < count(); ++i)
            if (!SceneProbe::dragItemsInPlace(*cloze)[std::size_t(i)]) drag(i, slot(i));
    }

    AppRun app;
    Cloze* cloze = nullptr;
};

// ---------------------------------------------------------------------------------------------

// Mesh vertices are floats.
bool near(double a, double b) {
    return std::abs(a - b) < 0.01;
}

// Must be called before the walk starts: it takes the word's box from where the pieces stand now
// and expects them still to be in their slots.
void expectScatterWithinBands(Cloze& c) {
    const double W = Scaler::stageW, H = Scaler::stageH, band = Cloze::TOP_UI_SAFE_Y * u();
    // The word at rest: its pieces stand in their slots until the walk.
    display::Rectangle b = SceneProbe::dragItems(c)[0]->bounds();
    for (const auto& item : SceneProbe::dragItems(c)) {
        const auto r = item->bounds();
        // The right and bottom edges are worked out from the old box first. Once b.x or b.y has
        // moved, the old width and height no longer lead to the old edges.
        const double right = std::max(b.x + b.width, r.x + r.width);
        const double bottom = std::max(b.y + b.height, r.y + r.height);
        b.x = std::min(b.x, r.x), b.y = std::min(b.y, r.y);
        b.width = right - b.x, b.height = bottom - b.y;
    }
    std::vector<std::pair<double, int>> upper, lower;
    for (int i = 0; i < int(SceneProbe::dragItems(c).size()); ++i) {
        const auto& path = SceneProbe::letterPos(c)[std::size_t(i)];
        const auto& item = SceneProbe::dragItems(c)[std::size_t(i)];
        const double h = item->height(), w = item->width();
        EXPECT_DOUBLE_EQ(path[8].x, item->x());
        EXPECT_DOUBLE_EQ(path[8].y, item->y());
        // The points between are evenly spaced on a straight line from the scattered place to the
        // slot, so index 4 is halfway and index 6 three quarters of the way home.
        for (int k = 1; k < 8; ++k) {
            EXPECT_NEAR(path[std::size_t(k)].x, path[0].x + (path[8].x - path[0].x) * k / 8, 1e-9);
            EXPECT_NEAR(path[std::size_t(k)].y, path[0].y + (path[8].y - path[0].y) * k / 8, 1e-9);
        }
        const double y = path[0].y;
        const bool up = y < b.y + b.height / 2;
        if (up) {
            // A piece above the word stands either just under the top band or just on top of the
            // word. With a band of 60, a height of 100 and the word's top at 300, those centres
            // are 110 and 250. With the word's top at 140 they would be 110 and 90, and the
            // smaller is taken so that the piece does not cover the word.
            const double high = band + h / 2, low = b.y - h / 2;
            EXPECT_TRUE(near(y, std::min(high, low)) || near(y, low)) << i;
            upper.emplace_back(path[0].x - w / 2, i);
        } else {
            // The same rule mirrored below the word: here the larger value wins, which keeps the
            // piece clear of the word even if it then reaches into the bottom band.
            const double high = b.y + b.height + h / 2, low = H - band - h / 2;
            EXPECT_TRUE(near(y, high) || near(y, std::max(high, low))) << i;
            lower.emplace_back(path[0].x - w / 2, i);
        }
    }
    // Each row: even gaps at both ends and between, and it fits with 15-point gaps.
    for (auto* row : {&upper, &lower}) {
        // Pairs sort by their left edge first, so the row is walked from left to right whatever
        // order the pieces were dealt in.
        std::sort(row->begin(), row->end());
        double widths = 0;
        for (auto [_, i] : *row)
            widths += SceneProbe::dragItems(c)[std::size_t(i)]->width();
        // A row of n pieces has n + 1 gaps, counting both ends. On a stage 1024 wide, three pieces
        // that take up 424 leave 600, or 150 for each gap. An empty row gives the whole width and
        // passes.
        const double g = (W - widths) / double(row->size() + 1);
        EXPECT_GE(g, Cloze::POS_GAP * f() - 1e-9);
        double x = g;
        for (auto [left, i] : *row) {
            EXPECT_NEAR(left, x, 1e-6);
            x += SceneProbe::dragItems(c)[std::size_t(i)]->width() + g;
        }
    }
    EXPECT_EQ(int(upper.size()) + int(lower.size()), int(SceneProbe::dragItems(c).size()));
}

TEST(ClozeScatter, RowsFitBetweenTheBandsAndTheWordOnDesktopAndTallPhone) {
    for (auto args : {std::vector<std::string>{}, std::vector<std::string>{"--device", "phone"}}) {
        testsupport::CleanState::reset(); // a fresh app for each case
        ClozeRun run("z02", args);        // five letters
        SCOPED_TRACE(args.empty() ? "desktop" : "phone");
        // There is no wait for dragging here: the check needs the pieces at rest in the word, with
        // the scatter already planned.
        expectScatterWithinBands(*run.cloze);
    }
}

TEST(ClozeScatter, TheSentencePhaseScattersEveryWordAroundTheSentence) {
    ClozeRun run("z06", {"--device", "phone"}); // five words
    ASSERT_TRUE(run.untilDrag());
    run.fillAll();
    ASSERT_TRUE(run.app.runUntil([&] { return SceneProbe::dragPhase(*run.cloze) == 1; }, 15));
    // The items have been replaced by now: they are the five words of the sentence, not the
    // letters that were just put in place.
    ASSERT_EQ(run.count(), 5);
    EXPECT_EQ(SceneProbe::activeWordIndex(*run.cloze), 2);
    // Letterboxed below the letter animation's band, 20 art points above the stage bottom.
    const auto& box = SceneProbe::fullGuideRestingRect(*run.cloze);
    const auto& small = SceneProbe::scaledDownSentenceProps(*run.cloze);
    // The centre plus half the scaled height is the bottom edge of the sentence. The next two
    // checks bound its top edge and its width in the same way.
    EXPECT_NEAR(small.y + box.height * small.scale / 2, Scaler::stageH - 20 * f(), 1);
    EXPECT_GE(small.y - box.height * small.scale / 2, SceneKit::ANIM_BOUNDS_HEIGHT * f() - 1);
    EXPECT_LE(box.width * small.scale, Scaler::stageW - 60 * f() + 1e-6);
    // The rows are placed while the sentence stands whole at the centre.
    auto& c = *run.cloze;
    // A word whose first and last points had the same height would have stayed in the sentence's
    // own line instead of going to a row above or below it.
    for (int i = 0; i < run.count(); ++i)
        EXPECT_NE(SceneProbe::letterPos(c)[std::size_t(i)][0].y,
                  SceneProbe::letterPos(c)[std::size_t(i)][8].y)
            << i;
}

// ---------------------------------------------------------------------------------------------

TEST(ClozeWalk, NineHitsCarryThePiecesOutAndLaterHitsOnlyShake) {
    ClozeRun run("z10");
    auto& c = *run.cloze;
    ASSERT_TRUE(run.app.runUntil([&] { return SceneProbe::phanty(c) != nullptr; }, 20));
    // The whole word is still drawn by the guide at this point. The separate pieces and their
    // shadows show from the second hit on, when the guide goes back to its pale role in the guide
    // colour.
    EXPECT_FALSE(SceneProbe::dragItems(c)[0]->visible());
    ASSERT_TRUE(run.app.runUntil([&] { return SceneProbe::bounceCount(c) == 2; }, 2));
    EXPECT_TRUE(SceneProbe::dragItems(c)[0]->visible());
    EXPECT_TRUE(SceneProbe::dragItemShadows(c)[0]->visible());
    EXPECT_EQ(SceneProbe::guide(c)->color(),
              AppMan::ref().activityForKey("cloze")->cursiveGuideCol);
    ASSERT_TRUE(run.untilDrag());
    EXPECT_EQ(SceneProbe::bounceCount(c), 9);
    EXPECT_EQ(SceneProbe::phanty(c), nullptr);
    // The hits shake the whole canvas sideways, so it has to be back at zero before touches are
    // compared with positions on the stage.
    EXPECT_EQ(Navi::ref().rootCanvas()->x(), 0);
    // Item 0 takes its steps exactly; the others within half the random range.
    EXPECT_NEAR(run.centre(0).x, SceneProbe::letterPos(c)[0][0].x, 1e-6);
    EXPECT_NEAR(run.centre(0).y, SceneProbe::letterPos(c)[0][0].y, 1e-6);
    // The other pieces are let off their path at random by up to 12.5 points each way, so the
    // exact comparison made for item 0 would fail for them.
    for (int i = 1; i < run.count(); ++i) {
        EXPECT_LE(std::abs(run.centre(i).x - SceneProbe::letterPos(c)[std::size_t(i)][0].x),
                  12.5 + 1e-6);
        EXPECT_LE(std::abs(run.centre(i).y - SceneProbe::letterPos(c)[std::size_t(i)][0].y),
                  12.5 + 1e-6);
    }
}

TEST(ClozeWalk, ASkeletonWithFewerHitsLeavesThePiecesOnTheWay) {
    for (int hits : {1, 4}) {
        testsupport::CleanState::reset(); // a fresh app for each case
        ClozeRun run("z03");
        auto& c = *run.cloze;
        ASSERT_TRUE(run.app.runUntil([&] { return SceneProbe::phanty(c) != nullptr; }, 20));
        // With the rig's own events cut off, the hits made by hand below are the only ones
        // counted.
        SceneProbe::phanty(c)->state().clearListeners(); // the stand-in stomps no more
        for (int k = 0; k < hits; ++k)
            c.onPhantyHit();
        ASSERT_TRUE(run.untilDrag());
        SCOPED_TRACE(hits);
        EXPECT_EQ(SceneProbe::dragItems(c)[0]->visible(), hits >= 2);
        const Point at = run.centre(0);
        // Hit n brings the piece to path index 9 - n from the second hit on: four hits leave it at
        // index 5, and nine would bring it to 0. After a single hit it is still hidden in its slot
        // at index 8.
        const Point want = SceneProbe::letterPos(c)[0][std::size_t(hits >= 2 ? 9 - hits : 8)];
        EXPECT_NEAR(at.x, want.x, 1e-6);
        EXPECT_NEAR(at.y, want.y, 1e-6);
    }
}

// ---------------------------------------------------------------------------------------------

struct DropCase {
    const char* name;
    int item;
    int slot;                 // -1: a place of its own
    std::optional<Point> off; // offset from the slot, art points
    bool takeSlotFirst;
    bool right;
    const char* device = "desktop";
};

// The capture radius is in art points: on a phone, where one is not one stage point, it is
// 55 art points there too.
TEST(ClozeDrag, CaptureAndDropAtTheirRadii) {
    // टमाटर: pieces 0 and 3 are the same letter.
    const DropCase cases[] = {
        {"own slot at the capture radius", 1, 1, Point{54, 0}, false, true},
        {"own slot beyond it", 1, 1, Point{57, 0}, false, false},
        {"a look-alike's slot", 0, 3, Point{0, 30}, false, true},
        {"a taken look-alike slot", 0, 3, Point{0, 0}, true, false},
        {"a foreign slot", 1, 2, Point{0, 0}, false, false},
        {"phone: own slot at the capture radius", 1, 1, Point{0, 54}, false, true, "phone"},
        {"phone: own slot beyond it", 1, 1, Point{0, -57}, false, false, "phone"},
    };
    for (const auto& k : cases) {
        testsupport::CleanState::reset(); // a fresh app for each case
        SCOPED_TRACE(k.name);
        ClozeRun run("z05", {"--device", k.device});
        ASSERT_TRUE(run.untilDrag());
        auto& c = *run.cloze;
        // Fills slot 3 with its own piece first, so that piece 0, though identical, finds no free
        // slot where it is dropped.
        if (k.takeSlotFirst) run.drag(3, run.slot(3));
        const Point target{run.slot(k.slot).x + k.off->x * f(),
                           run.slot(k.slot).y + k.off->y * f()};
        run.drag(k.item, target);
        run.app.step(30);
        EXPECT_EQ(SceneProbe::dragItemsInPlace(c)[std::size_t(k.item)], k.right);
        if (k.right) {
            // A captured piece is drawn to the exact centre of the slot, even when it was let go
            // 54 art points away.
            EXPECT_NEAR(run.centre(k.item).x, run.slot(k.slot).x, 1e-6);
            EXPECT_NEAR(run.centre(k.item).y, run.slot(k.slot).y, 1e-6);
            // Looked up by slot, not by item: in the look-alike case item 0 is in place, but it is
            // slot 3 that has been filled.
            EXPECT_TRUE(SceneProbe::dragSlotIndexesInPlace(c)[std::size_t(k.slot)]);
        }
    }
}

// The snap radius is 15 stage points on every stage: within it the piece sits in its slot,
// beyond it, still within the capture radius, it stands upright under the finger.
TEST(ClozeDrag, WithinTheSnapRadiusThePieceSitsInItsSlotWhileDragged) {
    const struct {
        const char* device;
        double off; // stage points right of the slot
        bool sits;
    } cases[] = {{"desktop", 10, true}, {"phone", 14, true}, {"phone", 20, false}};
    for (const auto& k : cases) {
        testsupport::CleanState::reset(); // a fresh app for each case
        SCOPED_TRACE(std::string(k.device) + ", " + std::to_string(int(k.off)) + " points off");
        ClozeRun run("z03", {"--device", k.device});
        ASSERT_TRUE(run.untilDrag());
        // Makes sure that the case of 20 points really lies between the two radii. Beyond the
        // capture radius it would not test the upright piece near its slot.
        ASSERT_LT(k.off, Cloze::DRAG_CORRECT_THRESHOLD_DIST_1 * f()) << "within the capture radius";
        const Point from = run.centre(1), to{run.slot(1).x + k.off, run.slot(1).y};
        run.press(from);
        run.moveTo(from, to);
        // The piece was gripped at its exact centre, so when it does not snap, its centre is where
        // the finger is.
        EXPECT_DOUBLE_EQ(run.centre(1).x, k.sits ? run.slot(1).x : to.x);
        EXPECT_DOUBLE_EQ(run.centre(1).y, run.slot(1).y);
        EXPECT_EQ(SceneProbe::dragItems(*run.cloze)[1]->rotation(), 0);
        run.release(to);
    }
}

TEST(ClozeDrag, WrongDropsArePushedOutOfTheBandsAndTheWord) {
    ClozeRun run("z03");
    ASSERT_TRUE(run.untilDrag());
    auto& c = *run.cloze;
    const double band = Cloze::TOP_UI_SAFE_Y * u();
    const auto box = SceneProbe::guide(c)->bounds();
    // Upright sizes: the pushes do not follow the tilt.
    const double h =
        DispoHelper::textureInfo(SceneProbe::dragItems(c)[1]->textureName())->height * f();
    // Above the top band, over the word: down to the band, then above the word's box.
    const Point over{box.x + box.width / 2, band / 2 + 1};
    const Point from = run.centre(1);
    run.press(from);
    run.moveTo(from, over);
    run.release(over);
    run.app.step(30);
    const double wantY = std::max(band + h / 2, 0.0);
    const bool inBox = wantY >= box.y && wantY <= box.y + box.height;
    EXPECT_NEAR(run.centre(1).y, inBox ? box.y - h / 2 - 7.5 * f() : wantY, 2);
    // In the lower half of the word: pushed below it.
    const Point low{box.x + 10, box.y + box.height * 0.75};
    run.drag(1, low);
    run.app.step(30);
    EXPECT_FALSE(SceneProbe::dragItemsInPlace(c)[1]);
    EXPECT_NEAR(run.centre(1).y, box.y + box.height + h / 2 + 7.5 * f(), 2);
}

TEST(ClozeDrag, TouchesInTheBandsAndFarOffPickNothing) {
    ClozeRun run("z03");
    ASSERT_TRUE(run.untilDrag());
    auto& c = *run.cloze;
    // Halfway up the top band, which belongs to the corner buttons: a press there must not even
    // begin a drag.
    run.press({Scaler::stageW / 2, Cloze::TOP_UI_SAFE_Y * u() / 2});
    EXPECT_FALSE(SceneProbe::inDrag(c));
    run.release({Scaler::stageW / 2, 10});
    // Far from every piece: the nearest sounds but nothing is picked.
    run.press({1, Scaler::stageH / 2});
    EXPECT_EQ(SceneProbe::dragIndex(c), -1);
    run.release({1, Scaler::stageH / 2});
}

TEST(ClozeDrag, DropsPastTheBottomBandAndTheLeftEdgeComeBackOnStage) {
    ClozeRun run("z03");
    ASSERT_TRUE(run.untilDrag());
    auto& c = *run.cloze;
    const double band = Cloze::TOP_UI_SAFE_Y * u();
    const double w =
        DispoHelper::textureInfo(SceneProbe::dragItems(c)[0]->textureName())->width * f();
    const double h =
        DispoHelper::textureInfo(SceneProbe::dragItems(c)[0]->textureName())->height * f();
    // Held by its centre and let go below the bottom band, past the left edge: the touch
    // itself may not leave the stage, so the piece is held off its centre.
    const Point from = run.centre(0);
    // Gripped 30 points right of its centre, the piece hangs left of the finger: with the finger
    // at x 20 its centre would be at -10, partly off the stage.
    const Point grip{from.x + 30, from.y};
    run.press(grip);
    const Point to{20, Scaler::stageH - 2};
    run.moveTo(grip, to);
    run.release(to);
    run.app.step(30);
    EXPECT_FALSE(SceneProbe::dragItemsInPlace(c)[0]);
    // Pushed back just far enough: the left edge touches the stage's edge, and the bottom edge
    // rests on the bottom band.
    EXPECT_NEAR(run.centre(0).x, w / 2, 2);
    EXPECT_NEAR(run.centre(0).y, Scaler::stageH - band - h / 2, 2);
}

TEST(ClozeSounds, APickCancelsTheQueuedPromptAndAComboLetterSpeaksItsSign) {
    ClozeRun run("z11"); // व ि म ा न: the second letter is the sign of c02
    ASSERT_TRUE(run.untilDrag());
    auto& audio = AudioMan::ref();
    // The spoken prompt is still waiting when dragging opens. The press below has to remove it
    // from the queue, or it would talk over the letter.
    EXPECT_TRUE(audio.isSoundQueued("cloze-drag-prompt-letters"));
    const Point at = run.centre(1);
    run.press(at);
    EXPECT_FALSE(audio.isSoundQueuedOrPlaying("cloze-drag-prompt-letters"));
    EXPECT_TRUE(audio.isSoundPlaying("c02-is-combo"));
    run.release(at);
    // Leaves time after the first pick, so that the second press is judged by its own sound. That
    // piece is an ordinary letter and speaks under its plain key.
    run.app.step(120);
    const Point m = run.centre(2);
    run.press(m);
    EXPECT_TRUE(audio.isSoundPlaying("c34"));
    run.release(m);
}

// ---------------------------------------------------------------------------------------------

// Items that show one picture, as the pack records them: the first image and clones of it.
std::vector<std::shared_ptr<Img>> pieces(const std::vector<std::string>& names) {
    std::vector<std::shared_ptr<Img>> out;
    for (const auto& n : names)
        out.push_back(std::make_shared<Img>(n));
    return out;
}

TEST(ClozeLookAlikes, IdenticalPiecesMayFillEachOthersSlotsInAnyOrder) {
    ClozeRun run("z05");
    auto& c = *run.cloze;
    // z05: letters 0 and 3 are alike; the other three are not.
    EXPECT_EQ(SceneProbe::dragItemClones(c)[0], std::vector<int>{3});
    EXPECT_EQ(SceneProbe::dragItemClones(c)[3], std::vector<int>{0});
    EXPECT_TRUE(SceneProbe::dragItemClones(c)[1].empty());
    // Three alike: the source first, last or in the middle.
    const std::string src = "cz-char-z05-0", a = "cz-char-z05-3";
    for (const auto& names : {std::vector<std::string>{src, a, a}, {a, src, a}, {a, a, src}}) {
        SceneProbe::setDragItems(c, pieces(names));
        // Works out the lists anew for the pieces just put in, which the expected lists then name
        // in rising order.
        c.registerClonedDragItems();
        for (int i = 0; i < 3; ++i) {
            std::vector<int> others;
            for (int j = 0; j < 3; ++j)
                if (j != i) others.push_back(j);
            EXPECT_EQ(SceneProbe::dragItemClones(c)[std::size_t(i)], others);
        }
        // Every order of drops finds a free slot for each piece.
        SceneProbe::setDragProps(c, {std::make_shared<Cloze::DragProps>(),
                                     std::make_shared<Cloze::DragProps>(),
                                     std::make_shared<Cloze::DragProps>()});
        std::vector<std::array<Point, Cloze::LETTER_BOUNCE_COUNT>> slots(3);
        // The slots stand at x 100, 400 and 700, far more than a capture radius apart, so a drop
        // onto one of them cannot be taken for another.
        for (int i = 0; i < 3; ++i)
            slots[std::size_t(i)][8] = {100.0 + 300 * i, 300};
        SceneProbe::setLetterPos(c, slots);
        // Sorted at the start, because next_permutation ends at the last ordering: from 0, 1, 2 it
        // goes through all six.
        std::vector<int> order = {0, 1, 2};
        do {
            SceneProbe::setSlotsInPlace(c, std::vector<bool>(3, false));
            for (int i : order) {
                // Dropped onto the slot of the first piece in the order that is still free.
                int target = -1;
                for (int s : order)
                    if (!SceneProbe::dragSlotIndexesInPlace(c)[std::size_t(s)])
                        target = target < 0 ? s : target;
                SceneProbe::dragProps(c)[std::size_t(i)]->pos =
                    SceneProbe::letterPos(c)[std::size_t(target)][8];
                const int slot = c.captureSlot(i);
                ASSERT_EQ(slot, target);
                // The slot is marked as filled here, so the next piece in the order has to look
                // among the ones that remain.
                SceneProbe::markSlotInPlace(c, slot);
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
    // Takes the made-up pieces out of the scene again before the run ends and the scene is torn
    // down.
    SceneProbe::setDragItems(c, {}), SceneProbe::setDragProps(c, {});
}

TEST(ClozeLookAlikes, TwoIdenticalLettersFillEitherSlotInEitherOrder) {
    for (bool firstIntoSecond : {true, false}) {
        testsupport::CleanState::reset(); // a fresh app for each case
        ClozeRun run("z05");
        ASSERT_TRUE(run.untilDrag());
        auto& c = *run.cloze;
        // The two identical letters are items 0 and 3, so 3 - a is always the other one. Each is
        // dropped on the other's slot, starting with either.
        const int a = firstIntoSecond ? 0 : 3, b = 3 - a;
        run.drag(a, run.slot(b));
        run.drag(b, run.slot(a));
        EXPECT_TRUE(SceneProbe::dragItemsInPlace(c)[std::size_t(a)] &&
                    SceneProbe::dragItemsInPlace(c)[std::size_t(b)]);
        EXPECT_TRUE(SceneProbe::dragSlotIndexesInPlace(c)[0] &&
                    SceneProbe::dragSlotIndexesInPlace(c)[3]);
    }
}

// ---------------------------------------------------------------------------------------------

// The menu learns which module was finished and whether for the first time: the word badges
// are awarded by it.
TEST(ClozeCompletion, TheWholeModuleIsStoredAndTheMenuOpensOnItsPage) {
    for (bool doneBefore : {false, true}) {
        testsupport::CleanState::reset(); // a fresh app for each case
        SCOPED_TRACE(doneBefore ? "finished before" : "first time");
        const auto dir = testsupport::freshTempDir("cloze-complete");
        // Written before the app starts on this folder, so the module is already complete when the
        // app first reads it. The temporary store object is gone by the end of the statement.
        if (doneBefore)
            runtime::KeyValueStore(dir + "/store.db").set("mod-22-z03", "complete", true);
        {
            // The run ends with this block, so the store opened below shows what remains on disk
            // after the app has closed.
            ClozeRun run("z03", {}, dir);
            ASSERT_TRUE(run.untilDrag());
            run.fillAll();
            ASSERT_TRUE(
                run.app.runUntil([&] { return SceneProbe::dragPhase(*run.cloze) == 1; }, 15));
            // The word alone does not finish the module: the sentence has its own walk and its own
            // drags, and the menu opens only after both.
            ASSERT_TRUE(run.untilDrag());
            run.fillAll();
            ASSERT_TRUE(run.app.runUntilArrived("CursiveMenu", 20));
            const auto act = AppMan::ref().activityForKey("cloze");
            const auto& cfg = Navi::ref().current()->configData;
            EXPECT_EQ(cfg["completedModuleKey"], "z03");
            // Tells a first completion from a repeat, which the stored flag cannot do afterwards,
            // since it is true in both cases.
            EXPECT_EQ(cfg["moduleCompletedForFirstTime"], !doneBefore);
            EXPECT_EQ(cfg["actKey"], act->key);
            EXPECT_EQ(cfg["pageIndex"],
                      act->menuPageIndexForModule(*AppMan::ref().moduleForKey("z03")));
        }
        runtime::KeyValueStore db(dir + "/store.db");
        EXPECT_EQ(db.get("mod-22-z03", "complete"), runtime::StoreValue(true));
    }
}

// A state to leave from, told by a condition on the scene, and the way out: the back key, or a tap
// on the button in the corner.
struct ExitCase {
    const char* name;
    std::function<bool(Cloze&)> when;
    bool byKey;
};

TEST(ClozeExits, BackAndTheBackKeyLeaveFromEveryStateWithoutStoringAnything) {
    const ExitCase cases[] = {
        {"intro", [](Cloze& c) { return SceneProbe::guide(c) && SceneProbe::guide(c)->visible(); },
         false},
        {"letter animation",
         [](Cloze& c) {
             return SceneProbe::sprite(c) != nullptr || SceneProbe::wordBtmPosY(c) > 0;
         },
         true},
        {"walk", [](Cloze& c) { return SceneProbe::bounceCount(c) >= 3; }, false},
        {"drag", [](Cloze& c) { return c.dragOpen(); }, true},
    };
    for (const auto& k : cases) {
        testsupport::CleanState::reset(); // a fresh app for each case
        SCOPED_TRACE(k.name);
        const auto dir = testsupport::freshTempDir("cloze-exit");
        {
            ClozeRun run("z00", {}, dir);
            ASSERT_TRUE(run.app.runUntil([&] { return k.when(*run.cloze); }, 30));
            if (k.byKey)
                runtime::Runtime::ref().backKey();
            else {
                // The same distance from the left and the top edge, built from both factors
                // because the button scales with one and its margin with the other. With both at 1
                // it is 32.5, rounded to 33.
                const double at = std::round(22.5 * u() + 10 * f());
                run.app.tap(at, at);
            }
            ASSERT_TRUE(run.app.runUntilArrived("CursiveMenu", 5));
            run.app.step(30);
            // Leaving during the walk may cut a shake short. After the extra frames the canvas
            // must stand at zero, or the menu would be shown off its place.
            EXPECT_EQ(Navi::ref().rootCanvas()->x(), 0);
        }
        runtime::KeyValueStore db(dir + "/store.db");
        // Compared with true instead of with an empty value, so either no entry or a stored false
        // passes.
        EXPECT_FALSE(db.get("mod-22-z00", "complete") == runtime::StoreValue(true));
    }
}

TEST(ClozeExits, LeavingDuringTheSentencePhaseReleasesEverything) {
    ClozeRun run("z11");
    ASSERT_TRUE(run.untilDrag());
    run.fillAll();
    ASSERT_TRUE(run.app.runUntil([&] { return SceneProbe::guideOther(*run.cloze) != nullptr; }, 5));
    // Goes some way into the sentence's entrance, so that the scene is left with animations still
    // running.
    run.app.step(40);
    // Set up while the scene is alive, because run.cloze may no longer be followed once the menu
    // has arrived; the check answers for the scene from then on.
    testsupport::LeaveCheck check(*run.cloze);
    runtime::Runtime::ref().backKey();
    ASSERT_TRUE(run.app.runUntilArrived("CursiveMenu", 5));
    run.app.step(120);
    EXPECT_TRUE(check.sceneGone());
    EXPECT_EQ(check.tweensLeft(), 0u);
}

} // namespace

namespace {

// The screens of a module on a device: the walk mid-way, the scatter, a drag, the sentence.
TEST(ClozeScreens, APickedPieceRidesAboveEverythingButTheCornerButtons) {
    for (auto device : {"desktop", "phone"}) {
        testsupport::CleanState::reset(); // a fresh app for each case
        SCOPED_TRACE(device);
        ClozeRun run("z02", {"--device", device});
        auto& c = *run.cloze;
        const std::string tag = std::string("cloze-") + device + "-";
        run.app.step(25);
        run.app.shot(tag + "intro-grows");
        ASSERT_TRUE(run.app.runUntil([&] { return SceneProbe::sprite(c) != nullptr; }, 5));
        run.app.step(90);
        run.app.shot(tag + "intro-letter");
        ASSERT_TRUE(run.app.runUntil([&] { return SceneProbe::bounceCount(c) >= 5; }, 20));
        run.app.shot(tag + "walk");
        ASSERT_TRUE(run.untilDrag());
        run.app.shot(tag + "scattered");
        const Point from = run.centre(2), to{Scaler::stageW * 0.3, Scaler::stageH * 0.5};
        run.press(from);
        run.moveTo(from, to);
        run.app.shot(tag + "drag");
        // Counted from the top of the child list: two children stay above the picked piece, and
        // its shadow lies directly beneath it.
        const int top = c.numChildren() - 1;
        EXPECT_EQ(c.getChildIndex(SceneProbe::dragItems(c)[2].get()), top - 2);
        EXPECT_EQ(c.getChildIndex(SceneProbe::dragItemShadows(c)[2].get()), top - 3);
        run.release(to);
        run.app.step(30);
        run.fillAll();
        ASSERT_TRUE(run.app.runUntil([&] { return SceneProbe::guideOther(c) != nullptr; }, 5));
        // Eighteen frames in, the sentence is caught on its way up; the 72 that follow make 90 in
        // all before the picture of it at rest.
        run.app.step(18);
        run.app.shot(tag + "sentence-rises");
        run.app.step(72);
        run.app.shot(tag + "sentence");
        ASSERT_TRUE(run.untilDrag());
        run.app.shot(tag + "sentence-scattered");
    }
}

} // namespace

namespace {

TEST(ClozeIntro, ACompleteModuleShowsItsWordInTheBrushColourThroughout) {
    const auto dir = testsupport::freshTempDir("cloze-done");
    {
        runtime::KeyValueStore db(dir + "/store.db");
        db.set("mod-22-z07", "complete", true);
    }
    ClozeRun run("z07", {}, dir);
    auto& c = *run.cloze;
    const auto brush = AppMan::ref().activityForKey("cloze")->cursiveBrushCol;
    EXPECT_EQ(SceneProbe::guide(c)->color(), brush);
    // Samples the colour every ten frames until the walking figure appears, at most 400 frames in
    // all, so a short flash of the guide colour between two samples would go unseen.
    for (int k = 0; k < 40 && !SceneProbe::phanty(c); ++k) {
        run.app.step(10);
        ASSERT_EQ(SceneProbe::guide(c)->color(), brush) << k;
    }
}

TEST(ClozeIntro, AnIncompleteWordTurnsFromTheGuideToTheBrushColourAsItSettles) {
    ClozeRun run("z07");
    auto& c = *run.cloze;
    const auto act = AppMan::ref().activityForKey("cloze");
    EXPECT_EQ(SceneProbe::guide(c)->color(), act->cursiveGuideCol);
    ASSERT_TRUE(run.app.runUntil([&] { return SceneProbe::phanty(c) != nullptr; }, 20));
    // The brush colour lasts from here until the second hit of the walk, when the guide colour
    // returns and the pieces take over.
    EXPECT_EQ(SceneProbe::guide(c)->color(), act->cursiveBrushCol);
    EXPECT_DOUBLE_EQ(SceneProbe::guide(c)->scaleX(), 1);
    // The resting height is rounded to a whole point, so a stage of odd height would put the word
    // half a point off the true middle.
    EXPECT_DOUBLE_EQ(SceneProbe::guide(c)->y(), std::round(Scaler::stageH / 2));
}

} // namespace

namespace {

TEST(ClozeConfig, AModuleKeyThatNamesNoWordRaisesItsError) {
    // The scenes below are built directly, without navigation, but the app has to be running
    // because the module is looked up by its key.
    AppRun app("", withMenu({}));
    app.standIn(Scenes::SCENE_CURSIVE_MENU);
    ASSERT_TRUE(app.runUntilArrived("CursiveMenu", 20));
    // An absent key is reported as "(null)". The key "c05" does exist, but as a tracing letter,
    // and gets the same error as "z99".
    const std::pair<ConfigData, std::string> cases[] = {
        {ConfigData{}, "(null)"},
        {ConfigData{{"modKey", "c05"}}, "c05"}, // a letter, not a word
        {ConfigData{{"modKey", "z99"}}, "z99"},
    };
    for (const auto& [config, key] : cases) {
        try {
            Cloze scene(config);
            ADD_FAILURE() << "no error for " << key;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Module `" + key + "` not found in `configData`");
        }
    }
}

} // namespace
