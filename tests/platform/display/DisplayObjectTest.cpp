/*
 * Checks the display tree without drawing: geometry, child lists, disposal, hit testing, event
 * dispatch and redraw marking. The tests build small trees of Quads and Sprites, some under a
 * Stage, change them and read the result straight back. The Stage is the root that makes
 * added-to-stage events and redraw marks take effect, and it is also what a touch lands on when no
 * child takes it. Several tests keep their own shared pointers to children so that they can look
 * at them after removal or disposal.
 */
#include "platform/display/DisplayObject.hpp"

#include "platform/display/Quad.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace display;

namespace {

// Rotations go through sines and cosines, which leave tiny rounding errors, so exact comparison
// would fail.
void expectNear(const Point& p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

} // namespace

TEST(DisplayObject, AlphaIsHeldBetweenZeroAndOne) {
    Quad q(10, 10);
    // Each pair is an input and the alpha expected back; values out of range are clamped, not
    // refused.
    for (auto [in, out] : {std::pair{1.3, 1.0}, {-0.2, 0.0}, {0.25, 0.25}}) {
        q.setAlpha(in);
        EXPECT_DOUBLE_EQ(q.alpha(), out) << in;
    }
}

TEST(DisplayObject, PivotRotationAndScaleMapPointsBothWays) {
    auto parent = std::make_shared<Sprite>();
    parent->setPosition(100, 50);
    parent->setScale(2);
    auto child = parent->addChild(std::make_shared<Quad>(20, 10));
    child->setPivot(10, 5);
    child->setPosition(30, 40);
    child->setRotation(std::numbers::pi / 2);

    // The pivot lands on the child's position; a quarter turn sends +x to +y.
    expectNear(child->localToGlobal({10, 5}), 100 + 2 * 30, 50 + 2 * 40);
    // (20, 5) lies 10 to the right of the pivot. The quarter turn puts it 10 below, at (30, 50) in
    // the parent, and the parent's scale and position take that to (160, 150).
    expectNear(child->localToGlobal({20, 5}), 160, 130 + 20);
    expectNear(child->globalToLocal({160, 150}), 20, 5);

    // The bounds are in the parent's own space, so its scale and position play no part. The 20 x
    // 10 quad, turned about its centre at (30, 40), spans 25 to 35 across and 30 to 50 down.
    Rectangle b = child->getBounds(parent.get());
    EXPECT_NEAR(b.x, 25, 1e-9);
    EXPECT_NEAR(b.y, 30, 1e-9);
    EXPECT_NEAR(b.width, 10, 1e-9);
    EXPECT_NEAR(b.height, 20, 1e-9);
}

TEST(DisplayObject, SkewShearsTheAxes) {
    Quad q(10, 10);
    q.setSkewX(std::numbers::pi / 4);
    // skewX tilts the y axis: (0, 10) moves left by 10 * sin(45°).
    Point p = q.transformationMatrix().transformPoint(0, 10);
    EXPECT_NEAR(p.x, -10 * std::sin(std::numbers::pi / 4), 1e-9);
}

TEST(DisplayObject, SettingWidthScalesToThatSize) {
    auto s = std::make_shared<Sprite>();
    auto q = s->addChild(std::make_shared<Quad>(40, 20));
    // Sizes are set through the scale: 100 / 40 = 2.5 and 10 / 20 = 0.5.
    q->setWidth(100);
    q->setHeight(10);
    EXPECT_DOUBLE_EQ(q->scaleX(), 2.5);
    EXPECT_DOUBLE_EQ(q->scaleY(), 0.5);
    // The Sprite's width follows from its scaled child.
    EXPECT_DOUBLE_EQ(s->width(), 100);
}

TEST(Sprite, ChildOrderNamesAndIndices) {
    Sprite s;
    auto a = s.addChild(std::make_shared<Quad>(1, 1));
    auto b = s.addChild(std::make_shared<Quad>(1, 1));
    // Inserting at 0 pushes the others up, so the order is now c, a, b.
    auto c = s.addChildAt(std::make_shared<Quad>(1, 1), 0);
    a->setName("a");
    b->setName("b");
    EXPECT_EQ(s.getChildIndex(c.get()), 0);
    EXPECT_EQ(s.getChildByName("b"), b);
    EXPECT_EQ(s.getChildByName("zz"), nullptr);
    // The order becomes a, b, c, and adding a again below makes it b, c, a with the count
    // unchanged.
    s.setChildIndex(c.get(), 2);
    EXPECT_EQ(s.getChildAt(2), c);
    s.addChild(a); // already a child: moves to the top
    EXPECT_EQ(s.getChildAt(2), a);
    EXPECT_EQ(s.numChildren(), 3);

    Sprite other;
    // A child has one parent at a time, so adding b here also takes it out of s.
    other.addChild(b);
    EXPECT_EQ(b->parent(), &other);
    EXPECT_EQ(s.numChildren(), 2);
}

TEST(Sprite, RemoveWithDisposeReleasesTheSubtree) {
    auto s = std::make_shared<Sprite>();
    auto inner = s->addChild(std::make_shared<Sprite>());
    auto leaf = inner->addChild(std::make_shared<Quad>(1, 1));
    int calls = 0;
    leaf->addEventListener("x", [&](Event&) { ++calls; });
    // The second argument asks for disposal, which goes down through inner to the leaf and also
    // detaches the leaf from its parent.
    s->removeChild(inner, true);
    EXPECT_TRUE(inner->disposed());
    EXPECT_TRUE(leaf->disposed());
    EXPECT_EQ(leaf->parent(), nullptr);
    leaf->dispatchEventWith("x");
    EXPECT_EQ(calls, 0) << "dispose drops listeners";
}

TEST(Sprite, DisposeObserversHearEveryObjectOfTheSubtree) {
    std::vector<const void*> seen;
    // Observers are registered for the whole class, not for one object. This one refers to a local
    // list, so it has to be removed before the test ends.
    auto id = DisplayObject::addDisposeObserver([&](const void* p) { seen.push_back(p); });
    auto s = std::make_shared<Sprite>();
    auto q = s->addChild(std::make_shared<Quad>(1, 1));
    s->dispose();
    // The second call must not notify again; two entries are expected, the child before its
    // parent.
    s->dispose();
    DisplayObject::removeDisposeObserver(id);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], q.get());
    EXPECT_EQ(seen[1], s.get());
}

