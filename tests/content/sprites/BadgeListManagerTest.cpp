/*
 * Tests the badge row that spills out of the treasure chest, can be dragged sideways and is pulled
 * back in. The fixture wires chest and strip through callbacks as home does: the strip reports its
 * movement, the chest follows, and the times of both endings are noted. Each run starts with
 * goSpewTreasure, and the row can be dragged only after the spill has settled. Positions are
 * counted in slots, so on the 1024 stage with its seven slots the last full page lies at -16
 * slots.
 */
#include "content/sprites/BadgeListManager.hpp"

#include "app/display/Img.hpp"
#include "content/managers/AppMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/Module.hpp"
#include "content/sprites/PageScroll.hpp"
#include "content/sprites/Treasure.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Sprite.hpp"
#include "tests/support/ChestHost.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using runtime::TouchPhase;
constexpr double FRAME = 1.0 / 60;
constexpr double CARD_Y = 354; // the home screen's card centre line on a 1024 x 768 stage

TEST(BadgeStrip, SlotsFillTheStageAndTheLastPageShowsTheLastBadges) {
    struct Case {
        double w, f;
        int slots, pages;
    };
    for (auto c :
         {Case{1024, 1, 7, 17}, Case{1280, 800.0 / 768, 9, 15}, Case{1920, 1080.0 / 768, 10, 14},
          Case{135 * 23, 1, 23, 1}, Case{4000, 1, 29, 1}, Case{100, 1, 1, 23}}) {
        EXPECT_EQ(BadgeListManager::slotCount(c.w, c.f), c.slots) << c.w;
        EXPECT_EQ(BadgeListManager::pageCount(23, BadgeListManager::slotCount(c.w, c.f)), c.pages)
            << c.w;
    }
}

// The chest and the strip on one host, as the home screen wires them.
struct Strip : ::testing::Test {
    // Declared first and so destroyed last, because the chest and the strip both work on its host.
    testsupport::ChestHost h;
    std::unique_ptr<Treasure> chest;
    std::unique_ptr<BadgeListManager> strip;
    std::optional<double> relockedAt, spewedAt;

    double now() const { return display::Juggler::main().elapsedTime(); }
    // The callbacks reach the chest through the fixture, so after a second call they use the new
    // one. An award key puts both objects in award mode.
    void make(bool interactive = true, std::optional<std::string> awardKey = std::nullopt) {
        chest = std::make_unique<Treasure>(
            *h.host, [] {}, interactive, nullptr, bool(awardKey));
        strip = std::make_unique<BadgeListManager>(
            *h.host, h.assets.get(), [this] { chest->updateUnlockedChestOnChestUpperMoved(); },
            [this] { relockedAt = now(); }, CARD_Y, interactive, [this] { spewedAt = now(); },
            awardKey);
    }
    void SetUp() override { make(); }
    Img& badge(int j) { return *strip->badges.at(size_t(j)); }
    PageScroll& row() { return *strip->pageScroll; }
    // The width of one slot, 1024 / 7 or about 146.3 here, read from the strip after the spill has
    // begun.
    double p() const { return strip->badgePageWidth; }
    // The row's centre line, halfway down the band from 637 to 768: 65.5 rounds to 66, which gives
    // 703.
    double L() const { return 637 + std::round((768 - 637) / 2.0); }
    void spewAndSettle() {
        strip->goSpewTreasure();
        // The spill lasts 3.45 s; the extra frame makes sure that its end has been handled.
        h.seconds(3.45 + FRAME);
    }
    // Pulls the row from its rest at 0 to x in one move and lets go.
    void pullTo(double x) {
        h.touch(int(TouchPhase::Began), 1000, L());
        h.touch(int(TouchPhase::Moved), 1000 + x, L());
        h.touch(int(TouchPhase::Ended), 1000 + x, L());
    }
    // Completes the first n modules in order; n must not be larger than the activity's module
    // count.
    static void complete(const std::string& actKey, size_t n) {
        auto act = AppMan::ref().activityForKey(actKey);
        for (size_t i = 0; i < n; ++i)
            act->modules[i]->setComplete(true);
    }
};

