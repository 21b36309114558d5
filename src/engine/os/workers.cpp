#include "engine/os/workers.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/runtime.h"

namespace engine {
namespace {

// Most jobs wait for a disk or a server rather than compute, so cores are not the measure.
constexpr size_t kMostThreads = 16;

/// Starts a thread only when a job would otherwise have to wait.
class WorkerPool {
public:
    ~WorkerPool() { WaitUntilIdle(); }

    void Queue(std::function<void()> job) {
        const std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
        if (++unfinished > threads.size() && threads.size() < kMostThreads) {
            threads.emplace_back([this](std::stop_token stop) { Work(stop); });
        }
        changed.notify_all();
    }

    void WaitUntilIdle() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return unfinished == 0; });
    }

private:
    void Work(std::stop_token stop) {
        const LogScope log_scope(log);
        std::unique_lock lock(mutex);
        while (changed.wait(lock, stop, [this] { return !jobs.empty(); })) {
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            Guarded("a worker", std::exchange(job, nullptr));
            lock.lock();
            --unfinished;
            changed.notify_all();
        }
    }

    const std::shared_ptr<LogSink> log = LogScope::Current();
    std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<std::function<void()>> jobs;
    size_t unfinished = 0;              ///< Queued or running.
    std::vector<std::jthread> threads;  ///< Last, so that they end before what they use.
};

}  // namespace

void QueueWork(std::function<void()> job) {
    Local<WorkerPool>().Queue(std::move(job));
}

void WaitForWorkers() {
    Local<WorkerPool>().WaitUntilIdle();
}

}  // namespace engine
