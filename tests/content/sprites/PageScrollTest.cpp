/*
 * Made-up touches and a hand-driven juggler move a strip of pages, to check dragging, settling,
 * culling and disposal. The fixture's setup hands the strip callbacks that log settled pages,
 * floating positions, presses and drag starts, and the tests compare those logs with the strip's
 * x. A release or a selection only starts a 0.4 second settle, so nothing moves further until
 * advance is called. The strip rests at its zero minus page times 500, so higher pages lie at
 * lower x and a finger moving left leads to them.
 */
#include "content/sprites/PageScroll.hpp"

#include "app/core/Scaler.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/display/Transitions.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

using display::TouchPhase;

namespace {

constexpr double W = 1000;
constexpr double P = 500; // page width
constexpr int PAGES = 4;
constexpr double FRAME = 1.0 / 60;

struct Press {
    int page;
    TouchPhase phase;
    bool dragDetected;
    bool operator==(const Press&) const = default;
};

// A strip of four 500-point pages on a 1000-point stage, art factor 2 (drag threshold 20),
// inside a parent that is offset on the stage so that parent and stage coordinates differ.
struct PageScrollTest : ::testing::Test {
    std::shared_ptr<display::Sprite> parent = std::make_shared<display::Sprite>();
    std::shared_ptr<PageScroll> strip = std::make_shared<PageScroll>();
    // Filled by the callbacks and never emptied by setup, so a test that looks at one phase clears
    // the log first.
    std::vector<int> settled;
    std::vector<double> floating;
    std::vector<Press> presses;
    int dragBegins = 0;

    // The scale and stage width are static and outlive a test, so they are set again for each one,
    // before setup is called.
    PageScrollTest() {
        Scaler::stageW = W;
        Scaler::defaultCoordSpaceFactor = 2;
        parent->setPosition(70, 30);
        parent->addChild(strip);
    }
    void setup(int start = 0, bool cull = false, std::optional<double> minX = std::nullopt,
               std::optional<double> maxX = std::nullopt) {
        strip->setup(
            P, PAGES, start, 0, 600, [this](int i) { settled.push_back(i); }, cull, minX, maxX,
            [this](double f) { floating.push_back(f); },
            [this](int page, TouchPhase phase, bool drag) {
                presses.push_back({page, phase, drag});
            },
            [this] { ++dragBegins; });
    }
    // Positions in the parent's coordinates.
    void touch(TouchPhase phase, double x, double y = 300) {
        // The strip expects stage coordinates, so the parent's offset of (70, 30) is added. A
        // strip that skipped the conversion back would miss the edges tested to the point below.
        display::Touch t;
        t.phase = phase;
        t.globalX = x + parent->x();
        t.globalY = y + parent->y();
        strip->onTouch(display::TouchEvent({t}));
    }
    // One single move, which the strip follows fully even past an end, so the distance asked for
    // is the distance travelled.
    void drag(double fromX, double dx) {
        touch(TouchPhase::Began, fromX);
        touch(TouchPhase::Moved, fromX + dx);
        touch(TouchPhase::Ended, fromX + dx);
    }
    static void advance(double seconds) { display::Juggler::main().advanceTime(seconds); }
};

} // namespace

// The x the strip has when setup is called becomes its zero: from 40, page 2 rests at 40 - 1000 =
// -960. The floating position is reported at once, but no settle is, as nothing was animated.
TEST_F(PageScrollTest, SetupRestsOnTheStartingPageFromTheStripsOwnZero) {
    strip->setX(40);
    setup(2);
    EXPECT_EQ(strip->zeroX(), 40);
    EXPECT_EQ(strip->x(), 40 - 2 * P);
    EXPECT_EQ(strip->selectedIndex(), 2);
    EXPECT_EQ(floating, std::vector<double>{2});
    EXPECT_TRUE(settled.empty());

    // The starting page is not clamped; selecting is.
    auto other = parent->addChild(std::make_shared<PageScroll>());
    other->setup(P, PAGES, 7, 0, 600);
    EXPECT_EQ(other->selectedIndex(), 7);
    // The index changes at once and is held to 0 to 3, so no time needs to pass before it is read.
    other->setSelectedIndex(7);
    EXPECT_EQ(other->selectedIndex(), 3);
    other->setSelectedIndex(-2);
    EXPECT_EQ(other->selectedIndex(), 0);
}

