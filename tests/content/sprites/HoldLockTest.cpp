/*
 * Simulated time drives a hold-to-unlock lock on a button, to check its timing, its ring of dots
 * and its callbacks. The fixture wraps a button in a lock and counts finished holds and quick
 * triple presses. Tests change the button's state and then let seconds pass, as the lock winds and
 * unwinds in a frame loop that must stop once the ring is full or empty. A table test checks the
 * ring arithmetic without a stage.
 */
#include "content/sprites/HoldLock.hpp"

#include "app/core/AssetMan.hpp"
#include "app/display/Btn.hpp"
#include "app/display/Img.hpp"
#include "platform/display/ButtonState.hpp"
#include "platform/display/Sprite.hpp"
#include "tests/support/ChestHost.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A settings button on a host on the stage, guarded by a lock that counts its callbacks.
struct Lock : ::testing::Test {
    testsupport::ChestHost h;
    std::shared_ptr<Btn> btn;
    std::shared_ptr<HoldLock> lock;
    int held = 0, multiTaps = 0;

    void SetUp() override {
        const DispoHelper::AssetMans mans{h.assets.get()};
        btn = std::make_shared<Btn>("home-settings-btn-ui", mans);
        btn->setPosition(900, 60);
        h.host->addChild(btn);
        auto dot = std::make_shared<Img>("home-parent-gate-dot", mans);
        dot->setScale(0.5);
        lock = HoldLock::create(
            btn,
            [this](HoldLock& l) {
                ++held;
                EXPECT_EQ(l.btn, btn);
            },
            dot, [this](HoldLock&) { ++multiTaps; });
    }
    void press() { btn->setState(display::ButtonState::DOWN); }
    void release() { btn->setState(display::ButtonState::UP); }
    void seconds(double s) { h.seconds(s); }
    // Measured from the button's present width, press scale included: 45 points at rest give 16
    // dots, 40.5 while pressed give 15. The result therefore depends on when this is called.
    int ringSize() const { return HoldLock::ringDotCount(btn->width(), 1); }
    bool looping() const { return lock->hasEventListener(display::Event::ENTER_FRAME); }
};

TEST_F(Lock, SitsJustBelowTheButtonAtItsPosition) {
    auto& host = *h.host;
    EXPECT_EQ(host.getChildIndex(lock.get()) + 1, host.getChildIndex(btn.get()));
    EXPECT_EQ(lock->x(), 900);
    EXPECT_EQ(lock->y(), 60);
    EXPECT_TRUE(lock->locked);
    EXPECT_EQ(lock->numQuads(), 0);
}

TEST_F(Lock, AThreeSecondHoldFillsTheRingAndUnlocksOnce) {
    press();
    EXPECT_DOUBLE_EQ(btn->scaleX(), 0.9);
    seconds(1.5);
    const int n = ringSize();
    EXPECT_EQ(n, 15) << "a 45-point button at 0.9";
    // Half of the three seconds is worth 7.5 of 15 dots, and a dot shows once its share is
    // complete, so 7.
    EXPECT_EQ(lock->dotCount, 7);
    EXPECT_EQ(lock->numQuads(), 7);
    EXPECT_NEAR(lock->getBounds(h.host.get()).x, 900 - 3.5, 0.01)
        << "clockwise from the top: all on the right";
    seconds(1.4);
    EXPECT_TRUE(lock->locked);
    EXPECT_EQ(held, 0);
    seconds(0.1);
    EXPECT_FALSE(lock->locked);
    EXPECT_EQ(held, 1);
    EXPECT_EQ(lock->numQuads(), n);
    EXPECT_FALSE(looping());
    // A full ring is a circle of radius half the button plus 5 round its centre.
    const double r = btn->width() / 2 + 5, dotW = 7;
    const auto b = lock->getBounds(h.host.get());
    // With 15 dots none sits exactly at the bottom: the nearest are at 78 and 102 degrees, sine
    // about 0.978. Using the radius itself would put the lower edge half a point too low.
    double lowest = -1;
    for (int k = 0; k < n; ++k)
        lowest = std::max(lowest, std::sin((-90 + k * 360.0 / n) * std::numbers::pi / 180));
    EXPECT_NEAR(b.y, 60 - r - dotW / 2, 0.01) << "the first dot at the top";
    EXPECT_NEAR(b.y + b.height, 60 + r * lowest + dotW / 2, 0.01);
    EXPECT_NEAR(b.x + b.width / 2, 900, 0.01);
    release();
    seconds(1);
    EXPECT_EQ(held, 1) << "an unlocked lock ignores the button";
    EXPECT_EQ(lock->numQuads(), n);
    lock->relock();
    EXPECT_TRUE(lock->locked);
    EXPECT_EQ(lock->waitTime, 0);
    EXPECT_EQ(lock->state, 0);
    EXPECT_EQ(lock->numQuads(), 0);
    EXPECT_DOUBLE_EQ(btn->scaleX(), 1);
}

