/*
 * Checks when an outside link really opens: at once, after a confirmation alert, or after a
 * parental gate is answered. The fixture starts a headless runtime, and the tests compare its last
 * opened URL with what they asked for. Answers go in by closing the current alert with a button
 * index, the route the press helper takes after looking a label up. Other tests close the alert by
 * the back key, replace a waiting request with a new one, or destroy the owner while its alert may
 * still exist.
 */
#include "app/core/OutsideLinks.hpp"
#include "app/core/Navi.hpp"
#include "app/utils/RandomSource.hpp"
#include "platform/display/TextField.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/ui/Alert.hpp"
#include "tests/support/SoftwareScreen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct OutsideLinksTest : ::testing::Test {
    testsupport::SoftwareScreen screen{1024, 768};
    // Declared before links, which is built from it: members are constructed in declaration order.
    RandomSource random{3};
    OutsideLinks links{random};

    OutsideLinksTest() {
        runtime::Options o;
        o.headless = true;
        runtime::Runtime::ref().init(o);
    }
    // The runtime is one instance shared by the tests of a process, so a test that expects nothing
    // opened relies on no URL being left from an earlier one.
    static const std::string& opened() { return runtime::Runtime::ref().lastOpenedURL(); }
    // Keeps the button order, so a position in the result is also the index that closes the alert
    // with that button. Without an alert the result is empty.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        auto alert = links.alert();
        for (int i = 0; alert && i < alert->numButtons(); ++i)
            out.push_back(alert->buttonInfoAt(i).label);
        return out;
    }
    // Presses the alert's button with that label.
    void press(const std::string& label) {
        auto found = labels();
        auto it = std::find(found.begin(), found.end(), label);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_NE(it, found.end()) << label;
        // With "Cancel" and "OK" on the alert, pressing "OK" closes it with index 1.
        links.alert()->close(int(it - found.begin()));
    }
    // Needs an open gate, because it reads the options and the answer from it.
    std::string wrongAnswer() const {
        for (const auto& option : links.parentalGate()->options())
            if (option != links.parentalGate()->answer()) return option;
        return "";
    }
};

} // namespace

TEST_F(OutsideLinksTest, WithoutConfirmationTheLinkOpensAtOnce) {
    links.openURL("https://example.org/a");
    EXPECT_EQ(opened(), "https://example.org/a");
    EXPECT_EQ(links.alert(), nullptr);
}

TEST_F(OutsideLinksTest, AConfirmationOpensTheLinkOnlyThroughItsConfirmingButton) {
    links.openURL("https://example.org/b", true);
    ASSERT_NE(links.alert(), nullptr);
    EXPECT_EQ(links.alert()->titleField()->text(), "Exit app?");
    EXPECT_EQ(links.alert()->messageField()->text(), "https://example.org/b");
    EXPECT_EQ(labels(), (std::vector<std::string>{"Cancel", "OK"}));
    press("Cancel");
    EXPECT_EQ(opened(), "");
    links.openURL("https://example.org/b", true);
    press("OK");
    EXPECT_EQ(opened(), "https://example.org/b");
}

TEST_F(OutsideLinksTest, ALinkOpenedAtOnceMeanwhileCancelsTheConfirmedOne) {
    links.openURL("https://example.org/c", true, "Leave?", "No", "Yes");
    // Held here so that the first alert can still be closed after the second request has gone
    // through.
    auto confirmation = links.alert();
    links.openURL("https://example.org/now");
    int yes = 1;
    // Index 1 is "Yes", the confirming button, and still the link opened in between stays the last
    // one.
    confirmation->close(yes);
    EXPECT_EQ(opened(), "https://example.org/now");
}