TEST_F(PageScrollTest, SettlesInFourTenthsOfASecondWithEaseInOut) {
    setup(0);
    strip->setSelectedIndex(2);
    advance(0.1);
    // 0.1 of 0.4 seconds is a quarter of the way in time, and the easing turns that into the share
    // of the 1000 points covered.
    EXPECT_NEAR(strip->x(), -2 * P * display::Transitions::easeInOut(0.25), 1e-9);
    EXPECT_NEAR(floating.back(), strip->floatingIndex(), 1e-12) << "reported on every step";
    advance(0.29);
    EXPECT_TRUE(settled.empty());
    advance(0.01);
    EXPECT_EQ(strip->x(), -2 * P);
    EXPECT_EQ(settled, std::vector<int>{2});
}

TEST_F(PageScrollTest, SelectingThePageItRestsOnStillAnimatesAndCallsBack) {
    setup(1);
    floating.clear();
    strip->setSelectedIndex(1);
    advance(0.2);
    EXPECT_TRUE(settled.empty());
    EXPECT_FALSE(floating.empty());
    advance(0.2);
    EXPECT_EQ(strip->x(), -P);
    EXPECT_EQ(settled, std::vector<int>{1});
}

TEST_F(PageScrollTest, ANewSelectionReplacesTheRunningSettle) {
    setup(0);
    strip->setSelectedIndex(3);
    advance(0.2);
    // The second settle gets its own full 0.4 seconds from wherever the strip is. The first must
    // be dropped without calling back, or page 3 would be logged as well.
    strip->setSelectedIndex(1);
    advance(0.4);
    EXPECT_EQ(strip->x(), -P);
    EXPECT_EQ(settled, std::vector<int>{1});
}

TEST_F(PageScrollTest, PulledPastEitherEndItFollowsAThirdOfTheFingerAfterTheFirstStep) {
    struct Case {
        int page;
        double step;
        double rest;
    };
    for (Case c : {Case{0, 10, 0}, Case{3, -10, -3 * P}}) {
        SCOPED_TRACE(c.page);
        settled.clear();
        // The first case ends with the strip back at 0, so calling setup again on the same strip
        // takes the same zero, and page 3 rests at -1500.
        setup(c.page);
        touch(TouchPhase::Began, 500);
        touch(TouchPhase::Moved, 500 + c.step);
        EXPECT_EQ(strip->x(), c.rest + c.step) << "the first step is followed fully";
        for (int i = 2; i <= 10; ++i)
            touch(TouchPhase::Moved, 500 + i * c.step);
        // From the second move on the whole distance counts at 0.3, not just the new part: a
        // finger 100 points away holds the strip 30 from rest, after it had followed the first 10
        // in full.
        EXPECT_NEAR(strip->x(), c.rest + 0.3 * 10 * c.step, 1e-9);
        touch(TouchPhase::Ended, 500 + 10 * c.step);
        advance(0.4);
        EXPECT_EQ(strip->x(), c.rest);
        EXPECT_EQ(settled, std::vector<int>{c.page});
    }
}

TEST_F(PageScrollTest, ADragIsDetectedOnceTheStripHasMovedMoreThanTheThreshold) {
    setup(1);
    touch(TouchPhase::Began, 500);
    // The limit of 10 art points is 20 here at factor 2, and it has to be exceeded: 20 is still a
    // tap, 20.5 is a drag.
    touch(TouchPhase::Moved, 480); // exactly 10 art points
    EXPECT_FALSE(strip->dragDetected());
    EXPECT_EQ(dragBegins, 0);
    touch(TouchPhase::Moved, 479.5);
    EXPECT_TRUE(strip->dragDetected());
    touch(TouchPhase::Moved, 300);
    touch(TouchPhase::Moved, 700);
    EXPECT_EQ(dragBegins, 1) << "once per press";
    touch(TouchPhase::Ended, 700);

    touch(TouchPhase::Began, 500);
    EXPECT_FALSE(strip->dragDetected());
    // The last release left the strip at -300 and no time has passed, so the 50 points must be
    // measured from where the strip stood at this press, not from a page's resting place.
    touch(TouchPhase::Moved, 450);
    EXPECT_EQ(dragBegins, 2);
}

