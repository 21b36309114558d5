/*
 * Passes any callable as two pointers, one to the object and one to a function that knows its
 * type. The callable has to outlive the reference.
 */
#pragma once

#include <type_traits>
#include <utility>

namespace engine {

template <class Signature>
class FunctionRef;

/// A callable handed to a function for the length of that call. It owns nothing.
template <class Result, class... Args>
class FunctionRef<Result(Args...)> {
public:
    // The first condition leaves copying to the copy constructor; otherwise a copy could point at
    // another `FunctionRef` instead of its target.
    template <class Callable>
        requires(!std::is_same_v<std::remove_cvref_t<Callable>, FunctionRef> &&
                 std::is_invocable_r_v<Result, Callable&, Args...>)
    FunctionRef(Callable&& callable)
        : target(const_cast<void*>(static_cast<const void*>(&callable))),
          call([](void* erased, Args... args) {
              // Only the reference is removed, so a const callable is called as const.
              auto& typed = *static_cast<std::remove_reference_t<Callable>*>(erased);
              return static_cast<Result>(typed(std::forward<Args>(args)...));
          }) {}

    Result operator()(Args... args) const { return call(target, std::forward<Args>(args)...); }

private:
    void* target;
    Result (*call)(void*, Args...);
};

}  // namespace engine
