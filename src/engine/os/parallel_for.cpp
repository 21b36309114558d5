/*
 * Threads, the calling one included, draw indexes from one shared counter until it reaches
 * `count`, so a slow call delays only its own thread.
 */
#include "engine/os/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace engine {

void ParallelFor(size_t count, const std::function<void(size_t)>& body) {
    std::atomic<size_t> next = 0;
    std::atomic<bool> failed = false;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            for (size_t index = next++; index < count && !failed; index = next++) body(index);
        } catch (...) {
            // Only the first failing thread gets false from the exchange, so `failure` has one
            // writer.
            if (!failed.exchange(true)) failure = std::current_exception();
        }
    };

    const size_t thread_count = std::min<size_t>(count, std::thread::hardware_concurrency());
    std::vector<std::jthread> helpers;
    for (size_t i = 1; i < thread_count; ++i) helpers.emplace_back(work);
    work();
    // Joins the helpers, which makes `failure` safe to read.
    helpers.clear();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace engine