TEST_F(PageScrollTest, TheThresholdMeasuresTheStripNotTheFinger) {
    setup(0);
    touch(TouchPhase::Began, 500);
    touch(TouchPhase::Moved, 510); // followed fully: 10
    touch(TouchPhase::Moved, 560); // rubber band: 0.3 x 60 = 18
    EXPECT_NEAR(strip->x(), 18, 1e-9);
    EXPECT_FALSE(strip->dragDetected());
    touch(TouchPhase::Moved, 570); // 21
    EXPECT_TRUE(strip->dragDetected());
}

TEST_F(PageScrollTest, OnlyPressesInsideTheInteractiveRectangleStartADrag) {
    struct Case {
        double x, y;
        bool starts;
    };
    // All four edges belong to the rectangle: 100, 900, 0 and 600 start a drag, one point beyond
    // does not.
    const Case cases[] = {{100, 0, true},    {900, 600, true}, {99, 300, false},
                          {901, 300, false}, {500, -1, false}, {500, 601, false}};
    setup(1, false, 100, 900);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        presses.clear();
        // The previous case's release began a settle that never gets any time, so the strip is put
        // back by hand.
        strip->setX(-P);
        touch(TouchPhase::Began, c.x, c.y);
        touch(TouchPhase::Moved, c.x - 100, c.y);
        EXPECT_EQ(strip->inDrag(), c.starts);
        EXPECT_EQ(strip->x(), c.starts ? -P - 100 : -P) << "moves of an outside press ignored";
        touch(TouchPhase::Ended, c.x - 100, c.y);
        // Two entries are the press and its release; moves are not reported.
        EXPECT_EQ(presses.size(), c.starts ? 2u : 0u);
    }
}

TEST_F(PageScrollTest, TheInteractiveWidthDefaultsToTheStage) {
    setup(0);
    touch(TouchPhase::Began, W, 300);
    EXPECT_TRUE(strip->inDrag());
    touch(TouchPhase::Ended, W, 300);
    touch(TouchPhase::Began, W + 1, 300);
    EXPECT_FALSE(strip->inDrag());
}

struct SettleCase {
    bool dirMode;
    int start;
    double dx; // in pages
    int expected;
};
// GoogleTest prints a failing case through this operator; without it the parameter would appear as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const SettleCase& c) {
    return os << (c.dirMode ? "dir" : "nearest") << " from " << c.start << " by " << c.dx;
}

// The parameter interface is mixed in separately because PageScrollTest already brings the test
// base class.
struct PageScrollSettle : PageScrollTest, ::testing::WithParamInterface<SettleCase> {};

// Direction mode goes on to the next page in the direction of the drag: from 1 by -1/3 the strip
// stands at 1.33 and lands on 2, and from 2 by 0.6 it stands at 1.4 and lands on 1. Nearest mode
// rounds, with a half going to the lower page: 0.5 gives 0 and 1.5 gives 1. Results past either
// end are held to the first or last page, as from 3 by -1/3.
TEST_P(PageScrollSettle, ReleaseSettlesOnThePageTheRuleChooses) {
    const SettleCase& c = GetParam();
    strip->settleInDragDirMode = c.dirMode;
    setup(c.start);
    drag(500, c.dx * P);
    advance(0.4);
    EXPECT_EQ(settled, std::vector<int>{c.expected});
    EXPECT_EQ(strip->selectedIndex(), c.expected);
    EXPECT_EQ(strip->x(), -c.expected * P);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageScrollSettle,
    ::testing::Values(SettleCase{true, 1, -1.0 / 3, 2}, SettleCase{true, 1, 1.0 / 3, 0},
                      SettleCase{true, 3, -1.0 / 3, 3}, SettleCase{true, 0, 1.0 / 3, 0},
                      SettleCase{true, 0, -0.6, 1}, SettleCase{true, 0, -1.6, 2},
                      SettleCase{true, 2, 0.6, 1}, SettleCase{false, 1, -1.0 / 3, 1},
                      SettleCase{false, 1, 1.0 / 3, 1}, SettleCase{false, 1, -0.6, 2},
                      SettleCase{false, 1, 0.5, 0}, SettleCase{false, 1, -0.5, 1}));