TEST_F(Strip, SpillsFromTheLastBadgeToTheFirstAndTheChestLeavesInTheLastFifth) {
    const double chestX = chest->chestUpper->x();
    strip->goSpewTreasure();
    EXPECT_EQ(strip->pageScrollBounds.y, 637);
    EXPECT_DOUBLE_EQ(p(), 1024.0 / 7);
    // Badge 22 has its centre at 22.5 slots within the row, so this start puts it exactly over the
    // chest.
    EXPECT_DOUBLE_EQ(row().x(), chestX - 22.5 * p());
    h.seconds(0.1);
    EXPECT_TRUE(badge(22).visible());
    EXPECT_FALSE(badge(0).visible());
    h.seconds(1.40 - 0.1);
    // The movement is fast at first: 80 % of the way takes only 1.43 of the 3.45 s, and until then
    // the chest must not move.
    EXPECT_EQ(chest->chestUpper->x(), chestX) << "80 % of the travel is done at 1.43 s";
    h.seconds(0.07);
    EXPECT_LT(chest->chestUpper->x(), chestX);
    EXPECT_LT(chest->key->x(), chest->keyChestTargetX) << "the key leaves in its lock";
    // The steps so far add up to 1.47 s, so this stops two frames before the end and the next step
    // goes one frame past it.
    h.seconds(3.45 - 1.47 - 2 * FRAME);
    EXPECT_FALSE(spewedAt);
    h.seconds(3 * FRAME);
    ASSERT_TRUE(spewedAt);
    EXPECT_EQ(row().x(), 0);
    for (int j = 0; j < 23; ++j) {
        EXPECT_TRUE(badge(j).visible());
        EXPECT_EQ(badge(j).y(), L());
        EXPECT_DOUBLE_EQ(badge(j).x(), p() / 2 + j * p());
    }
    // Half the stage plus one slot, 512 + 146.3, is how far the chest has been pushed to the left.
    EXPECT_DOUBLE_EQ(chest->chestUpper->x(), chestX - (512 + p()));
}

TEST_F(Strip, PicturesShowEarnedAndNotEarnedAndRefreshAfterAReset) {
    complete(AppMan::ACT_KEY_ALPHABET_TRACE_VOWELS, 3); // badges 0 and 1
    spewAndSettle();
    auto shows = [&](int j) { return badge(j).textureName(); };
    // The last part of the picture name is 1 for earned and 0 for not earned. The middle number is
    // not the badge's place in the row: badge 1 shows picture 3.
    EXPECT_EQ(shows(0), "badge-13-1");
    EXPECT_EQ(shows(1), "badge-3-1");
    EXPECT_EQ(shows(2), "badge-9-0");
    EXPECT_EQ(badge(1).name(), "badge-1");
    AppMan::ref().clearPersistantData();
    strip->refreshProgress();
    EXPECT_EQ(shows(0), "badge-13-0");
    EXPECT_EQ(row().numChildren(), 24) << "23 badges and the close image, none twice";
}

TEST_F(Strip, TheCloseImageGrowsOverOneSlotPastTheLastPage) {
    spewAndSettle();
    ASSERT_TRUE(strip->killBadgesBtn);
    EXPECT_EQ(strip->killBadgesBtn->scaleX(), 0);
    // The centre of a 24th slot, just after the last badge.
    EXPECT_EQ(strip->killBadgesBtn->x(), std::round(23.5 * p()));
    pullTo(-16.5 * p());
    // The last page is at -16 slots, so -16.5 is half a slot too far and the scale is 0.5.
    EXPECT_NEAR(strip->killBadgesBtn->scaleX(), 0.5, 1e-9);
    h.seconds(0.5);
    EXPECT_TRUE(strip->pageScroll) << "half a slot past the end: no return";
    h.touch(int(TouchPhase::Began), 1000, L());
    h.touch(int(TouchPhase::Moved), 1000 - p(), L());
    EXPECT_NEAR(strip->killBadgesBtn->scaleX(), 1, 1e-9);
}

