/*
 * Opens alerts on a test stage, drives them with taps, touch phases and back keys, and checks what
 * reaches the button callback, the dismiss handler and the scene underneath. The fixture lays down
 * a stage-sized quad first, so a touch that an alert lets through shows in touchesBelow, while
 * buttons reported through showTwo() collect in chosen. The later tests measure panels and
 * buttons, sample drawn pixels for colours and read the text fields for fonts and cuts.
 */
#include "platform/ui/Alert.hpp"

#include "platform/display/Button.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/runtime/Runtime.hpp"
#include "tests/platform/ui/UiFixture.hpp"

#include <any>
#include <string>
#include <vector>

using namespace display;
using ui::Alert;
using ui::AlertButton;

namespace {

struct AlertTest : uitest::UiFixture {
    // At W by H it is hit by a touch anywhere on the stage that nothing above it takes. The
    // initialiser may use stage() because the base fixture is constructed first.
    std::shared_ptr<Quad> below = stage().addChild(std::make_shared<Quad>(W, H, 0x3366AA));
    int touchesBelow = 0;
    std::vector<AlertButton> chosen;

    void SetUp() override {
        // Counts events, not taps: one tap that gets through adds 2.
        below->on<TouchEvent>(TouchEvent::TOUCH, [this](TouchEvent&) { ++touchesBelow; });
    }
    // Button 0 is Cancel, without data; button 1 is OK, the call to action, carrying the int 42.
    // The callback writes to this fixture and must not run after it is gone.
    std::shared_ptr<Alert> showTwo() {
        return Alert::show("Exit app?", "https://example.org", {{"Cancel"}, {"OK", true, 42}},
                           [this](const AlertButton& b) { chosen.push_back(b); });
    }
};

} // namespace

TEST_F(AlertTest, ShieldSwallowsTouchesUntilAButtonClosesItWithItsLabelAndData) {
    auto alert = showTwo();
    tap(5, 5); // on the shield, outside the panel
    EXPECT_EQ(touchesBelow, 0);
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(alert->isOpen());

    tapCentre(*alert->buttonAt(1));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].label, "OK");
    // The cast must name the exact stored type; another one, even long, would throw bad_any_cast.
    EXPECT_EQ(std::any_cast<int>(chosen[0].data), 42);
    EXPECT_FALSE(alert->isOpen());
    EXPECT_TRUE(alert->disposed());
    EXPECT_EQ(alert->parent(), nullptr);
    EXPECT_EQ(touchesBelow, 0) << "the closing press belongs to the alert";

    tap(5, 5); // the alert is gone: the scene below hears touches again
    EXPECT_EQ(touchesBelow, 2);
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(AlertTest, APressSlidOffAButtonClosesNothing) {
    auto alert = showTwo();
    Rectangle b = alert->buttonAt(0)->getBounds(nullptr);
    touch(TouchPhase::Began, b.x + 4, b.y + 4);
    // The press starts 4 points inside Cancel's corner and is released outside the panel, so a
    // began touch alone must not count as a choice.
    touch(TouchPhase::Moved, 5, 5);
    touch(TouchPhase::Ended, 5, 5);
    EXPECT_TRUE(alert->isOpen());
    EXPECT_TRUE(chosen.empty());
}

TEST_F(AlertTest, TheCallbackMayShowTheNextAlertOnTop) {
    std::shared_ptr<Alert> next;
    auto first = Alert::show("Ask an adult for help", "Select the number divisible by 7",
                             {{"12"}, {"21"}, {"34"}, {"45"}}, [&](const AlertButton& b) {
                                 chosen.push_back(b);
                                 next = Alert::show("Again", "", {{"OK"}});
                             });
    tapCentre(*first->buttonAt(2));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].label, "34");
    ASSERT_TRUE(next);
    // The last child is drawn on top, and index -1 means the closed alert has already left the
    // stage.
    EXPECT_EQ(stage().getChildAt(stage().numChildren() - 1), next);
    EXPECT_EQ(stage().getChildIndex(first.get()), -1);
    first.reset(); // the last reference to the closed one
    tapCentre(*next->buttonAt(0));
    EXPECT_FALSE(next->isOpen());
}

