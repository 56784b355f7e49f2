#pragma once
#include "platform/analytics/AppInfo.hpp"
#include "platform/analytics/HitAnswer.hpp"
#include "platform/analytics/TrackerConfig.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace runtime {
class KeyValueStore;
class Runtime;
} // namespace runtime

namespace analytics {

class HitSender;

// The analytics client: screen-view hits for one tracking id, as one client (its id kept in
// the local store), sent on a worker thread so no frame waits for the network.
//
// Answers: each hit's answer is held until delivered to the answer listener on the caller's
// thread. When a runtime exists as the tracker is made, delivery is an event on its queue
// (Runtime::post) and the runtime's shutdown stops the worker; without one, pumpAnswers()
// delivers them. A failure only ever becomes an answer, never an exception.
class Tracker {
public:
    using AnswerListener = std::function<void(const HitAnswer&)>;

    // `store` is the database of the client id; null for the app's own.
    explicit Tracker(std::string trackingId, TrackerConfig config = {},
                     runtime::KeyValueStore* store = nullptr);
    ~Tracker();
    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;

    // Added to every later hit.
    void setAppInfo(AppInfo info);
    // One screen-view hit; returns at once. False when dropped (stopped, or too many waiting).
    bool sendScreenView(const std::string& screenName);

    void setAnswerListener(AnswerListener listener);
    // Delivers the answers that have come in; returns how many.
    std::size_t pumpAnswers();
    std::size_t answersWaiting() const;
    // Stops the worker at once; later hits are dropped. The runtime's shutdown calls it.
    void stop();

    const std::string& trackingId() const { return trackingId_; }
    const std::string& clientId() const { return clientId_; }
    const TrackerConfig& config() const { return config_; }
    const std::optional<AppInfo>& appInfo() const { return appInfo_; }

private:
    struct Inbox;

    static std::size_t deliver(Inbox& inbox);
    void receive(const HitAnswer& answer);

    std::string trackingId_;
    TrackerConfig config_;
    std::string clientId_;
    std::optional<AppInfo> appInfo_;
    std::shared_ptr<Inbox> inbox_;
    std::unique_ptr<HitSender> sender_;
    runtime::Runtime* runtime_ = nullptr;
    std::uint64_t shutdownHook_ = 0;
};

} // namespace analytics
