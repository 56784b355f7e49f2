#include "platform/analytics/Tracker.hpp"

#include "platform/analytics/ClientId.hpp"
#include "platform/analytics/Hit.hpp"
#include "platform/analytics/HitSender.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "platform/runtime/Runtime.hpp"

#include <mutex>
#include <vector>

namespace analytics {

// Answers on their way from the worker to the listener; posted events hold it weakly, so one
// that comes after the tracker is gone reaches nothing.
struct Tracker::Inbox {
    mutable std::mutex mutex;
    std::vector<HitAnswer> answers;
    AnswerListener listener; // touched on the caller's thread only
};

Tracker::Tracker(std::string trackingId, TrackerConfig config, runtime::KeyValueStore* store)
    : trackingId_(std::move(trackingId)), config_(std::move(config)),
      inbox_(std::make_shared<Inbox>()) {
    runtime::NamedStore named(ClientId::STORE_NAME, store);
    clientId_ = ClientId::load(named);
    sender_ = std::make_unique<HitSender>(config_, [this](const HitAnswer& a) { receive(a); });
    if (runtime::Runtime::exists()) {
        runtime_ = &runtime::Runtime::ref();
        shutdownHook_ = runtime_->onShutdown([this] { stop(); });
    }
}

Tracker::~Tracker() {
    stop();
}

void Tracker::stop() {
    sender_->stop();
    if (runtime_ && shutdownHook_) runtime_->removeListener(shutdownHook_);
    runtime_ = nullptr;
    shutdownHook_ = 0;
}

void Tracker::setAppInfo(AppInfo info) {
    appInfo_ = std::move(info);
}

bool Tracker::sendScreenView(const std::string& screenName) {
    Hit hit;
    hit.add("v", "1").add("tid", trackingId_).add("cid", clientId_).add("t", "screenview");
    if (appInfo_)
        hit.add("an", appInfo_->name).add("aid", appInfo_->id).add("av", appInfo_->version);
    hit.add("cd", screenName);
    HitRequest request;
    std::string fields = hit.encode();
    request.post = config_.forcePost || fields.size() > TrackerConfig::MAX_GET_LENGTH;
    if (request.post) {
        request.url = config_.collectUrl;
        request.body = std::move(fields);
    } else {
        bool hasQuery = config_.collectUrl.find('?') != std::string::npos;
        request.url = config_.collectUrl + (hasQuery ? "&" : "?") + fields;
    }
    return sender_->enqueue(std::move(request));
}

// Worker thread: hold the answer, and wake the runtime's queue when there is one. The runtime
// outlives the worker, which its shutdown joins.
void Tracker::receive(const HitAnswer& answer) {
    {
        std::lock_guard<std::mutex> lock(inbox_->mutex);
        inbox_->answers.push_back(answer);
    }
    if (!runtime_) return;
    runtime_->post([weak = std::weak_ptr<Inbox>(inbox_)] {
        if (auto inbox = weak.lock()) deliver(*inbox);
    });
}

void Tracker::setAnswerListener(AnswerListener listener) {
    inbox_->listener = std::move(listener);
}

std::size_t Tracker::pumpAnswers() {
    auto keep = inbox_; // the listener may destroy this tracker
    return deliver(*keep);
}

std::size_t Tracker::answersWaiting() const {
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    return inbox_->answers.size();
}

std::size_t Tracker::deliver(Inbox& inbox) {
    std::vector<HitAnswer> now;
    {
        std::lock_guard<std::mutex> lock(inbox.mutex);
        now.swap(inbox.answers);
    }
    AnswerListener listener = inbox.listener;
    for (const auto& answer : now)
        if (listener) listener(answer);
    return now.size();
}

} // namespace analytics