TEST_F(AlertTest, AGoneOwnerCancelsTheAlertAndIsNeverCalled) {
    // An owner can go in two ways: disposed while a reference is still held, or released without
    // dispose() by its last reference.
    for (bool disposeIt : {true, false}) {
        SCOPED_TRACE(disposeIt ? "owner disposed" : "owner released");
        auto owner = std::make_shared<Sprite>();
        bool called = false;
        // The lambda takes a raw pointer: a captured shared_ptr would keep the owner alive, and
        // reset() below would release nothing.
        auto alert =
            Alert::show("Are you sure?", "All progress will be lost", {{"Cancel"}, {"Reset", true}},
                        [owner = owner.get(), &called](const AlertButton&) {
                            called = true;
                            owner->setX(1); // would touch a dead scene
                        });
        alert->setOwner(owner);
        if (disposeIt)
            owner->dispose();
        else
            owner.reset();
        EXPECT_FALSE(alert->isOpen());
        EXPECT_EQ(alert->parent(), nullptr);
        // A valid index after the owner has gone must still not reach the callback, which in the
        // second pass would write through a dangling pointer.
        alert->close(1);
        EXPECT_FALSE(called);
    }
}

TEST_F(AlertTest, CancelTakesItAwaySilently) {
    auto alert = showTwo();
    alert->cancel();
    EXPECT_EQ(alert->parent(), nullptr);
    alert->close(0);
    // The tap lands where the panel stood, and its two events reach the quad again.
    tap(W / 2, H / 2);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(touchesBelow, 2);
}

// The back key, as a native dialog takes it: the newest alert closes with no button pressed,
// the scene below does not hear the key and the app does not quit; with no alert left the key
// reaches the scene again.
TEST_F(AlertTest, TheBackKeyClosesTheNewestAlertUnansweredAndGoesNoFurther) {
    runtime::Runtime::resetForTests(); // no quit left over from an earlier test
    auto& rt = runtime::Runtime::ref();
    int sceneKeys = 0;
    // The comma expression counts the key, then returns true. The scene listens before either
    // alert opens, so a count still at 0 after two keys means the alerts took them.
    runtime::ListenerId scene = rt.onBackKey([&] { return ++sceneKeys, true; });
    auto lower = showTwo();
    int dismissed = 0;
    lower->setOnDismiss([&] { ++dismissed; });
    auto upper = Alert::show("Ask an adult for help", "Select the number divisible by 7",
                             {{"12"}, {"21"}}, [&](const AlertButton& b) { chosen.push_back(b); });
    bool upperDismissed = false;
    upper->setOnDismiss([&] { upperDismissed = true; });

    rt.backKey();
    EXPECT_FALSE(upper->isOpen());
    EXPECT_EQ(upper->parent(), nullptr);
    EXPECT_TRUE(upperDismissed);
    EXPECT_TRUE(lower->isOpen()) << "one key, one alert";
    rt.backKey();
    EXPECT_FALSE(lower->isOpen());
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(chosen.empty()) << "no button reported";
    EXPECT_EQ(sceneKeys, 0);
    EXPECT_FALSE(rt.quitting());

    // Third key, no alert open: the scene gets it, and dismissed stays at 1 because a closed alert
    // must not fire its handler again.
    rt.backKey();
    EXPECT_EQ(sceneKeys, 1);
    EXPECT_EQ(dismissed, 1);
    // Closed by a button or cancelled, an alert leaves the key alone too.
    showTwo()->close(0);
    showTwo()->cancel();
    rt.backKey();
    EXPECT_EQ(sceneKeys, 2);
    // The runtime outlives this test and the listener refers to a local; left in place, a later
    // key would write to a dead variable.
    rt.removeListener(scene);
}