TEST_F(Strip, OnlyMoreThanOneEmptySlotClosesTheRow) {
    // Counted before the spill, to show at the end that the return leaves nothing behind on the
    // host.
    const int children = h.host->numChildren();
    spewAndSettle();
    // 1024 is 7 slots, so this is -17 slots: one slot past the last page. The added 0.01 keeps the
    // row just on the near side of the limit.
    pullTo(1024 - 24 * p() + 0.01);
    h.seconds(0.5);
    EXPECT_TRUE(strip->pageScroll) << "exactly one empty slot: the row settles";
    EXPECT_NEAR(row().x(), -16 * p(), 1e-6);
    EXPECT_TRUE(strip->listening());
    // Past one slot the return starts; it lasts 3.45 s times the distance over the row.
    h.touch(int(TouchPhase::Began), 1000, L());
    h.touch(int(TouchPhase::Moved), 1000 - 2 * p(), L());
    const double x = row().x(), t0 = now();
    ASSERT_LT(x + 23 * p(), 1024 - p());
    h.touch(int(TouchPhase::Ended), 1000 - 2 * p(), L());
    EXPECT_FALSE(strip->listening());
    // The return ends where the spill began, with the last badge over the chest. At 3.45 s for 23
    // slots each slot takes 0.15 s, so a return of two slots would last 0.3 s.
    const double target = strip->badgeAnimNaturalX - 22.5 * p();
    const double dur = 3.45 * std::abs(x - target) / (23 * p());
    h.seconds(dur - 2 * FRAME);
    EXPECT_FALSE(relockedAt);
    EXPECT_EQ(strip->killBadgesBtn->scaleX(), 0) << "gone after half the distance";
    h.seconds(3 * FRAME);
    ASSERT_TRUE(relockedAt);
    EXPECT_NEAR(*relockedAt - t0, dur, 2 * FRAME);
    EXPECT_FALSE(strip->pageScroll);
    EXPECT_EQ(chest->chestUpper->x(), chest->chestUpperNaturalX);
    EXPECT_EQ(h.host->numChildren(), children);
}

TEST_F(Strip, APressAboveTheBandIsNotTaken) {
    spewAndSettle();
    h.touch(int(TouchPhase::Began), 1000, 630);
    h.touch(int(TouchPhase::Moved), 500, 630);
    // The band starts at y = 637, so a press at 630 misses it and even a drag of 500 leaves the
    // row at rest.
    EXPECT_EQ(row().x(), 0);
}

TEST_F(Strip, LeavingStopsTheRowListeningAndComingBackResumes) {
    // Called before the spill: the row still comes out and settles, but does not start listening
    // until the actions are resumed.
    strip->cancelActions();
    spewAndSettle();
    EXPECT_FALSE(strip->listening());
    strip->resumeActions();
    EXPECT_TRUE(strip->listening());
}

TEST_F(Strip, AwardModeStopsWithTheAwardedSlotOnTheStageAndShowsItNotEarnedUntilLanded) {
    struct Case {
        std::string act;
        size_t done;
        int index;
    };
    for (const Case& c : {Case{AppMan::ACT_KEY_ALPHABET_TRACE_VOWELS, 3, 1},
                          Case{AppMan::ACT_KEY_ALPHABET_TRACE_CONSONANTS, 12, 7}}) {
        AppMan::ref().clearPersistantData();
        complete(c.act, c.done);
        const auto key = AppMan::ref().activityForKey(c.act)->modules[0]->key;
        // SetUp has already made an interactive pair, and the second case finds the pair of the
        // first; both objects are disposed before make() replaces them.
        strip->dispose();
        chest->dispose();
        make(false, key);
        spewAndSettle();
        EXPECT_FALSE(strip->killBadgesBtn);
        EXPECT_EQ(strip->attainBadgeIndex, c.index);
        const double maxX = (c.index + 1) * p();
        // Badge 1 ends at 2 slots and fits, so the row rests at 0. Badge 7 ends at 8 slots, about
        // 1170.3, so the row stops at -146.3 with that badge in the last slot.
        EXPECT_DOUBLE_EQ(row().x(), maxX > 1024 ? 1024 - maxX : 0) << c.act;
        // The progress is already stored as complete, yet the picture stays at not earned until
        // showAttainState() is called.
        EXPECT_TRUE(badge(c.index).textureName().ends_with("-0"));
        auto pos = strip->getAttainBadgePos();
        ASSERT_TRUE(pos);
        EXPECT_DOUBLE_EQ(pos->x, row().x() + badge(c.index).x());
        EXPECT_EQ(pos->y, L());
        strip->showAttainState();
        EXPECT_TRUE(badge(c.index).textureName().ends_with("-1"));
        // A position is given only while the badge is still to land; afterwards there is none.
        EXPECT_FALSE(strip->getAttainBadgePos());
    }
}

TEST_F(Strip, DisposeMidSpillDropsTheRow) {
    strip->goSpewTreasure();
    h.seconds(1);
    strip->dispose();
    // One second has passed and three more follow, beyond the 3.45 s of a full spill, so a
    // callback that was still pending would have fired.
    h.seconds(3);
    EXPECT_FALSE(spewedAt);
    EXPECT_FALSE(strip->pageScroll);
}

} // namespace
