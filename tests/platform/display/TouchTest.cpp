/*
 * Feeds touches and time into the engine and checks which object hears of them, how a button's
 * state follows, and in which order a frame does its work. handleTouch only queues a touch;
 * listeners run inside advanceTime, so a test sees nothing before the next frame. Button tests
 * build on the touch fixture and listen on the button's parent, which shows that the trigger event
 * bubbles. The last tests drive the frame hook and the main juggler through the same advanceTime.
 */
#include "platform/display/Button.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/EnterFrameEvent.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Texture.hpp"
#include "platform/display/TouchEvent.hpp"
#include "tests/support/SoftwareScreen.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace display;
using runtime::TouchPhase;
using testsupport::SoftwareScreen;

namespace {

struct TouchTest : ::testing::Test {
    SoftwareScreen screen{200, 200};
    Engine& engine() { return screen.engine(); }
    Stage& stage() { return *engine().stage(); }
    // Queues one touch and runs one frame, so its listeners have finished when this returns. Tests
    // that need several touches in one frame call the engine directly.
    void touch(TouchPhase p, double x, double y) {
        engine().handleTouch(p, x, y);
        engine().advanceTime(1.0 / 60);
    }
};

// Values copied while the event is being handled, so the checks afterwards do not rely on the
// event's touch object.
struct Seen {
    TouchPhase phase;
    Point local;
};

} // namespace

TEST_F(TouchTest, AnInvisibleQuadTakesTheTouchWithLocationsInAnySpace) {
    auto box = stage().addChild(std::make_shared<Sprite>());
    box->setPosition(50, 50);
    // A stage point maps to the box as (p - 50) / 2: (60, 70) becomes (5, 10), and (150, 150)
    // becomes (50, 50), well outside the 20 x 20 quad.
    box->setScale(2);
    auto q = box->addChild(std::make_shared<Quad>(20, 20));
    // Alpha 0 hides the quad but does not take it out of hit testing.
    q->setAlpha(0);
    std::vector<Seen> seen;
    q->on<TouchEvent>(TouchEvent::TOUCH, [&](TouchEvent& e) {
        const Touch* t = e.getTouch(*q);
        // A failed assertion leaves only this listener, not the test; the count of seen entries
        // below then catches the gap.
        ASSERT_NE(t, nullptr);
        seen.push_back({t->phase, t->getLocation(*q)});
        EXPECT_EQ(t->getLocation(stage()), (Point{t->globalX, t->globalY}));
    });
    touch(TouchPhase::Began, 60, 70);
    touch(TouchPhase::Moved, 150, 150); // off the quad: still its touch
    touch(TouchPhase::Ended, 150, 150);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(seen[0].local, (Point{5, 10}));
    EXPECT_EQ(seen[1].phase, TouchPhase::Moved);
    EXPECT_EQ(seen[2].phase, TouchPhase::Ended);
    EXPECT_EQ(seen[2].local, (Point{50, 50}));
}

TEST_F(TouchTest, TouchesWaitForTheNextFrameAndOneIsFollowedAtATime) {
    auto q = stage().addChild(std::make_shared<Quad>(200, 200));
    std::vector<TouchPhase> phases;
    q->on<TouchEvent>(TouchEvent::TOUCH,
                      [&](TouchEvent& e) { phases.push_back(e.touches()[0].phase); });
    engine().handleTouch(TouchPhase::Began, 10, 10);
    EXPECT_TRUE(phases.empty());
    engine().handleTouch(TouchPhase::Began, 20, 20); // a second finger: ignored
    engine().handleTouch(TouchPhase::Ended, 20, 20);
    engine().advanceTime(0.016);
    // One frame delivers the whole queue in order. The second Began is dropped, while the Ended
    // closes the touch being followed.
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
}

