#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace display {

// A few worker threads that decode loaded files off the frame loop, in the order the jobs were
// queued. Jobs only fill in their own results: everything else stays on the main thread, which
// waits for a job, or cancels it, before it reads or drops those results.
class DecodePool {
public:
    class Job;

    static DecodePool& ref();
    ~DecodePool();
    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;

    // Queues `work`, starting the workers when none runs.
    std::shared_ptr<Job> submit(std::function<void()> work);
    static bool done(const Job& job);
    // Returns once the job has run; one that no worker has taken yet runs here.
    void wait(const std::shared_ptr<Job>& job);
    // A job not taken yet never runs; one that is running is waited for.
    void cancel(const std::shared_ptr<Job>& job);
    // Joins every worker after its current job; queued jobs stay for wait() or a later start.
    void shutdown();

    // Workers started on the next submit (0: every job runs in wait(), on the main thread).
    void setThreads(int count);
    int threads() const { return threads_; }
    // Whether workers run; and the jobs queued or running, for every owner.
    bool running() const;
    int busy() const;

private:
    DecodePool();
    void start();
    void work();
    void run(Job& job, std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
    int running_ = 0;
    int threads_ = 2;
};

} // namespace display
