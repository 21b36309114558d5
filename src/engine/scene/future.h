#pragma once

#include <atomic>
#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/scene/routine.h"

namespace engine {

/// The result of a service call or of a worker. Any thread may settle it, once, through a copy;
/// the routine that awaits it resumes on the main thread.
template <class T>
class Future {
public:
    template <class... Value>
    void Resolve(Value&&... value) const {
        if constexpr (!std::is_void_v<T>) shared->value.emplace(std::forward<Value>(value)...);
        shared->ready = true;
    }
    void Fail(std::exception_ptr error) const {
        shared->error = std::move(error);
        shared->ready = true;
    }

    bool IsReady() const { return shared->ready; }
    /// Once ready: moves the value out, or throws the failure.
    T Take() const { return shared->Take(); }

    bool await_ready() const { return IsReady(); }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> waiter) const {
        Until([state = shared] { return state->ready.load(); }).await_suspend(waiter);
    }
    T await_resume() const { return Take(); }

private:
    struct Shared : Outcome<T> {
        std::atomic<bool> ready = false;
    };

    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
};

}  // namespace engine
