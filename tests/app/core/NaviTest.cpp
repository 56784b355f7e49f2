/*
 * Drives the navigator returned by Navi::ref() through scene changes and checks the order of its
 * calls and events, the requests it refuses and what its class queries answer at each moment. The
 * NaviTest fixture boots a NaviRig and puts scene A in front, so each of its tests starts from a
 * known scene. Scenes and navigator events write into one log, and rig.log.take() returns and
 * clears it, so a check sees what came since the previous take. Time advances through rig.step()
 * and rig.runToIdle(), which lets a test stop inside a transition. The NaviBoot tests make their
 * own rig, because they examine the boot itself or need it set up differently.
 */
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/events/NaviEvent.hpp"
#include "app/models/MarioTrans.hpp"
#include "app/models/SceneTrans.hpp"
#include "app/sprites/ConstantHolder.hpp"
#include "app/utils/ColorUtils.hpp"
#include "app/utils/DeviceInfo.hpp"
#include "content/Scenes.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Tween.hpp"
#include "tests/support/NaviRig.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using testsupport::NaviRig;
using testsupport::ProbeScene;
using Lines = std::vector<std::string>;

constexpr std::uint32_t COL_A = 0x224488, COL_B = 0x884422, COL_M = 0x446688, COL_N = 0x668844;
// The colour plane is expected to have exactly this size, so it has to match the screen a default
// NaviRig makes.
constexpr double W = 1024, H = 768;

std::shared_ptr<SceneTrans> pan(Point dir) {
    return std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, dir);
}
std::shared_ptr<SceneTrans> fade() {
    return std::make_shared<SceneTrans>(SceneTrans::TRANS_FADE);
}
// With this transition openScene runs through to the arrival before it returns, so a test can
// change scenes without stepping the clock.
std::shared_ptr<SceneTrans> none() {
    return std::make_shared<SceneTrans>(SceneTrans::TRANS_NONE);
}

Navi& navi() {
    return Navi::ref();
}

// Booted, with scene A in front and the log empty.
class NaviTest : public ::testing::Test {
public:
    // A is opened without a tween, so it has fully arrived when openScene returns and the
    // navigator is unlocked for the test's first request. Taking the log afterwards drops the
    // lines of the boot and of A's arrival.
    void SetUp() override {
        rig.boot();
        navi().openScene(A, false, none());
        rig.log.take();
    }

    // The progress of the running transition.
    double progress() const { return navi().tween() ? navi().tween()->progress() : -1; }
    std::uint32_t planeCol() const { return navi().colourPlane()->color(); }

    // Must stay the first member: members are initialised in declaration order, and the scene
    // classes below are made by calling rig.define.
    NaviRig rig;
    SceneClass A = rig.define("A", COL_A);
    SceneClass B = rig.define("B", COL_B);
    SceneClass M = rig.define("M", COL_M);
    SceneClass N = rig.define("N", COL_N);
    // The false makes a scene that is not ready when built. The navigator then waits, locked,
    // until the test calls finishLoading() on it.
    SceneClass Later = rig.define("Later", COL_B, false);
};

// --- event sequences -----------------------------------------------------------------------

struct Scenario {
    // Becomes the last part of the test's name, so it has to be unique among the cases and a valid
    // GoogleTest name, without spaces or dashes.
    const char* name;
    std::function<void(NaviTest&)> before; // from A in front, run to idle
    std::function<void(NaviTest&)> act;
    Lines atRequest; // by the time the request returns
    Lines atEnd;     // once the transition has run out
};

// The lambdas of a Scenario are written outside the fixture and reach its scene classes and rig
// through a NaviTest reference, which is why those members are public.
class NaviScenarioTest : public NaviTest, public ::testing::WithParamInterface<Scenario> {};

// Takes the log twice, once when the request returns and once after the transition, so a line that
// comes too early or too late fails even if the overall order is right.
TEST_P(NaviScenarioTest, EventsAndCallsComeInOrderWithTheirFlags) {
    const Scenario& s = GetParam();
    // The preparation must be finished before the request under test, since a request during a
    // transition is ignored. Its log lines are thrown away so that the expected lists hold the
    // lines of act alone.
    if (s.before) {
        s.before(*this);
        ASSERT_TRUE(rig.runToIdle());
        rig.log.take();
    }
    s.act(*this);
    EXPECT_EQ(rig.log.take(), s.atRequest);
    // For a case that already ended within the request there is nothing left to run; this must
    // still report idle and add no lines.
    ASSERT_TRUE(rig.runToIdle());
    EXPECT_EQ(rig.log.take(), s.atEnd);
}