TEST_F(PageScrollTest, InDragDirectionModeATapSelectsNothing) {
    strip->settleInDragDirMode = true;
    setup(1);
    // Without a detected drag there is no direction to settle in, so the release starts no
    // animation and the strip stays at -520.
    drag(500, -20); // exactly the threshold
    advance(0.5);
    EXPECT_TRUE(settled.empty());
    EXPECT_EQ(strip->x(), -P - 20) << "left where the finger left it";
    EXPECT_EQ(presses.back(), (Press{1, TouchPhase::Ended, false}));
}

TEST_F(PageScrollTest, ReportsThePageUnderTheFinger) {
    // Page i's centre lies at 500 + 500 i while page 0 rests; halfway counts for the lower page.
    struct Case {
        double x;
        int page;
    };
    const Case cases[] = {{-600, -1}, {250, -1}, {251, 0},  {750, 0},
                          {751, 1},   {2250, 3}, {2251, 4}, {4000, 7}};
    // The wide interactive range lets presses far off the stage through. The page reported is not
    // held to the strip: 4000 gives 7 although there are four pages, while on the low side -600
    // gives -1.
    setup(0, false, -5000, 5000);
    for (const Case& c : cases) {
        presses.clear();
        touch(TouchPhase::Began, c.x);
        EXPECT_EQ(presses.at(0), (Press{c.page, TouchPhase::Began, false})) << c.x;
        touch(TouchPhase::Ended, c.x);
        strip->setX(0);
    }
}

TEST_F(PageScrollTest, ReleaseReportsThePageUnderTheFingerBeforeSettling) {
    setup(1);
    touch(TouchPhase::Began, 500);
    touch(TouchPhase::Moved, 200); // strip at -800; page 1's centre now at 200
    touch(TouchPhase::Ended, 200);
    EXPECT_EQ(presses,
              (std::vector<Press>{{1, TouchPhase::Began, false}, {1, TouchPhase::Ended, true}}));
    // At -800 the strip stands at 1.6 pages, so it settles on 2, although the release was reported
    // for page 1.
    advance(0.4);
    EXPECT_EQ(settled, std::vector<int>{2});
}

TEST_F(PageScrollTest, HoverIsIgnored) {
    setup(1);
    touch(TouchPhase::Hover, 500);
    // A move with no press before it must not pull the strip either.
    touch(TouchPhase::Moved, 300);
    EXPECT_FALSE(strip->inDrag());
    EXPECT_EQ(strip->x(), -P);
}

namespace {

// One 100-point box per page, 200 points into it; box i is seen from pages i - 1 and i.
std::vector<std::shared_ptr<display::Quad>> fill(PageScroll& strip, int pages) {
    std::vector<std::shared_ptr<display::Quad>> boxes;
    for (int i = 0; i < pages; ++i) {
        boxes.push_back(strip.addChild(std::make_shared<display::Quad>(100, 50)));
        boxes.back()->setX(i * P + 200);
    }
    return boxes;
}

std::vector<int> shown(const std::vector<std::shared_ptr<display::Quad>>& boxes) {
    std::vector<int> out;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i]->visible()) out.push_back(int(i));
    return out;
}

} // namespace