TEST(Sprite, AddedToStageReachesTheWholeSubtreeOnce) {
    Stage stage(100, 100);
    auto branch = std::make_shared<Sprite>();
    auto leaf = branch->addChild(std::make_shared<Quad>(1, 1));
    int branchCalls = 0, leafCalls = 0;
    branch->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { ++branchCalls; });
    leaf->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { ++leafCalls; });
    auto holder = std::make_shared<Sprite>();
    holder->addChild(branch); // not on the stage yet
    EXPECT_EQ(branchCalls, 0);
    // Joining the stage through an ancestor two levels up is enough to send the event down to the
    // leaf.
    stage.addChild(holder);
    EXPECT_EQ(branchCalls, 1);
    EXPECT_EQ(leafCalls, 1);
}

TEST(HitTest, FrontmostTouchableVisibleObjectWins) {
    Stage stage(100, 100);
    auto back = stage.addChild(std::make_shared<Quad>(50, 50));
    auto front = stage.addChild(std::make_shared<Quad>(50, 50));
    auto invisible = stage.addChild(std::make_shared<Quad>(50, 50));
    invisible->setVisible(false);
    auto untouchable = stage.addChild(std::make_shared<Quad>(50, 50));
    untouchable->setTouchable(false);
    // Zero alpha does not stop touches, unlike setVisible(false).
    front->setAlpha(0); // still takes touches

    EXPECT_EQ(stage.hitTest({10, 10}), front.get());
    // The front quad now starts at x = 60 and no longer covers the point, so the search goes past
    // the two excluded quads to the back one.
    front->setX(60);
    EXPECT_EQ(stage.hitTest({10, 10}), back.get());
    EXPECT_EQ(stage.hitTest({95, 95}), &stage) << "empty stage area lands on the stage";
}

TEST(HitTest, ClipRectCutsTouches) {
    Stage stage(100, 100);
    auto q = stage.addChild(std::make_shared<Quad>(80, 80));
    q->setClipRect(Rectangle{0, 0, 40, 40});
    EXPECT_EQ(stage.hitTest({30, 30}), q.get());
    // The point is inside the 80 x 80 quad but outside its 40 x 40 clip rectangle.
    EXPECT_EQ(stage.hitTest({50, 50}), &stage);
}

