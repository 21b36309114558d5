#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/base/handle.h"

namespace engine {

[[noreturn]] void ThrowNullRef();

/// A pointer to a scene object or component that reads as null once its target is destroyed.
/// Following a null one throws, so the slip costs a log line and not the program.
///
/// `T` may be incomplete where a `Ref<T>` is only declared, copied or tested.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle(target ? target->GetHandle() : Handle{}) {}
    Ref(T& target) : handle(target.GetHandle()) {}
    template <class Derived>
        requires(!std::is_same_v<Derived, T> && std::is_convertible_v<Derived*, T*>)
    Ref(const Ref<Derived>& other) : handle(other.handle) {}

    T* Get() const { return static_cast<T*>(handle.Get()); }
    operator T*() const { return Get(); }
    explicit operator bool() const { return handle.Get() != nullptr; }

    T* operator->() const {
        T* target = Get();
        if (!target) ThrowNullRef();
        return target;
    }
    T& operator*() const { return *operator->(); }

    Handle handle;
};

}  // namespace engine