// A box stays visible if it can be seen from the selected page or from a direct neighbour. With 0
// selected, pages 0 and 1 see boxes 0 to 2; with 3 selected, pages 2 and 3 see boxes 2 and 3. The
// boxes go in before setup, which is when it is worked out what each page sees.
TEST_F(PageScrollTest, CullingShowsOnlyWhatThePagesNextToTheSelectedOneCanSee) {
    auto boxes = fill(*strip, PAGES);
    setup(0, true);
    EXPECT_EQ(shown(boxes), (std::vector<int>{0, 1, 2}));

    auto late = strip->addChild(std::make_shared<display::Quad>(100, 50));
    strip->setSelectedIndex(3);
    EXPECT_EQ(shown(boxes), (std::vector<int>{0, 1, 2, 3})) << "all shown on the way";
    advance(0.4);
    EXPECT_EQ(shown(boxes), (std::vector<int>{2, 3}));
    EXPECT_FALSE(late->visible()) << "added after set-up: seen from no page";

    // A neighbour's boxes are already visible, so a one-page move needs nothing more on the way;
    // box 1 appears after the settle, when page 1 has become a neighbour.
    strip->setSelectedIndex(2);
    EXPECT_EQ(shown(boxes), (std::vector<int>{2, 3})) << "a step of one reveals nothing";
    advance(0.4);
    EXPECT_EQ(shown(boxes), (std::vector<int>{1, 2, 3}));
}

// Page 3 shows strip positions 1500 to 2500, and the second box starts exactly at 2500. The
// overlap has to be real for a box to count.
TEST_F(PageScrollTest, CullingCountsNoBoxThatOnlyTouchesTheStagesEdge) {
    auto before = strip->addChild(std::make_shared<display::Quad>(100, 50));
    before->setX(-100); // its right edge at 0 from page 0
    auto after = strip->addChild(std::make_shared<display::Quad>(100, 50));
    after->setX(3 * P + W); // its left edge at W from page 3
    setup(0, true);
    EXPECT_FALSE(before->visible());
    strip->setSelectedIndex(3);
    advance(0.4);
    EXPECT_FALSE(after->visible());
}

TEST_F(PageScrollTest, WithoutCullingNothingIsHidden) {
    auto boxes = fill(*strip, PAGES);
    setup(3, false);
    strip->setSelectedIndex(0);
    advance(0.4);
    EXPECT_EQ(shown(boxes), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(PageScrollTest, DisposeMidSettleStopsItAndDropsTheCallbacks) {
    setup(0);
    strip->setSelectedIndex(2);
    advance(0.2);
    double x = strip->x();
    size_t reports = floating.size();
    strip->dispose();
    advance(1);
    EXPECT_EQ(strip->x(), x);
    EXPECT_EQ(floating.size(), reports);
    EXPECT_TRUE(settled.empty());
    touch(TouchPhase::Began, 500);
    EXPECT_TRUE(presses.empty());
}

TEST_F(PageScrollTest, AStripDroppedMidSettleIsNotReached) {
    setup(0);
    strip->setSelectedIndex(2);
    advance(0.2);
    std::weak_ptr<PageScroll> weak = strip;
    parent->removeChildren();
    strip.reset();
    // If something else still owned the strip, the rest would prove nothing, so the test stops
    // here. The strip is dropped without dispose, so its running settle must cope with the strip
    // being gone.
    ASSERT_TRUE(weak.expired());
    size_t reports = floating.size();
    advance(1);
    EXPECT_EQ(floating.size(), reports);
    EXPECT_TRUE(settled.empty());
}

TEST_F(PageScrollTest, ACallbackMayDisposeTheStrip) {
    strip->setup(
        P, PAGES, 0, 0, 600, [this](int) { parent->removeChildren(0, -1, true); }, true);
    strip->setSelectedIndex(1);
    // The parent is now left holding the strip, so the callback lets go of it and disposes it
    // while its own settle step is still running. That step must survive this, culling included.
    strip.reset();
    advance(0.4);
    EXPECT_EQ(parent->numChildren(), 0);
}
