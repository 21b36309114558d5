#pragma once

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/scene/future.h"

namespace engine {

/// Hands a job to the current runtime's worker threads. A worker has no runtime, though its log
/// lines go where the runtime's do. The runtime lets its jobs finish before it ends.
void QueueWork(std::function<void()> job);

/// Blocks until the current runtime's workers have nothing left to do.
void WaitForWorkers();

/// Runs `job` here and now, and settles `future` with its result or with the exception it threw.
template <class Job, class Result = std::invoke_result_t<Job&>>
Future<Result> RunNow(Job&& job, Future<Result> future = {}) {
    try {
        if constexpr (std::is_void_v<Result>) {
            job();
            future.Resolve();
        } else {
            future.Resolve(job());
        }
    } catch (...) {
        future.Fail(std::current_exception());
    }
    return future;
}

/// Runs `job` on a worker. Await the future for its result, or for the exception that it threw.
/// Call this outside the `co_await` expression when `job` captures anything (see routine.h).
template <class Job>
Future<std::invoke_result_t<Job&>> RunOnWorker(Job job) {
    Future<std::invoke_result_t<Job&>> future;
    QueueWork([future, job = std::move(job)]() mutable { RunNow(job, future); });
    return future;
}

}  // namespace engine
