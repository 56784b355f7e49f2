/*
 * Drives the analytics tracker over real HTTP against a server on this machine, checking both the
 * request that arrives and the answer that comes back. A send only queues the hit; its answer is
 * held until the test pumps the tracker or steps the runtime, and then reaches the listener. The
 * tests therefore wait twice, once for the request and once for the answer. The later ones cover
 * failed sends, a tracker destroyed before its answer is delivered, and stopping with a hit in
 * flight.
 */
#include "platform/analytics/Tracker.hpp"

#include "platform/analytics/ClientId.hpp"
#include "platform/runtime/AppDescriptor.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "platform/runtime/Runtime.hpp"
#include "tests/support/LocalHttpServer.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <thread>

namespace {

using analytics::HitAnswer;
using analytics::Tracker;
using analytics::TrackerConfig;
using testsupport::LocalHttpServer;
using Fields = std::vector<std::pair<std::string, std::string>>;
using Clock = std::chrono::steady_clock;

// Forcing POST by default lets tests read the form from hit.body whatever its length; the encoding
// cases pass false to see the tracker choose the method.
TrackerConfig at(const std::string& url, bool forcePost = true) {
    TrackerConfig c;
    c.forcePost = forcePost;
    c.collectUrl = url;
    return c;
}

// Pumps until `count` answers have come (or 10 s have passed).
std::vector<HitAnswer> answersOf(Tracker& tracker, size_t count) {
    std::vector<HitAnswer> got;
    tracker.setAnswerListener([&](const HitAnswer& a) { got.push_back(a); });
    // On timeout the list comes back short instead of failing here, so callers check its size
    // before they index it.
    for (auto end = Clock::now() + std::chrono::seconds(10);
         got.size() < count && Clock::now() < end;)
        if (tracker.pumpAnswers() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The listener refers to the local list, so it must be removed before the function returns; a
    // later answer would write into a dead vector.
    tracker.setAnswerListener(nullptr);
    return got;
}

// The runtime is one object for the whole process, and the tracker is never handed it: a test that
// wants delivery through the runtime calls this before making its tracker.
runtime::Runtime& headlessRuntime() {
    runtime::Options o;
    o.headless = true;
    runtime::Runtime::ref().init(o);
    return runtime::Runtime::ref();
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class TrackerTest : public testing::Test {
protected:
    std::unique_ptr<Tracker> make(const TrackerConfig& config, const std::string& id = "UA-1234-5",
                                  runtime::KeyValueStore* store = nullptr) {
        return std::make_unique<Tracker>(id, config, store ? store : &db);
    }

    // Members are built from top to bottom, so dir exists before db opens a file in it. The
    // trackers are locals of the test bodies and are gone before the store they point to.
    LocalHttpServer server;
    std::string dir = testsupport::freshTempDir("analytics");
    runtime::KeyValueStore db{dir + "/store.db"};
};

TEST_F(TrackerTest, ScreenViewIsOneFormPostWithTheAppAndClient) {
    auto tracker = make(at(server.url("/collect")));
    tracker->setAppInfo(analytics::AppInfo::fromDescriptor());
    ASSERT_TRUE(tracker->sendScreenView("Home"));
    ASSERT_TRUE(server.waitForRequests(1));
    auto hit = server.requests().at(0);
    EXPECT_EQ(hit.method, "POST");
    EXPECT_EQ(hit.target, "/collect");
    EXPECT_EQ(hit.headers["content-type"], "application/x-www-form-urlencoded");
    EXPECT_TRUE(analytics::ClientId::isV4(tracker->clientId())) << tracker->clientId();
    // The comparison is of an ordered list, so an extra, missing or moved field fails too. The an,
    // aid and av fields come from setAppInfo; the encoding test skips that call and expects none
    // of them.
    EXPECT_EQ(LocalHttpServer::formFields(hit.body),
              (Fields{{"v", "1"},
                      {"tid", "UA-1234-5"},
                      {"cid", tracker->clientId()},
                      {"t", "screenview"},
                      {"an", runtime::descriptor::NAME},
                      {"aid", runtime::descriptor::ID},
                      {"av", runtime::descriptor::VERSION_LABEL},
                      {"cd", "Home"}}));
    // A request seen by the server does not mean its answer is back yet, so the answer is waited
    // for separately.
    auto answers = answersOf(*tracker, 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok());
    EXPECT_EQ(answers[0].status, 200);
}

// The output operator makes gtest name a failing case by its label instead of dumping the bytes of
// the struct.
struct EncodingCase {
    const char* label;
    bool forcePost;
    std::string screenName;
    const char* method;
    friend std::ostream& operator<<(std::ostream& o, const EncodingCase& c) { return o << c.label; }
};

class TrackerEncoding : public TrackerTest, public testing::WithParamInterface<EncodingCase> {};

// Ids and names are data: separators inside them must not split or add fields.
TEST_P(TrackerEncoding, EveryValueArrivesWholeAndEscaped) {
    const auto& c = GetParam();
    // Left unescaped, this id would end at the ampersand and add a second cd field with the value
    // Evil.
    const std::string id = "UA-1 2&cd=Evil";
    auto tracker = make(at(server.url("/c?k=1"), c.forcePost), id);
    ASSERT_TRUE(tracker->sendScreenView(c.screenName));
    ASSERT_TRUE(server.waitForRequests(1));
    auto hit = server.requests().at(0);
    EXPECT_EQ(hit.method, c.method);
    EXPECT_EQ(hit.path(), "/c");
    std::string form = hit.method == std::string("POST") ? hit.body : hit.query();
    // The raw text is checked before decoding, since a decoded comparison could hide how the space
    // was written: it must be %20, with & as %26 and = as %3D. The closing & shows that the value
    // ends there.
    EXPECT_NE(form.find("tid=UA-1%202%26cd%3DEvil&"), std::string::npos) << form;
    Fields fields = LocalHttpServer::formFields(form);
    // The collect address already has a query, k=1. A GET hit must keep it and append its own
    // fields, so it is checked and dropped here to compare both methods with one list; for a POST
    // it stays in the address.
    if (hit.method == std::string("GET")) {
        ASSERT_EQ(fields.front(), (std::pair<std::string, std::string>{"k", "1"}));
        fields.erase(fields.begin());
    }
    EXPECT_EQ(fields, (Fields{{"v", "1"},
                              {"tid", id},
                              {"cid", tracker->clientId()},
                              {"t", "screenview"},
                              {"cd", c.screenName}}));
}

// In the last case 2100 ampersands grow to 6300 characters once escaped as %26, too long for a
// query, so the hit is posted although nothing forces it. Labels become test names, which gtest
// limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Hits, TrackerEncoding,
    testing::Values(EncodingCase{"Posted", true, "Home & Away/=\xC3\xBC+%?#", "POST"},
                    EncodingCase{"ShortUnforcedGoesAsQuery", false, "Home & Away/=+%", "GET"},
                    EncodingCase{"LongUnforcedIsPosted", false, std::string(2100, '&'), "POST"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TrackerTest, ClientIdStaysWithItsStore) {
    // Two trackers on the same store must share one id, both in memory and in the hits they send.
    auto first = make(at(server.url()));
    auto second = make(at(server.url()));
    EXPECT_EQ(first->clientId(), second->clientId());
    first->sendScreenView("A");
    second->sendScreenView("B");
    ASSERT_TRUE(server.waitForRequests(2));
    for (const auto& hit : server.requests())
        EXPECT_NE(hit.body.find("cid=" + first->clientId()), std::string::npos) << hit.body;

    runtime::KeyValueStore other(dir + "/other.db");
    EXPECT_NE(make(at(server.url()), "UA-1", &other)->clientId(), first->clientId());

    // A damaged id is replaced, and the new one kept.
    runtime::NamedStore(analytics::ClientId::STORE_NAME, &other)
        .set(analytics::ClientId::FIELD, std::string("not-a-client-id"));
    // The first tracker finds the damaged text and makes a new id; the next one reading the same
    // id shows that it was written back to the store.
    std::string fresh = make(at(server.url()), "UA-1", &other)->clientId();
    EXPECT_TRUE(analytics::ClientId::isV4(fresh)) << fresh;
    EXPECT_EQ(make(at(server.url()), "UA-1", &other)->clientId(), fresh);
}

TEST_F(TrackerTest, ServiceErrorsComeBackAsTheirStatus) {
    LocalHttpServer failing(503);
    auto tracker = make(at(failing.url()));
    tracker->sendScreenView("Home");
    auto answers = answersOf(*tracker, 1);
    ASSERT_EQ(answers.size(), 1u);
    // An HTTP error is still an answer and keeps its code, unlike a send that never got a reply,
    // which reports status 0 and an error text.
    EXPECT_EQ(answers[0].status, 503);
    EXPECT_FALSE(answers[0].ok());
}

struct FailureCase {
    const char* label;
    std::string url; // empty: a loopback port nothing listens on
    friend std::ostream& operator<<(std::ostream& o, const FailureCase& c) { return o << c.label; }
};

class TrackerFailure : public TrackerTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(TrackerFailure, FailedSendReachesNoOneAndThrowsNothing) {
    std::string url = GetParam().url;
    // The port is picked inside the test because the parameter table is built before any test
    // runs, and a port free then could be taken by now.
    if (url.empty()) url = "http://127.0.0.1:" + std::to_string(LocalHttpServer::unusedPort());
    auto tracker = make(at(url));
    // The failure is not known at this point; it arrives later as an answer, just as a success
    // does.
    EXPECT_NO_THROW(tracker->sendScreenView("Home"));
    auto answers = answersOf(*tracker, 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 0);
    EXPECT_FALSE(answers[0].error.empty());
    EXPECT_TRUE(server.requests().empty());
    // The worker lives on for the next hit.
    EXPECT_TRUE(tracker->sendScreenView("Next"));
    EXPECT_EQ(answersOf(*tracker, 1).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Sends, TrackerFailure,
                         testing::Values(FailureCase{"NothingListening", ""},
                                         FailureCase{"NotWeb", "ftp://127.0.0.1/collect"},
                                         FailureCase{"NotAnAddress", "::not a url::"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TrackerTest, WithARuntimeAnswersComeAsEventsOnItsQueue) {
    auto& rt = headlessRuntime();
    auto tracker = make(at(server.url()));
    std::vector<HitAnswer> got;
    tracker->setAnswerListener([&](const HitAnswer& a) { got.push_back(a); });
    tracker->sendScreenView("Home");
    // Nothing calls pumpAnswers here: stepping the runtime alone has to deliver the answer.
    for (auto end = Clock::now() + std::chrono::seconds(10); got.empty() && Clock::now() < end;)
        rt.step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].ok());
}

TEST_F(TrackerTest, AnAnswerAfterTheTrackerIsGoneReachesNothing) {
    auto& rt = headlessRuntime();
    auto tracker = make(at(server.url()));
    int heard = 0;
    tracker->setAnswerListener([&](const HitAnswer&) { ++heard; });
    tracker->sendScreenView("Home");
    // Waits without stepping the runtime, so the answer is queued but not yet delivered when the
    // tracker is destroyed. The step after that must find the event harmless and leave the count
    // at 0.
    for (auto end = Clock::now() + std::chrono::seconds(10);
         tracker->answersWaiting() == 0 && Clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(tracker->answersWaiting(), 1u); // its event is on the queue
    tracker.reset();
    rt.step();
    EXPECT_EQ(heard, 0);
}

class TrackerStop : public TrackerTest, public testing::WithParamInterface<bool> {};

// A hit held by a slow service is cancelled, not waited for to its timeout.
TEST_P(TrackerStop, StoppingCancelsTheHitInFlight) {
    bool viaRuntime = GetParam();
    if (viaRuntime) headlessRuntime();
    LocalHttpServer slow(200, 60);
    TrackerConfig config = at(slow.url());
    // With a limit of a whole minute, an end within 5 seconds cannot be the timeout running out.
    config.timeoutMs = 60000;
    auto tracker = make(config);
    tracker->sendScreenView("Home");
    tracker->sendScreenView("Waiting");
    // Stopping earlier could catch the hit before it was sent, and nothing would be in flight to
    // cancel.
    ASSERT_TRUE(slow.waitForRequests(1));
    auto start = Clock::now();
    if (viaRuntime) {
        runtime::Runtime::ref().shutdown();
        // After the shutdown the tracker object still exists but refuses new hits, and destroying
        // it next must also be quick.
        EXPECT_FALSE(tracker->sendScreenView("Late"));
    }
    tracker.reset();
    EXPECT_LT(secondsSince(start), 5);
    // The second hit was still waiting behind the first, and stopping drops it instead of sending
    // it.
    EXPECT_EQ(slow.requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Stops, TrackerStop, testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "ByRuntimeShutdown" : "ByDestructor");
});

} // namespace