TEST(HitTest, UntouchableContainerHidesItsChildren) {
    Stage stage(100, 100);
    auto box = stage.addChild(std::make_shared<Sprite>());
    box->addChild(std::make_shared<Quad>(50, 50));
    // The child itself stays touchable, yet the search does not go into an untouchable container.
    box->setTouchable(false);
    EXPECT_EQ(stage.hitTest({10, 10}), &stage);
}

TEST(Events, BubblingAndStopping) {
    Stage stage(10, 10);
    auto mid = stage.addChild(std::make_shared<Sprite>());
    auto leaf = mid->addChild(std::make_shared<Quad>(1, 1));
    std::vector<std::string> order;
    leaf->addEventListener("e", [&](Event& e) {
        order.push_back("leaf");
        EXPECT_EQ(e.target(), leaf.get());
    });
    mid->addEventListener("e", [&](Event& e) {
        order.push_back("mid1");
        EXPECT_EQ(e.currentTarget(), mid.get());
        // The event goes no further up, but the remaining listeners on the same object still run,
        // so "mid2" is expected.
        e.stopPropagation();
    });
    mid->addEventListener("e", [&](Event&) { order.push_back("mid2"); });
    stage.addEventListener("e", [&](Event&) { order.push_back("stage"); });

    Event e("e", true);
    leaf->dispatchEvent(e);
    EXPECT_EQ(order, (std::vector<std::string>{"leaf", "mid1", "mid2"}));

    order.clear();
    mid->removeEventListeners("e");
    mid->addEventListener("e", [&](Event& ev) {
        order.push_back("mid1");
        // This also cuts off the later listeners on the same object.
        ev.stopImmediatePropagation();
    });
    mid->addEventListener("e", [&](Event&) { order.push_back("mid2"); });
    Event e2("e", true);
    leaf->dispatchEvent(e2);
    EXPECT_EQ(order, (std::vector<std::string>{"leaf", "mid1"}));

    order.clear();
    leaf->dispatchEventWith("e", false);
    EXPECT_EQ(order, (std::vector<std::string>{"leaf"})) << "non-bubbling stays on the target";
}

TEST(Events, ListenerRemovedDuringDispatchSkipsNoOther) {
    Quad q(1, 1);
    std::vector<int> calls;
    // Declared ahead of the first listener, which captures it by reference; the real id is filled
    // in before anything is dispatched.
    ListenerId second = 0;
    q.addEventListener("e", [&](Event&) {
        calls.push_back(1);
        q.removeEventListener(second);
    });
    second = q.addEventListener("e", [&](Event&) { calls.push_back(2); });
    q.addEventListener("e", [&](Event&) { calls.push_back(3); });
    q.dispatchEventWith("e");
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(Events, ListenerMayReleaseItsObject) {
    auto stage = std::make_shared<Stage>(10, 10);
    auto leaf = stage->addChild(std::make_shared<Quad>(1, 1));
    bool stageHeard = false;
    // Afterwards neither the stage nor the test holds the leaf, although its own dispatch is still
    // running.
    leaf->addEventListener("e", [&](Event&) { stage->removeChild(leaf, true), leaf.reset(); });
    stage->addEventListener("e", [&](Event&) { stageHeard = true; });
    Event e("e", true);
    leaf->dispatchEvent(e);
    EXPECT_TRUE(stageHeard) << "the path is fixed when dispatching starts";
}

TEST(Stage, ChangesMarkItForRedrawOnlyWhenOnIt) {
    Stage stage(10, 10);
    // Clears any mark left from construction, so the next check depends on setX alone.
    stage.clearRequiresRedraw();
    auto q = std::make_shared<Quad>(1, 1);
    q->setX(5);
    EXPECT_FALSE(stage.requiresRedraw());
    stage.addChild(q);
    EXPECT_TRUE(stage.requiresRedraw());
    stage.clearRequiresRedraw();
    // x is already 5, so nothing changes, and touchability does not affect what is drawn.
    q->setX(5);
    q->setTouchable(false);
    EXPECT_FALSE(stage.requiresRedraw()) << "no change to the picture";
    q->setColor(0xFF0000);
    EXPECT_TRUE(stage.requiresRedraw());
}