TEST_F(OutsideLinksTest, ARightAnswerOpensTheLinkAndAWrongOneNothing) {
    links.openURLWithParentGate("https://example.org/store");
    ASSERT_NE(links.parentalGate(), nullptr);
    const ParentalGate& gate = *links.parentalGate();
    EXPECT_EQ(links.alert()->titleField()->text(), "Ask an adult for help");
    EXPECT_EQ(links.alert()->messageField()->text(), "Select the number divisible by " +
                                                         std::to_string(int(gate.divisor())) +
                                                         " to continue");
    EXPECT_EQ(labels(), gate.options());
    // Copied before the press, since the gate is gone once it is answered and the reference must
    // not be used after that.
    std::vector<std::string> firstOptions = gate.options();
    press(wrongAnswer());
    EXPECT_EQ(links.parentalGate(), nullptr);
    EXPECT_EQ(opened(), "");

    links.openURLWithParentGate("https://example.org/store", "Grown-ups", "%divisor%?");
    EXPECT_NE(links.parentalGate()->options(), firstOptions); // a new question
    EXPECT_EQ(links.alert()->titleField()->text(), "Grown-ups");
    press(links.parentalGate()->answer());
    EXPECT_EQ(opened(), "https://example.org/store");
    EXPECT_EQ(links.pendingURL(), "https://example.org/store"); // kept until the next request
}

TEST_F(OutsideLinksTest, ARightAnswerCallsTheCallbackOnceAndItMayAskAgain) {
    int calls = 0;
    links.promptForCallbackWithParentGate([&] {
        ++calls;
        // The pending callback is already cleared while it runs, so the gate it asks for here is
        // not wiped when it returns.
        EXPECT_FALSE(links.hasPendingCallback());
        links.openURLWithParentGate("https://example.org/next");
    });
    EXPECT_FALSE(links.pendingURL());
    press(links.parentalGate()->answer());
    EXPECT_EQ(calls, 1);
    // The callback's own gate is shown; answering it opens its link and calls nothing.
    ASSERT_NE(links.parentalGate(), nullptr);
    press(links.parentalGate()->answer());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(opened(), "https://example.org/next");
}

TEST_F(OutsideLinksTest, AWrongAnswerKeepsTheCallbackUncalled) {
    int calls = 0;
    links.promptForCallbackWithParentGate([&] { ++calls; });
    press(wrongAnswer());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(opened(), "");
}

// The back key closes a gate or a confirmation as no answer: nothing opens, nothing is called,
// no gate is left, and the key is taken (the app does not quit).
TEST_F(OutsideLinksTest, TheBackKeyClosesEachAlertUnanswered) {
    int calls = 0;
    // One row for each way of asking; the counter is shared, so the check after the loop covers
    // every row.
    const std::vector<std::pair<const char*, std::function<void()>>> asks = {
        {"link gate", [&] { links.openURLWithParentGate("https://example.org/store"); }},
        {"callback gate", [&] { links.promptForCallbackWithParentGate([&] { ++calls; }); }},
        {"confirmation", [&] { links.openURL("https://example.org/leave", true); }},
    };
    auto& rt = runtime::Runtime::ref();
    for (const auto& [name, ask] : asks) {
        SCOPED_TRACE(name);
        ask();
        // A weak pointer, so the test itself does not keep the alert alive.
        std::weak_ptr<ui::Alert> alert = links.alert();
        ASSERT_TRUE(alert.lock());
        rt.backKey();
        EXPECT_FALSE(rt.quitting());
        // Passes whether the alert was destroyed or merely closed.
        EXPECT_FALSE(alert.lock() && alert.lock()->isOpen());
        EXPECT_EQ(links.parentalGate(), nullptr);
        EXPECT_FALSE(links.hasPendingCallback());
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(opened(), "");
}

TEST_F(OutsideLinksTest, AGoneOwnerIsNotReachedByItsAlert) {
    auto own = std::make_unique<OutsideLinks>(random);
    own->promptForCallbackWithParentGate([] { FAIL() << "called after its owner went"; });
    std::weak_ptr<ui::Alert> alert = own->alert();
    own.reset();
    // If something else still holds the alert, closing it must not run the callback of the
    // destroyed owner.
    if (auto still = alert.lock()) still->close(0);
}

TEST_F(OutsideLinksTest, NaviOpensLinksThroughTheRuntime) {
    // Goes through Navi instead of the fixture's links; the runtime records the URL in the same
    // place.
    Navi::ref().openURL("mailto:help@example.org");
    EXPECT_EQ(opened(), "mailto:help@example.org");
}
