/*
 * Sends hits one at a time from a worker thread and passes the answers to the sink on that thread.
 * enqueue() only adds to a bounded queue and starts the worker with the first request; the worker
 * takes requests in order and drives them through one reused curl multi handle. The mutex guards
 * the queue, and the condition variable wakes an idle worker. stop() is final: it drops what is
 * queued, interrupts a running transfer and waits for the thread.
 */
#include "platform/analytics/HitSender.hpp"

#include <exception>
#include <iostream>

namespace analytics {
namespace {

void initCurlOnce() {
    // Before any worker exists: global set-up is not safe to race on older libcurl.
    static const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (rc != CURLE_OK) std::cerr << "warning: analytics cannot start its web client\n";
}

// Returning the full size tells curl the data was taken; a smaller number would fail the transfer.
// Without this function curl would write the response body to standard output.
size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

} // namespace

HitSender::HitSender(const TrackerConfig& config, AnswerSink sink)
    : config_(config), sink_(std::move(sink)) {
    initCurlOnce();
    multi_ = curl_multi_init();
}

HitSender::~HitSender() {
    // The worker uses the multi handle until its loop ends, so it must be joined before the
    // cleanup.
    stop();
    if (multi_) curl_multi_cleanup(multi_);
}

bool HitSender::enqueue(HitRequest request) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A full queue refuses the new hit and keeps the older ones.
    if (stopping_ || !multi_ || queue_.size() >= config_.maxQueued) return false;
    queue_.push_back(std::move(request));
    // Started under the lock, so two first callers cannot both start a worker.
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    wake_.notify_one();
    return true;
}

void HitSender::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so the worker cannot test the flag, miss the notification and then
        // wait for ever.
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_one();
    // The worker may be in the poll and not on the condition variable; without this the join could
    // wait out the poll's one-second limit.
    if (multi_) curl_multi_wakeup(multi_);
    if (worker_.joinable()) worker_.join();
}

void HitSender::run() {
    HitRequest request;
    while (next(request)) {
        try {
            HitAnswer answer = transfer(request);
            // A transfer cut short by stop() also returns here, with an error, and is not
            // reported. The sink must not call stop(), since the worker would then be joining
            // itself.
            if (!stopping_) sink_(answer);
        } catch (const std::exception& e) {
            // The worker outlives a bad request; the app never hears of it.
            std::cerr << "warning: analytics hit not sent: " << e.what() << "\n";
        }
    }
}

bool HitSender::next(HitRequest& request) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return false;
    request = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

HitAnswer HitSender::transfer(const HitRequest& request) {
    // The easy handle keeps a pointer to this buffer, so it must live until the cleanup below.
    char errorBuffer[CURL_ERROR_SIZE] = "";
    CURL* easy = makeEasy(request, errorBuffer);
    if (!easy) return {0, "cannot make a web request"};
    CURLcode result = perform(easy);
    HitAnswer answer;
    // An HTTP error such as 404 is still CURLE_OK: it shows in the status, and the error text
    // stays empty.
    if (result == CURLE_OK)
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &answer.status);
    else
        answer.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
    curl_easy_cleanup(easy);
    return answer;
}

CURL* HitSender::makeEasy(const HitRequest& request, char* errorBuffer) const {
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    if (request.post) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, long(request.body.size()));
        // curl keeps this pointer without copying the body, so the request must stay unchanged
        // until the transfer ends. run() refills it only after transfer() has returned.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Signals would reach the app's threads; timeouts work without them.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, config_.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, config_.timeoutMs);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    return easy;
}

// Runs one transfer to its end, or until stop() wakes the poll.
CURLcode HitSender::perform(CURL* easy) {
    CURLM* multi = multi_;
    curl_multi_add_handle(multi, easy);
    int running = 1;
    while (running && !stopping_) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) break;
        // Sleeps until there is network activity, a curl timeout falls due, stop() wakes it or a
        // second has passed.
        if (running) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // A loop left early counts as aborted. For a finished transfer the done message read below
    // supplies the real result, such as a timeout.
    CURLcode result = running ? CURLE_ABORTED_BY_CALLBACK : CURLE_OK;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) result = msg->data.result;
    // The easy handle must leave the multi handle before transfer() cleans it up.
    curl_multi_remove_handle(multi, easy);
    return result;
}

} // namespace analytics