TEST_F(TouchTest, HoveringAnotherObjectTellsTheOneLeft) {
    auto a = stage().addChild(std::make_shared<Quad>(50, 50));
    auto b = stage().addChild(std::make_shared<Quad>(50, 50));
    b->setX(100);
    std::vector<bool> aTouched;
    a->on<TouchEvent>(TouchEvent::TOUCH,
                      [&](TouchEvent& e) { aTouched.push_back(e.interactsWith(*a)); });
    touch(TouchPhase::Hover, 10, 10);
    touch(TouchPhase::Hover, 110, 10);
    // The second hover lands on b, yet a hears of it as well: an event that no longer interacts
    // with it is how an object learns that the pointer has left.
    EXPECT_EQ(aTouched, (std::vector<bool>{true, false}));
}

namespace {

struct ButtonTest : TouchTest {
    // The base fixture is built before this member, so the stage already exists here.
    std::shared_ptr<Sprite> scene = stage().addChild(std::make_shared<Sprite>());
    std::shared_ptr<Button> btn;
    std::vector<std::string> states;
    int triggered = 0;

    void SetUp() override {
        btn = scene->addChild(std::make_shared<Button>(Texture::fromColor(40, 20, 0xFFFFFF)));
        btn->setPosition(20, 20);
        // A pressed button keeps its size, so the stage points used in these tests stay inside or
        // outside it whatever its state.
        btn->setScaleWhenDown(1);
        // Added after the button's own listener, this one sees the state the touch has just led
        // to: the first entry after a press is already "down".
        btn->on<TouchEvent>(TouchEvent::TOUCH,
                            [&](TouchEvent&) { states.push_back(btn->state()); });
        // Listening on the parent makes each count depend on bubbling; the target must still be
        // the button.
        scene->addEventListener(Event::TRIGGERED, [&](Event& e) {
            ++triggered;
            EXPECT_EQ(e.target(), btn.get());
        });
    }
};

} // namespace

TEST_F(ButtonTest, ReleasedOnItTriggersAndTheEventBubbles) {
    // The button covers 20 to 60 across and 20 to 40 down, so (30, 30) is on it.
    touch(TouchPhase::Began, 30, 30);
    EXPECT_EQ(btn->state(), ButtonState::DOWN);
    touch(TouchPhase::Ended, 30, 30);
    EXPECT_EQ(btn->state(), ButtonState::UP);
    EXPECT_EQ(triggered, 1);
}

TEST_F(ButtonTest, SlidOffGoesUpWithoutTriggerAndSlidBackGoesDown) {
    touch(TouchPhase::Began, 30, 30);
    touch(TouchPhase::Moved, 100, 100);
    EXPECT_EQ(btn->state(), ButtonState::UP);
    touch(TouchPhase::Moved, 35, 30);
    EXPECT_EQ(btn->state(), ButtonState::DOWN);
    touch(TouchPhase::Moved, 100, 100);
    // The finger lifts away from the button, so the press ends without a trigger.
    touch(TouchPhase::Ended, 100, 100);
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(btn->state(), ButtonState::UP);
    // One entry for each of the five touches; the last "up" comes from the release, when the state
    // was up already.
    EXPECT_EQ(states, (std::vector<std::string>{"down", "up", "down", "up", "up"}));
}

TEST_F(ButtonTest, PressScaleOneKeepsTheSize) {
    Rectangle before = btn->bounds();
    touch(TouchPhase::Began, 30, 30);
    EXPECT_EQ(btn->bounds(), before);
    btn->setScaleWhenDown(0.5);
    // The button is down already, so setting the same state again has to apply the new scale: 40 x
    // 0.5 = 20, with the centre staying at x 40.
    btn->setState(ButtonState::DOWN);
    Rectangle shrunk = btn->bounds();
    EXPECT_DOUBLE_EQ(shrunk.width, 20);
    EXPECT_DOUBLE_EQ(shrunk.x + shrunk.width / 2, before.x + before.width / 2)
        << "about its centre";
}

TEST_F(ButtonTest, HoverShowsOverAndLeavingShowsUp) {
    touch(TouchPhase::Hover, 30, 30);
    EXPECT_EQ(btn->state(), ButtonState::OVER);
    touch(TouchPhase::Hover, 150, 150);
    EXPECT_EQ(btn->state(), ButtonState::UP);
}

