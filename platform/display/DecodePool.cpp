#include "platform/display/DecodePool.hpp"

#include "platform/runtime/Runtime.hpp"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>

namespace display {

class DecodePool::Job {
public:
    explicit Job(std::function<void()> w) : work(std::move(w)) {}
    enum class State { Queued, Running, Done };
    std::function<void()> work;
    State state = State::Queued;
};

DecodePool& DecodePool::ref() {
    // Never destroyed: asset managers held by other statics cancel their jobs as they go at
    // exit, after a plain static pool would be gone. Its workers are joined at exit instead.
    static DecodePool* pool = [] {
        auto* made = new DecodePool();
        std::atexit([] { ref().shutdown(); });
        return made;
    }();
    return *pool;
}

DecodePool::DecodePool() = default;

DecodePool::~DecodePool() {
    shutdown();
}

void DecodePool::setThreads(int count) {
    shutdown();
    threads_ = std::max(0, count);
}

bool DecodePool::running() const {
    std::lock_guard lock(mutex_);
    return !workers_.empty();
}

int DecodePool::busy() const {
    std::lock_guard lock(mutex_);
    return int(queue_.size()) + running_;
}

std::shared_ptr<DecodePool::Job> DecodePool::submit(std::function<void()> work) {
    // Workers end before the runtime closes SDL and the sound device.
    static const runtime::Runtime* hooked = nullptr;
    if (runtime::Runtime::exists() && hooked != &runtime::Runtime::ref()) {
        hooked = &runtime::Runtime::ref();
        runtime::Runtime::ref().onShutdown([] {
            hooked = nullptr;
            DecodePool::ref().shutdown();
        });
    }
    auto job = std::make_shared<Job>(std::move(work));
    std::lock_guard lock(mutex_);
    queue_.push_back(job);
    if (workers_.empty() && threads_ > 0) start();
    wake_.notify_one();
    return job;
}

// Called with the lock held, on the main thread.
void DecodePool::start() {
    // The decoders' libraries load once, here, not racing on the workers' first pictures.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    stopping_ = false;
    for (int i = 0; i < threads_; ++i)
        workers_.emplace_back([this] { work(); });
}

void DecodePool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        auto job = std::move(queue_.front());
        queue_.pop_front();
        run(*job, lock);
    }
}

// The work runs unlocked; its captures go before it counts as done, so whoever waits for it
// holds the last reference to what it made.
void DecodePool::run(Job& job, std::unique_lock<std::mutex>& lock) {
    job.state = Job::State::Running;
    ++running_;
    auto work = std::move(job.work);
    lock.unlock();
    work();
    work = nullptr;
    lock.lock();
    --running_;
    job.state = Job::State::Done;
    finished_.notify_all();
}

bool DecodePool::done(const Job& job) {
    std::lock_guard lock(ref().mutex_);
    return job.state == Job::State::Done;
}

void DecodePool::wait(const std::shared_ptr<Job>& job) {
    std::unique_lock lock(mutex_);
    if (job->state == Job::State::Queued) {
        std::erase(queue_, job);
        run(*job, lock);
        return;
    }
    finished_.wait(lock, [&] { return job->state == Job::State::Done; });
}

void DecodePool::cancel(const std::shared_ptr<Job>& job) {
    std::unique_lock lock(mutex_);
    if (job->state == Job::State::Queued) {
        std::erase(queue_, job);
        job->work = nullptr;
        job->state = Job::State::Done;
        return;
    }
    finished_.wait(lock, [&] { return job->state == Job::State::Done; });
}

void DecodePool::shutdown() {
    std::vector<std::thread> ending;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        ending.swap(workers_);
    }
    wake_.notify_all();
    for (auto& t : ending)
        t.join();
}

} // namespace display