TEST_F(Lock, ALetGoUnwindsFiveTimesAsFastAndEmptiesTheRing) {
    press();
    seconds(1.5);
    release();
    EXPECT_EQ(lock->state, -1);
    // At five times the speed 0.15 s takes 0.75 off the 1.5, leaving a quarter of the hold: 15 x
    // 0.25 = 3.75, so 3 dots. The button stays at 0.9 until the ring is empty, which keeps the
    // ring size at 15.
    seconds(0.15);
    EXPECT_NEAR(lock->waitTime, 0.75, 1e-9);
    EXPECT_EQ(lock->dotCount, HoldLock::shownDotCount(ringSize(), 0.25));
    EXPECT_DOUBLE_EQ(btn->scaleX(), 0.9);
    seconds(0.15);
    EXPECT_EQ(lock->waitTime, 0);
    EXPECT_EQ(lock->numQuads(), 0);
    EXPECT_EQ(lock->state, 0);
    EXPECT_FALSE(looping());
    EXPECT_DOUBLE_EQ(btn->scaleX(), 1);
    EXPECT_TRUE(lock->locked);
    EXPECT_EQ(held, 0);
}

TEST(HoldLockRing, DotsRoundTheButtonAndDotsShownForAShare) {
    const struct {
        double btnW, f;
        int dots;
    } rings[] = {{45, 1, 16}, {40.5, 1, 15}, {81, 2, 15}, {18, 1, 7}};
    for (auto c : rings)
        EXPECT_EQ(HoldLock::ringDotCount(c.btnW, c.f), c.dots) << c.btnW << " at " << c.f;
    const struct {
        int n;
        double fraction;
        int shown;
    } shares[] = {{15, 0, 0}, {15, 0.5, 7}, {15, 0.999, 14}, {15, 1, 15}, {16, 1 / 16.0, 1}};
    for (auto c : shares)
        EXPECT_EQ(HoldLock::shownDotCount(c.n, c.fraction), c.shown) << c.n << " " << c.fraction;
}

// The latest three presses must span no more than one second. A call starts the count afresh, so
// six presses 0.2 apart give two calls, not four.
TEST_F(Lock, ThreeQuickPressesCallTheMultiTapCallback) {
    // Seconds from each press to the next, and multi-taps called.
    const struct {
        std::vector<double> gaps;
        int calls;
    } table[] = {{{0.5, 0.5}, 1},
                 {{0.5, 1}, 0},
                 {{1, 0.2}, 0},
                 {{1, 0.5, 0.5}, 1},
                 {{0.2, 0.2, 0.2, 0.2, 0.2}, 2}};
    for (const auto& c : table) {
        // No time passes between one row's last press and the next row's first, so relocking must
        // forget earlier presses. Otherwise row three would start with two taps already inside its
        // second.
        lock->relock();
        multiTaps = 0;
        press();
        for (double gap : c.gaps) {
            seconds(0.1);
            release();
            seconds(gap - 0.1);
            press();
        }
        release();
        EXPECT_EQ(multiTaps, c.calls) << c.gaps.size() << " gaps from " << c.gaps[0];
    }
    EXPECT_EQ(held, 0);
}

TEST_F(Lock, DisposedMidWindItStopsAndNeverCallsBack) {
    press();
    seconds(1);
    ASSERT_TRUE(looping());
    lock->dispose();
    EXPECT_FALSE(looping());
    EXPECT_FALSE(btn->onStateChangeCallback);
    // Expiry proves that neither the button nor a listener still owns the lock once the host and
    // the fixture have let go.
    std::weak_ptr<HoldLock> gone = lock;
    h.host->removeChild(lock);
    lock.reset();
    EXPECT_TRUE(gone.expired());
    release();
    press();
    seconds(4);
    EXPECT_EQ(held, 0);
    EXPECT_EQ(multiTaps, 0);
}

TEST_F(Lock, RelockMidWindStopsTheLoop) {
    press();
    seconds(1);
    lock->relock();
    EXPECT_FALSE(looping());
    EXPECT_EQ(lock->numQuads(), 0);
    EXPECT_DOUBLE_EQ(btn->scaleX(), 1);
    // The button is still down, yet nothing winds: after a relock a hold has to begin with a new
    // press.
    seconds(3);
    EXPECT_EQ(held, 0);
    EXPECT_EQ(lock->waitTime, 0);
}

} // namespace