TEST_F(AlertTest, ButtonsSitSideBySideWhenTheyFitAndStackWhenNot) {
    struct Case {
        std::vector<AlertButton> buttons;
        bool stacked;
    };
    // Label width decides the layout: four two-digit labels fit in a row, two whole phrases do
    // not.
    std::vector<Case> cases{
        {{{"12"}, {"21"}, {"34"}, {"45"}}, false},
        {{{"Cancel"}, {"OK"}}, false},
        {{{"Open the store page in the browser"}, {"Stay in the app and keep playing"}}, true},
    };
    for (auto& c : cases) {
        auto alert = Alert::show("Title", "Message", c.buttons);
        SCOPED_TRACE(c.buttons[0].label);
        Rectangle panel = alert->panel()->getBounds(nullptr);
        EXPECT_LE(panel.width, alert->style().maxWidth);
        EXPECT_NEAR(panel.x + panel.width / 2, W / 2, 1) << "centred";
        EXPECT_NEAR(panel.y + panel.height / 2, H / 2, 1);
        for (int i = 0; i < alert->numButtons(); ++i) {
            Rectangle b = alert->buttonAt(i)->getBounds(nullptr);
            EXPECT_GE(b.x, panel.x);
            EXPECT_LE(b.right(), panel.right() + 1e-9);
            EXPECT_LE(b.bottom(), panel.bottom() + 1e-9);
            if (i == 0) continue;
            Rectangle prev = alert->buttonAt(i - 1)->getBounds(nullptr);
            // Stacked buttons need a gap, since touching edges fail the strict comparison; buttons
            // in a row share one exact top.
            if (c.stacked)
                EXPECT_GT(b.y, prev.bottom());
            else
                EXPECT_EQ(b.y, prev.y);
        }
        alert->cancel();
    }
}

TEST_F(AlertTest, CallToActionButtonTakesItsOwnColour) {
    auto alert = showTwo();
    screen.draw();
    const ui::AlertStyle& s = alert->style();
    for (int i = 0; i < 2; ++i) {
        Rectangle b = alert->buttonAt(i)->getBounds(nullptr);
        std::uint32_t want = i == 1 ? s.ctaButtonColor : s.buttonColor;
        // Samples 3 points in from the left edge at half height, to meet the button's fill and not
        // its label.
        EXPECT_TRUE(testsupport::colorsNear(screen.rgbAtPoint(b.x + 3, b.y + b.height / 2), want))
            << i << ": " << testsupport::hexColor(screen.rgbAtPoint(b.x + 3, b.y + b.height / 2));
    }
}

TEST_F(AlertTest, SmallFontModeKeepsToItsBoxAndCutsALongMessage) {
    // 60 copies of 67 characters make 4,020, far more than a 310-point box can show at size 10.
    std::string longText;
    for (int i = 0; i < 60; ++i)
        longText += "TypeError: Error #1009: Cannot access a property of a null object. ";
    auto alert =
        Alert::show("Runtime error", longText, {{"OK"}}, nullptr, theme->smallFontAlertStyle());
    Rectangle panel = alert->panel()->getBounds(nullptr);
    EXPECT_LE(panel.width, 310);
    EXPECT_LE(panel.height, 310);
    EXPECT_GT(panel.height, 290) << "the message fills what the limit leaves";
    const TextFormat& f = alert->messageField()->format();
    EXPECT_EQ(f.font, "SourceSansPro");
    EXPECT_EQ(f.size, 10);
    EXPECT_EQ(f.color, 0xFFFFFFu);
    EXPECT_EQ(f.horizontalAlign, HAlign::Left);
    EXPECT_EQ(f.verticalAlign, VAlign::Top);
    EXPECT_EQ(alert->titleField()->x(), 2) << "inner margin";
    EXPECT_EQ(alert->titleField()->y(), 2);
    EXPECT_NEAR(alert->messageField()->y(), alert->titleField()->bounds().bottom() + 2, 1e-9);
    // A clip rectangle marks a message that was cut. It is asserted because it is dereferenced
    // below.
    ASSERT_TRUE(alert->messageField()->clipRect());
    Rectangle ok = alert->buttonAt(0)->getBounds(nullptr);
    EXPECT_GE(ok.y, panel.y + alert->messageField()->clipRect()->bottom());
    keep("alert-small-font");
}

TEST_F(AlertTest, ALinkLongerThanTheLineIsCutIntoLinesThatFit) {
    // There are no spaces in it, so wrapping between words alone would leave one overlong line.
    const std::string url =
        "https://play.example.org/store/apps/details?id=org.example.pelmorahindi.alphabet";
    auto alert = Alert::show("Exit app?", url, {{"Cancel"}, {"OK", true}});
    const TextField& message = *alert->messageField();
    EXPECT_GT(message.numLines(), 1);
    EXPECT_LE(message.textBounds().right(), message.boxWidth());
    std::string joined = message.text();
    // The cuts are newlines in the text; once they are erased, the rest has to match character for
    // character.
    std::erase(joined, '\n');
    EXPECT_EQ(joined, url) << "nothing lost at the cuts";
    keep("alert-link");
}