TEST_F(ButtonTest, DisabledIgnoresTouches) {
    btn->setEnabled(false);
    EXPECT_EQ(btn->state(), ButtonState::DISABLED);
    touch(TouchPhase::Began, 30, 30);
    touch(TouchPhase::Ended, 30, 30);
    EXPECT_EQ(triggered, 0);
    // Being disabled outlasts a full press and release; touches must not move the button to
    // another state.
    EXPECT_EQ(btn->state(), ButtonState::DISABLED);
}

TEST_F(ButtonTest, NineSliceBodyTakesTheSizeAndTheLabelFollows) {
    btn->setScale9Grid(Rectangle{5, 5, 30, 10});
    btn->setText("OK");
    // The width goes to the sliced body. Without the grid, 100 over a 40 wide texture would mean a
    // scale of 2.5, which would stretch the label too.
    btn->setWidth(100);
    EXPECT_DOUBLE_EQ(btn->width(), 100);
    EXPECT_DOUBLE_EQ(btn->scaleX(), 1) << "the button itself is not stretched";
    EXPECT_DOUBLE_EQ(btn->label()->boxWidth(), 100);
    // A touchable label would cover the button and become the target of touches meant for it.
    EXPECT_FALSE(btn->label()->touchable());
}

TEST(EngineFrame, HookRunsBeforeEnterFrameAndNothingRunsWhileStopped) {
    SoftwareScreen screen(10, 10);
    std::vector<std::string> order;
    double passed = 0;
    screen.engine().setFrameHook([&](double dt) { order.push_back("hook"), passed += dt; });
    auto q = screen.engine().stage()->addChild(std::make_shared<Quad>(1, 1));
    q->on<EnterFrameEvent>(Event::ENTER_FRAME, [&](EnterFrameEvent& e) {
        order.push_back("frame");
        EXPECT_DOUBLE_EQ(e.passedTime(), 0.25);
    });
    screen.engine().advanceTime(0.25);
    screen.engine().stop();
    // While stopped neither the hook nor the listeners run, and the time is not made up later: the
    // next frame again reports 0.25, and the three calls add up to 0.5.
    screen.engine().advanceTime(0.25);
    screen.engine().start();
    screen.engine().advanceTime(0.25);
    EXPECT_EQ(order, (std::vector<std::string>{"hook", "frame", "hook", "frame"}));
    EXPECT_DOUBLE_EQ(passed, 0.5);
}

TEST(EngineFrame, DrivesTheMainClockAndDisposeDropsTweens) {
    SoftwareScreen screen(10, 10);
    auto& stage = *screen.engine().stage();
    auto kept = stage.addChild(std::make_shared<Quad>(1, 1));
    auto gone = stage.addChild(std::make_shared<Quad>(1, 1));
    // A raw target: only the dispose hook keeps this tween off a disposed object.
    Juggler::main()
        .tween(gone.get(), 1.0)
        ->animate([&] { return gone->x(); }, [&](double v) { gone->setX(v); }, 100);
    // This tween is given the shared pointer and member functions, and stays as the control that
    // must keep running. Both go from 0 to 100 in one second, so half a second gives 50.
    Juggler::main().tween(kept, 1.0)->animate(kept, &DisplayObject::x, &DisplayObject::setX, 100);
    screen.engine().advanceTime(0.5);
    EXPECT_DOUBLE_EQ(kept->x(), 50);
    EXPECT_DOUBLE_EQ(gone->x(), 50);
    // The second argument disposes the object, which drops its tween. The test still holds a
    // pointer, so x can be read afterwards: it stays at 50 while the other goes on to 75.
    stage.removeChild(gone, true);
    screen.engine().advanceTime(0.25);
    EXPECT_DOUBLE_EQ(kept->x(), 75);
    EXPECT_DOUBLE_EQ(gone->x(), 50);
    EXPECT_TRUE(screen.engine().render()) << "a tween step marks the stage";
}
