#pragma once
#include "platform/analytics/HitAnswer.hpp"
#include "platform/analytics/TrackerConfig.hpp"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace analytics {

// One web request to make.
struct HitRequest {
    bool post = true;
    std::string url;
    std::string body; // the form fields of a POST
};

// Sends requests one after another on a worker thread of its own, started with the first
// request. Nothing here blocks the caller on the network. Only the client includes this.
class HitSender {
public:
    // Called on the worker thread with each request's answer, in order.
    using AnswerSink = std::function<void(const HitAnswer&)>;

    HitSender(const TrackerConfig& config, AnswerSink sink);
    ~HitSender();
    HitSender(const HitSender&) = delete;
    HitSender& operator=(const HitSender&) = delete;

    // False (and the request dropped) once stopped or when the queue is full.
    bool enqueue(HitRequest request);
    // Cancels the request in flight, drops those waiting and joins the worker; at once, never
    // after the request's own timeout.
    void stop();
    bool stopped() const { return stopping_; }

private:
    void run();
    bool next(HitRequest& request);
    HitAnswer transfer(const HitRequest& request);
    CURL* makeEasy(const HitRequest& request, char* errorBuffer) const;
    CURLcode perform(CURL* easy);

    TrackerConfig config_;
    AnswerSink sink_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<HitRequest> queue_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
    CURLM* multi_ = nullptr;
};

} // namespace analytics
