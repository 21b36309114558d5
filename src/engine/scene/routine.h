#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Beware: g++ 12 frees twice a temporary lambda or aggregate with a non-trivial member (a
// string, a shared pointer) that is made inside a `co_await` expression. Name it in a local first.
// A coroutine outlives its call, so take arguments by value, and never make a capturing lambda one.
namespace engine {

struct RoutineState;

/// What a routine waits for. Made by the functions below.
class [[nodiscard]] Wait {
public:
    enum class Kind { Time, RealTime, Condition, EndOfFrame };

    Wait(Kind kind, double seconds, std::function<bool()> condition = {})
        : kind(kind), seconds(seconds), condition(std::move(condition)) {}

    bool await_ready() const { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> waiter) {
        Begin(*waiter.promise().state, waiter);
    }
    void await_resume() const {}

private:
    void Begin(RoutineState& state, std::coroutine_handle<> waiter);

    Kind kind;
    double seconds;
    std::function<bool()> condition;
};

/// Scaled game time; never ends within the frame in which it began.
inline Wait Seconds(float seconds) {
    return {Wait::Kind::Time, seconds};
}
inline Wait RealSeconds(float seconds) {
    return {Wait::Kind::RealTime, seconds};
}
inline Wait NextFrame() {
    return RealSeconds(0);
}
/// After `OnLateFrame`, before destruction.
inline Wait EndOfFrame() {
    return {Wait::Kind::EndOfFrame, 0};
}
/// The condition is tested once a frame.
inline Wait Until(std::function<bool()> condition) {
    return {Wait::Kind::Condition, 0, std::move(condition)};
}

/// A value or the exception that took its place.
template <class T>
struct Outcome {
    void return_value(T result) { value.emplace(std::move(result)); }
    T Take() {
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }

    std::optional<T> value;
    std::exception_ptr error;
};

template <>
struct Outcome<void> {
    void return_void() {}
    void Take() {
        if (error) std::rethrow_exception(error);
    }

    std::exception_ptr error;
};

/// A coroutine with a result. It does nothing until it is awaited or, as a `Routine`, handed to
/// `Component::StartRoutine`. An exception reaches whoever awaits it.
template <class T>
class [[nodiscard]] Task {
public:
    struct promise_type : Outcome<T> {
        struct ResumeCaller : std::suspend_always {
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                return h.promise().caller;
            }
        };

        promise_type() {}  // not an aggregate, or it would be built from the arguments
        Task get_return_object() { return Task(*this); }
        std::suspend_always initial_suspend() { return {}; }
        ResumeCaller final_suspend() noexcept { return {}; }
        void unhandled_exception() { this->error = std::current_exception(); }

        RoutineState* state = nullptr;
        std::coroutine_handle<> caller = std::noop_coroutine();
    };

    Task(Task&& other) noexcept : frame(std::exchange(other.frame, {})) {}
    ~Task() {
        if (frame) frame.destroy();
    }

    bool await_ready() const { return false; }
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> caller) {
        frame.promise().state = caller.promise().state;
        frame.promise().caller = caller;
        return frame;
    }
    T await_resume() { return frame.promise().Take(); }

private:
    friend class RoutineScheduler;

    explicit Task(promise_type& promise)
        : frame(std::coroutine_handle<promise_type>::from_promise(promise)) {}

    std::coroutine_handle<promise_type> frame;
};

using Routine = Task<void>;

/// A started routine. Dropping the handle does not stop it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state(std::move(state)) {}

    bool IsRunning() const;
    /// A routine that stops itself runs on to its next wait.
    void Stop();

private:
    std::weak_ptr<RoutineState> state;
};

}  // namespace engine