// A line such as "A.willExit(0)" is a call on the scene, and "WILL_EXIT A 0 0" is the event that
// follows it. In these tables the call's flag equals the event's second flag for an exit and its
// first flag for an arrival. The second is 1 in "WILL_EXIT A 0 1", when a modal covers A, and the
// first is 1 in "DID_ARRIVE A 1 0", when a dismissal brings A back.
const Lines kSwapStart = {"A.willExit(0)", "WILL_EXIT A 0 0", "B.willArrive(0)",
                          "WILL_ARRIVE B 0 0"};
// The old scene is disposed after its exit event and before the new scene hears didArrive. The
// dispose line is missing where a modal opens over A, because A is kept for the dismissal.
const Lines kSwapEnd = {"A.didExit(0)", "DID_EXIT A 0 0", "A.dispose", "B.didArrive(0)",
                        "DID_ARRIVE B 0 0"};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Scenario. It makes a failure show the case's name instead of the raw bytes of the struct.
void PrintTo(const Scenario& s, std::ostream* os) {
    *os << s.name;
}

// Takes the first list by value, so appending to it leaves the shared constants unchanged.
Lines joined(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Two patterns are easy to misread. Replacing a modal passes 0 to M.willExit but 1 to M.didExit. A
// dismissal calls willExit and willArrive on the scenes without sending WILL_EXIT or WILL_ARRIVE
// events, while both DID events are sent. A case without a preparation starts directly from A.
INSTANTIATE_TEST_SUITE_P(
    Cases, NaviScenarioTest,
    ::testing::Values(
        Scenario{"Pan", nullptr,
                 [](NaviTest& t) { navi().openScene(t.B, false, pan(SceneTrans::DIR_LEFT)); },
                 kSwapStart, kSwapEnd},
        Scenario{"Fade", nullptr, [](NaviTest& t) { navi().openScene(t.B, false, fade()); },
                 kSwapStart, kSwapEnd},
        Scenario{"NoneEndsWithinTheRequest",
                 nullptr,
                 [](NaviTest& t) { navi().openScene(t.B, false, none()); },
                 joined(kSwapStart, kSwapEnd),
                 {}},
        Scenario{"ModalOverScene",
                 nullptr,
                 [](NaviTest& t) { navi().openScene(t.M, true, pan(SceneTrans::DIR_RIGHT)); },
                 {"A.willExit(1)", "WILL_EXIT A 0 1", "M.willArrive(0)", "WILL_ARRIVE M 0 0"},
                 {"A.didExit(1)", "DID_EXIT A 0 1", "M.didArrive(0)", "DID_ARRIVE M 0 0"}},
        Scenario{
            "RequestWhileModalReplacesIt",
            [](NaviTest& t) { navi().openScene(t.M, true, pan(SceneTrans::DIR_RIGHT)); },
            [](NaviTest& t) { navi().openScene(t.N); },
            {"M.willExit(0)", "WILL_EXIT M 0 0", "N.willArrive(0)", "WILL_ARRIVE N 0 0"},
            {"M.didExit(1)", "DID_EXIT M 0 1", "M.dispose", "N.didArrive(0)", "DID_ARRIVE N 0 0"}},
        Scenario{
            "Dismissal",
            [](NaviTest& t) { navi().openScene(t.M, true, pan(SceneTrans::DIR_RIGHT)); },
            [](NaviTest&) { navi().dismissModal(); },
            {"M.willExit(0)", "A.willArrive(1)"},
            {"M.didExit(0)", "DID_EXIT M 0 0", "M.dispose", "A.didArrive(1)", "DID_ARRIVE A 1 0"}},
        Scenario{
            "DismissalOfAReplacement",
            [](NaviTest& t) {
                navi().openScene(t.M, true, fade());
                // Without this the next request would meet a running fade and be ignored, and M
                // would stay in front.
                t.rig.runToIdle();
                // N is asked for as a plain scene but takes over M's place as the modal, so the
                // dismissal that follows is legal and leads back to A.
                navi().openScene(t.N, false, fade());
            },
            [](NaviTest&) { navi().dismissModal(); },
            {"N.willExit(0)", "A.willArrive(1)"},
            {"N.didExit(0)", "DID_EXIT N 0 0", "N.dispose", "A.didArrive(1)", "DID_ARRIVE A 1 0"}},
        Scenario{"DismissalWithoutATweenEndsWithinTheCall",
                 [](NaviTest& t) { navi().openScene(t.M, true, none()); },
                 [](NaviTest&) { navi().dismissModal(); },
                 {"M.willExit(0)", "A.willArrive(1)", "M.didExit(0)", "DID_EXIT M 0 0", "M.dispose",
                  "A.didArrive(1)", "DID_ARRIVE A 1 0"},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Setup is the first scene, so the log has no exit lines. The plane blends from the start colour
// to the scene's colour, which must be chosen before the boot opens the scene.
TEST(NaviBoot, BootSceneFadesInWithoutExitsFromTheStartColour) {
    NaviRig rig;
    rig.setupCol = 0x000000;
    rig.boot(false);
    EXPECT_EQ(rig.log.take(), (Lines{"Setup.willArrive(0)", "WILL_ARRIVE Setup 0 0"}));
    EXPECT_TRUE(navi().locked());
    rig.step(18);
    // The expected colour is computed from the tween's own progress, so the check does not depend
    // on how far 18 frames bring this fade.
    double p = navi().tween()->progress();
    EXPECT_EQ(navi().colourPlane()->color(),
              ColorUtils::interpolateColor(AppTheme::INITIAL_BG_COL, 0x000000, p));
    ASSERT_TRUE(rig.runToIdle());
    EXPECT_EQ(rig.log.take(), (Lines{"Setup.didArrive(0)", "DID_ARRIVE Setup 0 0"}));
    EXPECT_TRUE(navi().currentSceneIsClass(Scenes::SCENE_SETUP));
    // The empty class is included to show that having no previous scene does not count as a match
    // for having no class.
    for (const SceneClass& c : {Scenes::SCENE_SETUP, Scenes::SCENE_HOME, SceneClass()})
        EXPECT_FALSE(navi().prevSceneIsClass(c)); // nothing has left yet
}

// The rig is made but not booted, so the navigator is still locked. That is also why
// dismissModal() returns quietly here instead of raising an error about a missing modal.
TEST(NaviBoot, EveryRequestIsIgnoredBeforeTheRootCanvas) {
    NaviRig rig;
    SceneClass a = rig.define("A", COL_A);
    navi().openScene(a);
    navi().dismissModal();
    EXPECT_EQ(rig.built("A"), 0);
    EXPECT_TRUE(navi().locked());
}

TEST(NaviBoot, LaysTheLayersOnTheRootCanvas) {
    NaviRig rig;
    rig.boot();
    auto& root = *rig.root;
    ASSERT_EQ(root.numChildren(), 3); // no loading shield off phones and tablets
    // Child 0 is drawn first, so the plane lies behind the scenes and the constant holder in front
    // of them.
    EXPECT_EQ(root.getChildAt(0), navi().colourPlane());
    EXPECT_EQ(root.getChildAt(1), navi().sceneContainer());
    EXPECT_EQ(root.getChildAt(2).get(), &ConstantHolder::ref());
    auto plane = std::dynamic_pointer_cast<display::Image>(navi().colourPlane());
    ASSERT_TRUE(plane);
    EXPECT_EQ(plane->texture(), rig.white);
    EXPECT_EQ(plane->width(), W);
    EXPECT_EQ(plane->height(), H);
    // The two modal shields exist from the boot on but belong to no container. They are put
    // between the scenes when a first modal moves and taken out again afterwards.
    for (const auto& shield : {navi().modalBgSheild(), navi().modalBgColShield()}) {
        EXPECT_TRUE(std::dynamic_pointer_cast<display::Image>(shield));
        EXPECT_FALSE(shield->touchable());
        EXPECT_EQ(shield->parent(), nullptr);
    }
    EXPECT_EQ(navi().loadingSheild(), nullptr);
}

TEST(NaviBoot, OnPhonesAndTabletsTheLoadingShieldLiesTopmostAndNeverShows) {
    // The device type has to be in place before the boot, because the layers are laid there.
    DeviceInfo::ref().deviceType = DeviceInfo::TYPE_MOBILE;
    NaviRig rig;
    SceneClass a = rig.define("A", COL_A), b = rig.define("B", COL_B);
    rig.boot();
    auto shield = navi().loadingSheild();
    ASSERT_TRUE(shield);
    EXPECT_EQ(rig.root->getChildAt(rig.root->numChildren() - 1), shield);
    EXPECT_EQ(shield->color(), AppTheme::LOAD_SHEILD_COL);
    EXPECT_FALSE(shield->touchable());
    navi().openScene(a, false, none());
    navi().openScene(b);
    // Forty frames outlast the 36 of a default pan. The alpha is read before each step, so the
    // first reading falls directly after the request.
    for (int i = 0; i < 40; ++i, rig.step())
        EXPECT_EQ(shield->alpha(), 0);
}

// The third constructor argument leaves out the white texture. There is then no colour plane, the
// stage's own colour follows the scenes in its place, and the modal shield is a display object
// other than an Image.
TEST(NaviBoot, WithoutTheWhiteTextureTheStageTakesTheColour) {
    NaviRig rig(1024, 768, false);
    SceneClass a = rig.define("A", COL_A);
    rig.boot();
    auto& stage = *rig.screen.engine().stage();
    EXPECT_EQ(navi().colourPlane(), nullptr);
    // One child fewer than with the texture, because the plane is missing.
    EXPECT_EQ(rig.root->numChildren(), 2);
    EXPECT_EQ(stage.color(), AppTheme::INITIAL_BG_COL);
    EXPECT_FALSE(std::dynamic_pointer_cast<display::Image>(navi().modalBgSheild()));
    EXPECT_EQ(navi().modalBgSheild()->color(), 0xFF3300u);
    navi().openScene(a);
    rig.runToIdle();
    EXPECT_EQ(stage.color(), COL_A);
}

// --- locking and refusals ------------------------------------------------------------------

TEST_F(NaviTest, RequestsWhileASceneLoadsAreIgnored) {
    // The scene is built but not ready. The navigator is locked from here on, yet A has not been
    // told to exit, so the log stays empty until the load finishes.
    navi().openScene(Later);
    EXPECT_TRUE(navi().locked());
    navi().openScene(B);
    navi().dismissModal(); // locked: not even checked
    EXPECT_EQ(rig.built("B"), 0);
    EXPECT_TRUE(navi().currentSceneIsClass(A)); // still in front and running
    EXPECT_TRUE(rig.log.take().empty());
    // Ends the wait and lets the transition start; the request for B is gone and is not made up
    // for later.
    rig.scene("Later")->finishLoading();
    ASSERT_TRUE(rig.runToIdle());
    EXPECT_TRUE(navi().currentSceneIsClass(Later));
    EXPECT_EQ(rig.built("B"), 0);
}

// Ten frames leave the pan unfinished, so both requests meet a locked navigator. They are dropped
// rather than queued: after the run B is in front and neither scene was ever built.
TEST_F(NaviTest, RequestsWhileATransitionRunsAreIgnored) {
    navi().openScene(B);
    rig.step(10);
    navi().openScene(M, true);
    navi().openScene(N);
    ASSERT_TRUE(rig.runToIdle());
    EXPECT_TRUE(navi().currentSceneIsClass(B));
    EXPECT_EQ(rig.built("M") + rig.built("N"), 0);
}

// Covers an empty class and a named class for which no factory is registered. Both are turned down
// before the navigator locks or sets next(), so a later request would still be accepted.
TEST_F(NaviTest, RequestWithoutAClassChangesNothing) {
    navi().openScene(SceneClass());
    navi().openScene(SceneClass::named("Unregistered", "probe"));
    EXPECT_FALSE(navi().locked());
    EXPECT_EQ(navi().next(), nullptr);
    EXPECT_TRUE(rig.log.take().empty());
}

// The refusal comes before N is built and before the navigator locks. The dismissal at the end
// proves that M is still a working modal with A behind it.
TEST_F(NaviTest, ModalOverModalIsRefusedAndLeavesTheNavigatorUsable) {
    navi().openScene(M, true);
    rig.runToIdle();
    rig.log.take();
    // A try block is used so that the message can be compared as well as the type. FAIL() leaves
    // the test at once if nothing was thrown.
    try {
        navi().openScene(N, true);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[Navi] Unable to load modal over modal");
    }
    EXPECT_FALSE(navi().locked());
    EXPECT_EQ(rig.built("N"), 0);
    EXPECT_TRUE(rig.log.take().empty());
    navi().dismissModal();
    ASSERT_TRUE(rig.runToIdle());
    EXPECT_TRUE(navi().currentSceneIsClass(A));
}

// An unlocked navigator raises an error here, whereas a locked one ignores the same call.
TEST_F(NaviTest, DismissingANonModalSceneRaises) {
    try {
        navi().dismissModal();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[Navi] Cannot dismiss non-modal scene");
    }
    EXPECT_FALSE(navi().locked());
}

// The inner catch compares the message and rethrows, so the outer EXPECT_THROW can still check the
// type. The 3 in the message is the numeric value of TRANS_CUSTOM; a plain SceneTrans of that type
// brings no transition of its own to run.
TEST_F(NaviTest, CustomKindOfAPlainTransitionIsNotFound) {
    EXPECT_THROW(
        {
            try {
                navi().openScene(B, false, std::make_shared<SceneTrans>(SceneTrans::TRANS_CUSTOM));
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Transition (3) not found");
                throw;
            }
        },
        std::runtime_error);
}

// The shield must have no parent when a first modal opens, and even the root canvas counts as one.
// The message names A, the scene in front, and not the modal asked for.
TEST_F(NaviTest, ShieldLeftInAContainerIsReported) {
    rig.root->addChild(navi().modalBgSheild());
    try {
        navi().openScene(M, true);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "[Navi] Modal bg already present (A)");
    }
}

TEST_F(NaviTest, RequestFromOnDidArriveStartsBeforeTheArrivalEvent) {
    navi().openScene(B, false, fade());
    // The handler can be set only after openScene, because B does not exist earlier. The fade
    // leaves time for that before didArrive comes.
    rig.scene("B")->onMoment = [this](const std::string& moment) {
        if (moment == "didArrive") navi().openScene(N, false, fade());
    };
    rig.log.take();
    // Steps until B is current instead of running to idle, which would also finish the nested fade
    // to N. The limit of 60 frames keeps a failure from looping forever.
    for (int i = 0; i < 60 && !navi().currentSceneIsClass(B); ++i)
        rig.step();
    // The navigator is already unlocked when it calls B.didArrive, so the nested request is
    // accepted and logs its whole start before the outer request gets to send DID_ARRIVE for B.
    EXPECT_EQ(rig.log.take(), (Lines{"A.didExit(0)", "DID_EXIT A 0 0", "A.dispose",
                                     "B.didArrive(0)", "B.willExit(0)", "WILL_EXIT B 0 0",
                                     "N.willArrive(0)", "WILL_ARRIVE N 0 0", "DID_ARRIVE B 0 0"}));
    EXPECT_TRUE(navi().locked());
    EXPECT_TRUE(navi().nextSceneIsClass(N));
    ASSERT_TRUE(rig.runToIdle());
    EXPECT_TRUE(navi().currentSceneIsClass(N));
}

// --- class queries -------------------------------------------------------------------------

// "current|next|previous" by class name, "-" for none.
std::string answers(const std::vector<std::pair<std::string, SceneClass>>& classes) {
    // Takes one of the three query methods as a member pointer and returns the name of the first
    // listed class it accepts. Both return statements must give a std::string, since a bare "-"
    // would make the deduced types differ.
    auto which = [&](auto query) {
        for (const auto& [name, cls] : classes)
            if ((navi().*query)(cls)) return name;
        return std::string("-");
    };
    return which(&Navi::currentSceneIsClass) + "|" + which(&Navi::nextSceneIsClass) + "|" +
           which(&Navi::prevSceneIsClass);
}

TEST_F(NaviTest, ClassQueriesAnswerForEachMoment) {
    std::vector<std::pair<std::string, SceneClass>> classes = {
        {"Setup", Scenes::SCENE_SETUP}, {"A", A}, {"B", B}, {"Q", {}}};
    Lines seen;
    // Reads the class list by reference, so Q's real class, filled in just below, is the one being
    // queried.
    auto note = [&](const std::string& moment) { seen.push_back(moment + " " + answers(classes)); };
    SceneClass q = SceneClass::named("Q", "probe");
    classes.back().second = q;
    // The factory itself is observed: while it runs, the next scene is still "-", and from Q.added
    // onwards it is Q.
    q.registerFactory([&](const ConfigData&) {
        note("constructor");
        auto made = std::make_shared<ProbeScene>(q, COL_B, true, rig.log);
        made->onMoment = [&](const std::string& m) { note("Q." + m); };
        return made;
    });
    rig.scene("A")->onMoment = [&](const std::string& m) { note("A." + m); };
    navi().addTransitionListener([&](const SceneTrans&) { note("transition"); });
    // Removed again after a single frame, so the expected list holds one "step" line instead of
    // one for each frame.
    auto progress = navi().addTransitionProgressListener([&](double) { note("step"); });
    navi().on<NaviEvent>(NaviEvent::SCENE_DID_ARRIVE, [&](NaviEvent&) { note("DID_ARRIVE"); });

    navi().openScene(q, false, pan(SceneTrans::DIR_UP));
    rig.step();
    navi().removeTransitionProgressListener(progress);
    rig.runToIdle();
    // Current, next and previous change together, after A.didExit and before Q.didArrive. Up to
    // then the previous scene is still Setup, although it left before this request.
    EXPECT_EQ(seen, (Lines{"constructor A|-|Setup", "Q.added A|Q|Setup", "A.willExit A|Q|Setup",
                           "Q.willArrive A|Q|Setup", "transition A|Q|Setup", "step A|Q|Setup",
                           "A.didExit A|Q|Setup", "Q.didArrive Q|-|A", "DID_ARRIVE Q|-|A"}));
}

TEST_F(NaviTest, DuringADismissalTheModalIsCurrentAndTheBackgroundNext) {
    navi().openScene(M, true, pan(SceneTrans::DIR_RIGHT));
    rig.runToIdle();
    std::vector<std::pair<std::string, SceneClass>> classes = {{"A", A}, {"M", M}};
    Lines seen;
    // Set after M has arrived, so only the moments of its exit are recorded.
    rig.scene("M")->onMoment = [&](const std::string& m) {
        seen.push_back(m + " " + answers(classes));
    };
    navi().dismissModal();
    rig.runToIdle();
    // Both next and previous answer A here: the dismissal leads to the scene that was in front
    // before the modal. Once it is over, M has become the previous scene.
    EXPECT_EQ(seen, (Lines{"willExit M|A|A", "didExit M|A|A"}));
    EXPECT_EQ(answers(classes), "A|-|M");
}

// Exact classes: a scene of a subclass is not of its base class.
class BaseProbe : public ProbeScene {
public:
    static inline const SceneClass CLASS = SceneClass::named("BaseProbe", "probe");
    // Takes the class as an argument so that SubProbe can pass its own. The scene then reports
    // SubProbe's class even though it also is a BaseProbe object.
    BaseProbe(SceneClass cls, testsupport::CallLog& log) : ProbeScene(cls, COL_A, true, log) {}
};
class SubProbe : public BaseProbe {
public:
    static inline const SceneClass CLASS = SceneClass::named("SubProbe", "probe");
    explicit SubProbe(testsupport::CallLog& log) : BaseProbe(CLASS, log) {}
};

TEST_F(NaviTest, CurrentSceneOfASubclassIsNotOfTheBaseClass) {
    SubProbe::CLASS.registerFactory(
        [this](const ConfigData&) { return std::make_shared<SubProbe>(rig.log); });
    BaseProbe::CLASS.registerFactory([this](const ConfigData&) {
        return std::make_shared<BaseProbe>(BaseProbe::CLASS, rig.log);
    });
    // Opened without a tween, so the queries below already see it as the current scene and A as
    // the previous one.
    navi().openScene(SubProbe::CLASS, false, none());
    EXPECT_TRUE(navi().currentSceneIsClass(SubProbe::CLASS));
    EXPECT_FALSE(navi().currentSceneIsClass(BaseProbe::CLASS));
    EXPECT_TRUE(navi().prevSceneIsClass(A));
}

} // namespace
