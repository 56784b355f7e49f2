/*
 * Checks how Juggler steps its objects, above all when callbacks change the clock in the middle of
 * a step. Probes count their steps and can run a hook inside them, while tweens and delayed calls
 * show the timing through plain variables. The rules under test are that a removal does not make
 * another object miss its turn, an object added during a step waits for the next one, and time
 * left over by a finished tween passes to what its callback starts. Other tests cover stopping the
 * clock, removal by target and clocks inside clocks.
 */
#include "platform/display/Juggler.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace display {
namespace {

// Records its steps; `hook` runs inside each one.
class Probe : public Animatable {
public:
    void advanceTime(double time) override {
        // Counted before the hook runs, so a probe that removes itself still records the step.
        ++steps;
        total += time;
        if (hook) hook();
    }
    std::function<void()> hook;
    int steps = 0;
    double total = 0.0;
};

struct RemovalCase {
    const char* name;
    int remover; // the probe whose step removes ...
    int removed; // ... this one
};

// googletest finds this by argument lookup, so it has to stay in the namespace of RemovalCase;
// failures then show the name instead of raw bytes.
void PrintTo(const RemovalCase& c, std::ostream* os) {
    *os << c.name;
}

class RemovalDuringStep : public testing::TestWithParam<RemovalCase> {};

TEST_P(RemovalDuringStep, SkipsNoOtherObject) {
    const auto& c = GetParam();
    Juggler juggler;
    std::vector<std::shared_ptr<Probe>> probes;
    for (int i = 0; i < 4; ++i) {
        probes.push_back(std::make_shared<Probe>());
        juggler.add(probes.back());
    }
    // The hook runs in each step of its probe. If the remover is still there in the second step,
    // it removes the same probe again, without effect.
    probes[c.remover]->hook = [&] { juggler.remove(probes[c.removed]); };

    juggler.advanceTime(0.1);
    for (int i = 0; i < 4; ++i) {
        // In "Later", probe 0 removes probe 1 before its turn, so that one gets no step. In
        // "Earlier", probe 2 removes probe 0, which has already had its step and so counts 1.
        const bool removedBeforeItsTurn = i == c.removed && c.removed > c.remover;
        EXPECT_EQ(probes[i]->steps, removedBeforeItsTurn ? 0 : 1) << "probe " << i;
    }
    juggler.advanceTime(0.1);
    EXPECT_EQ(juggler.size(), 3u);
    EXPECT_FALSE(juggler.contains(probes[c.removed]));
}

// The names become part of the test names, so they may contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RemovalDuringStep,
                         testing::Values(RemovalCase{"Itself", 1, 1}, RemovalCase{"Earlier", 2, 0},
                                         RemovalCase{"Later", 0, 1}, RemovalCase{"Last", 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Juggler, TweenCompletionRemovingAnotherSkipsNoTween) {
    Juggler juggler;
    double a = 0, b = 0, c = 0;
    auto first = juggler.tween(&a, 0.1);
    auto second = juggler.tween(&b, 1.0);
    juggler.tween(&c, 1.0)->animate(&c, 1.0);
    first->animate(&a, 1.0).onComplete([&] { juggler.removeTweens(&a); });
    second->animate(&b, 1.0);
    // The first removes itself as it completes; the two after it still move in that step.
    juggler.advanceTime(0.5);
    // The first tween needs only 0.1 and ends at its full value; the others are halfway through
    // their one second.
    EXPECT_EQ(a, 1.0);
    EXPECT_DOUBLE_EQ(b, 0.5);
    EXPECT_DOUBLE_EQ(c, 0.5);
    EXPECT_EQ(juggler.size(), 2u);
}

// The clock holds the only reference; the tween still runs code after its callback returns.
TEST(Juggler, ObjectDroppedInItsOwnCallbackOutlivesTheStep) {
    Juggler juggler;
    double value = 0.0;
    int tag = 0;
    // The tag is only the target the tween is filed under; the animated variable is a different
    // one.
    juggler.tween(&tag, 0.1)->animate(&value, 1.0).onComplete([&] { juggler.purge(); });
    juggler.delayedCall([&] { juggler.removeByTarget(&tag); }, 0.1, &tag);
    juggler.advanceTime(0.2);
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(juggler.size(), 0u);
}

TEST(Juggler, PurgeDuringStepStopsTheRest) {
    Juggler juggler;
    auto first = std::make_shared<Probe>();
    auto second = std::make_shared<Probe>();
    juggler.add(first);
    juggler.add(second);
    // Objects step in the order they were added, so the second probe has not had its turn when the
    // purge comes.
    first->hook = [&] { juggler.purge(); };
    juggler.advanceTime(0.1);
    EXPECT_EQ(second->steps, 0);
    EXPECT_EQ(juggler.size(), 0u);
}

TEST(Juggler, AddedDuringStepStartsWithTheNextStep) {
    Juggler juggler;
    auto late = std::make_shared<Probe>();
    auto adder = std::make_shared<Probe>();
    adder->hook = [&] { juggler.add(late); };
    juggler.add(adder);
    juggler.advanceTime(0.1);
    EXPECT_EQ(late->steps, 0);
    // The hook adds the same probe again in this step, yet it is stepped only once.
    juggler.advanceTime(0.1);
    EXPECT_EQ(late->steps, 1);
}

// A chain of a tween, a tween started at its end and a delayed call started at the end of that.
struct Chain {
    // The callbacks keep this object's address and a reference to the clock, so a Chain must not
    // be moved or destroyed while its steps are pending.
    explicit Chain(Juggler& juggler) {
        juggler.tween(&a, 0.5)->animate(&a, 1.0).onComplete([this, &juggler] {
            juggler.tween(&b, 0.5)->animate(&b, 1.0).onComplete(
                [this, &juggler] { juggler.delayedCall([this] { done = true; }, 0.5); });
        });
    }
    double a = 0.0, b = 0.0;
    bool done = false;
};

TEST(Juggler, LargeStepRunsChainsOnWithTheTimeLeftOver) {
    Juggler juggler;
    Chain chain(juggler);
    // The first tween uses 0.5 and the remaining 0.25 goes to the second, which takes it halfway
    // through its own 0.5.
    juggler.advanceTime(0.75);
    EXPECT_EQ(chain.a, 1.0);
    EXPECT_DOUBLE_EQ(chain.b, 0.5);
    EXPECT_FALSE(chain.done);

    Juggler other;
    Chain whole(other);
    // The three stages need 1.5 in total, so this single step has to run all of them.
    other.advanceTime(10.0);
    EXPECT_EQ(whole.b, 1.0);
    EXPECT_TRUE(whole.done);
    EXPECT_EQ(other.size(), 0u);
}

TEST(Juggler, StoppedClockMovesNothing) {
    Juggler juggler;
    double value = 0.0;
    bool fired = false;
    juggler.tween(&value, 1.0)->animate(&value, 1.0);
    auto call = juggler.delayedCall([&] { fired = true; }, 0.3);

    juggler.advanceTime(0.25);
    juggler.stop();
    // Time that passes while the clock is stopped is dropped, not caught up later: elapsedTime
    // stays at 0.25.
    juggler.advanceTime(5.0);
    EXPECT_DOUBLE_EQ(value, 0.25);
    EXPECT_FALSE(fired);
    EXPECT_DOUBLE_EQ(juggler.elapsedTime(), 0.25);

    juggler.start();
    // Active time is now 0.5, so the call with its delay of 0.3 fires.
    juggler.advanceTime(0.25);
    EXPECT_DOUBLE_EQ(value, 0.5);
    EXPECT_TRUE(fired);
    EXPECT_TRUE(call->isComplete());
}

TEST(Juggler, RemoveByTargetDropsItsTweensAndCallsOnly) {
    Juggler juggler;
    int scene = 0, other = 0;
    bool sceneFired = false, otherFired = false;
    double x = 0.0, y = 0.0;
    juggler.tween(&scene, 1.0)->animate(&x, 1.0);
    juggler.tween(&scene, 1.0)->animate(&x, 2.0);
    juggler.delayedCall([&] { sceneFired = true; }, 0.1, &scene);
    juggler.tween(&other, 1.0)->animate(&y, 1.0);
    juggler.delayedCall([&] { otherFired = true; }, 0.1, &other);
    juggler.delayedCall([] {}, 0.1);

    // Two tweens and one delayed call belong to this target.
    EXPECT_EQ(juggler.removeByTarget(&scene), 3u);
    // The call added without a target must not count as a match for null.
    EXPECT_EQ(juggler.removeByTarget(nullptr), 0u);
    juggler.advanceTime(0.5);
    EXPECT_EQ(x, 0.0);
    EXPECT_FALSE(sceneFired);
    EXPECT_DOUBLE_EQ(y, 0.5);
    EXPECT_TRUE(otherFired);
}

struct Clocked {
    virtual ~Clocked() = default;
    int ticks = 0;
};
struct Drawn {
    virtual ~Drawn() = default;
    double x = 0.0;
};
// With two bases, the Drawn part lies at a different address from the whole object, so comparing
// raw pointers would miss the target.
struct Puppet : Clocked, Drawn {};

TEST(Juggler, TargetIsTheWholeObjectWhicheverBaseNamesIt) {
    Juggler juggler;
    auto puppet = std::make_shared<Puppet>();
    const Drawn* drawn = puppet.get();
    // Makes sure the addresses really differ; otherwise the test would prove nothing.
    ASSERT_NE(static_cast<const void*>(drawn), static_cast<const void*>(puppet.get()));
    juggler.tween(puppet, 1.0)->animate(&puppet->x, 1.0);
    juggler.delayedCall([] {}, 1.0, static_cast<const Clocked*>(puppet.get()));
    // What a base's dispose hands over by its own pointer.
    EXPECT_EQ(juggler.removeByTarget(targetOf(drawn)), 2u);
    EXPECT_EQ(juggler.size(), 0u);
}

TEST(Juggler, AdvancingFromInsideACallMovesEveryOtherObject) {
    Juggler juggler;
    double value = 0.0;
    int fired = 0;
    juggler.tween(&value, 1.0)->animate(&value, 1.0);
    juggler.delayedCall(
        [&] {
            ++fired;
            // The nested step moves the tween by a further 0.25, to 0.35, and does not fire the
            // running call a second time.
            juggler.advanceTime(0.25);
        },
        0.1);
    juggler.advanceTime(0.1);
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(value, 0.35);
    EXPECT_DOUBLE_EQ(juggler.elapsedTime(), 0.35);
}

TEST(Juggler, NestedClockAdvancesWithItsParent) {
    Juggler parent;
    auto child = std::make_shared<Juggler>();
    auto probe = std::make_shared<Probe>();
    child->add(probe);
    // A Juggler can itself be added to another as an animated object, and the parent's step is
    // passed on to the child's probe.
    parent.add(child);
    parent.advanceTime(0.2);
    EXPECT_DOUBLE_EQ(probe->total, 0.2);
}

TEST(Juggler, MainIsOneClock) {
    EXPECT_EQ(&Juggler::main(), &Juggler::main());
}

} // namespace
} // namespace display
