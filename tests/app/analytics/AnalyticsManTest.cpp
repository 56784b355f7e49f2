/*
 * Drives scene changes through a booted navigator and checks which screen views reach a collection
 * service on the loopback address. A test begins tracking, opens or dismisses scenes one at a
 * time, running each change to idle, and then reads the form fields of the posted hits. The
 * parameterized cases show that without a client the names are still remembered but nothing is
 * sent. The last two tests need no navigator: they check how names are derived and which client
 * the build settings produce.
 */
#include "app/analytics/AnalyticsMan.hpp"

#include "app/core/Navi.hpp"
#include "content/Config.hpp"
#include "platform/runtime/AppDescriptor.hpp"
#include "tests/support/DataFolder.hpp"
#include "tests/support/LocalHttpServer.hpp"
#include "tests/support/NaviRig.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

using testsupport::LocalHttpServer;
using Names = std::vector<std::string>;

Navi& navi() {
    return Navi::ref();
}

// A booted navigator (the boot scene in front, as when tracking begins) and a collection
// service on the loopback address.
class AnalyticsManTest : public testing::Test {
protected:
    // The rig is constructed together with the fixture, but it boots only once the fresh data
    // folder is in use.
    void SetUp() override {
        testsupport::useFreshDataFolder("analytics-man");
        rig.boot();
    }

    // Waits for idle so that one change is finished before the next begins. A failed ASSERT here
    // leaves only this helper, and the test body goes on.
    void open(const SceneClass& cls, bool isModal = false) {
        navi().openScene(cls, isModal);
        ASSERT_TRUE(rig.runToIdle());
    }
    void dismiss() {
        navi().dismissModal();
        ASSERT_TRUE(rig.runToIdle());
    }

    // The screen names of the first `count` hits, in the order they came.
    Names screensSent(size_t count) {
        // Hits arrive asynchronously, so this waits for them first. The loop then reads every
        // request received so far, so a surplus view that has already arrived also fails the
        // comparison.
        EXPECT_TRUE(server.waitForRequests(count));
        Names names;
        for (const auto& hit : server.requests())
            for (const auto& [key, value] : LocalHttpServer::formFields(hit.body))
                if (key == "cd") names.push_back(value);
        return names;
    }

    // Members are built in this order: the rig must precede the scene classes, whose initializers
    // call it, and the server is destroyed after the rig.
    LocalHttpServer server;
    testsupport::NaviRig rig;
    SceneClass Home = rig.define("Home", 0x224488);
    // The registered name differs from the member's name, and it is the registered one that is
    // expected in the hits.
    SceneClass Menu = rig.define("CursiveMenu", 0x884422);
    SceneClass Settings = rig.define("Settings", 0x446688);
};

// Three openings give two views: the second CursiveMenu repeats the last tracked name. The boot
// scene, already in front when tracking begins, adds none.
TEST_F(AnalyticsManTest, ScenesOfOneClassInARowSendOneView) {
    AnalyticsMan man(true, "UA-1234-5", server.url("/collect"));
    man.beginTracking();
    open(Menu);
    open(Menu); // a page turn
    open(Home);
    EXPECT_EQ(screensSent(2), (Names{"CursiveMenu", "Home"}));
    EXPECT_EQ(man.lastTrackedSceneUID, "Home");
    // Posted, with the app's information.
    auto hit = server.requests().at(0);
    EXPECT_EQ(hit.method, "POST");
    auto fields = LocalHttpServer::formFields(hit.body);
    EXPECT_NE(std::find(fields.begin(), fields.end(),
                        std::pair<std::string, std::string>{"an", runtime::descriptor::NAME}),
              fields.end())
        << hit.body;
}

// Dismissing the modal brings Home back in front. Settings was tracked in between, so Home differs
// from the last name and is sent again.
TEST_F(AnalyticsManTest, SettingsOpenedFromHomeAndClosedSendsSettingsThenHome) {
    AnalyticsMan man(true, "UA-1234-5", server.url());
    man.beginTracking();
    open(Home);
    open(Settings, true);
    dismiss();
    EXPECT_EQ(screensSent(3), (Names{"Home", "Settings", "Home"}));
}

struct NoClientCase {
    const char* label;
    bool enabled;
    const char* trackerId;
    friend std::ostream& operator<<(std::ostream& o, const NoClientCase& c) { return o << c.label; }
};

class AnalyticsManNoClient : public AnalyticsManTest,
                             public testing::WithParamInterface<NoClientCase> {};

TEST_P(AnalyticsManNoClient, RemembersNamesAndSendsNothing) {
    const auto& c = GetParam();
    AnalyticsMan man(c.enabled, c.trackerId, server.url());
    // The null tracker is the real guarantee of silence; the server's address is passed so that a
    // stray hit would have somewhere to show up.
    EXPECT_EQ(man.tracker, nullptr);
    man.beginTracking();
    open(Home);
    open(Menu);
    EXPECT_EQ(man.lastTrackedSceneUID, "CursiveMenu");
    man.trackScreenView("Direct");
    EXPECT_TRUE(server.requests().empty());
}

// One case is switched off with a complete id; the others are enabled but have x's in the id. The
// last shows that lower case and just two x's are enough to count as a placeholder.
INSTANTIATE_TEST_SUITE_P(Settings, AnalyticsManNoClient,
                         testing::Values(NoClientCase{"SwitchedOff", false, "UA-1234-5"},
                                         NoClientCase{"PlaceholderId", true, "UA-XXXXXXXX-X"},
                                         NoClientCase{"LowerCasePlaceholder", true, "ua-12xx-1"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Everything up to the double colon is dropped; a name without one is kept whole, and an empty
// name stays empty.
TEST(AnalyticsMan, ScreenNameIsTheClassNameWithoutItsPackage) {
    EXPECT_EQ(AnalyticsMan::screenNameOf("content.scenes::Home"), "Home");
    EXPECT_EQ(AnalyticsMan::screenNameOf("Splash"), "Splash");
    EXPECT_EQ(AnalyticsMan::screenNameOf(""), "");
}

TEST(AnalyticsMan, TheBuildSettingsMakeTheBridgeAndTheClientsDefault) {
    EXPECT_EQ(analytics::TrackerConfig{}.collectUrl, Config::ANALYTICS_COLLECT_URL);
    testsupport::useFreshDataFolder("analytics-ref");
    const auto& tracker = AnalyticsMan::ref().tracker;
    // Holds for either kind of build: a client must exist exactly when analytics is enabled and
    // the id is set. Without one there is nothing more to compare.
    ASSERT_EQ(tracker != nullptr,
              Config::ANALYTICS_ENABLED && Config::isTrackerIdSet(Config::ANALYTICS_TRACKER_ID));
    if (!tracker) return;
    EXPECT_EQ(tracker->trackingId(), Config::ANALYTICS_TRACKER_ID);
    EXPECT_TRUE(tracker->config().forcePost);
    EXPECT_EQ(tracker->config().collectUrl, Config::ANALYTICS_COLLECT_URL);
}

} // namespace
