#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "net/serialized_data.h"

/// Adapters that let a registration name its callback in the shortest way.
namespace Tarnwire::action_callbacks {

template <class Owner, class Function>
auto Bind(Owner*, Function function) {
    return function;
}

template <class Owner, class Class, class Result, class... Parameters>
auto Bind(Owner* owner, Result (Class::*method)(Parameters...)) {
    return [self = static_cast<Class*>(owner), method](Parameters... arguments) {
        (self->*method)(std::forward<Parameters>(arguments)...);
    };
}

/// Lets a callback ask for its own class of component; any other arrives as none.
template <class Result, class Wanted>
auto Narrowing(std::function<Result(Wanted*)> callback) {
    return [callback = std::move(callback)](auto* component) {
        callback(dynamic_cast<Wanted*>(component));
    };
}

/// Lets a callback ask for the SerializedData, the record in it, or a shared pointer to that.
template <class Result, class Parameter>
auto Decoding(std::function<Result(Parameter)> callback) {
    using Wanted = std::remove_cvref_t<Parameter>;
    return [callback = std::move(callback)](SerializedData& data) {
        if constexpr (std::is_same_v<Wanted, SerializedData>) {
            callback(data);
        } else if constexpr (engine::WireRecord<Wanted>) {
            callback(data.Get<Wanted>());
        } else {
            callback(data.GetShared<typename Wanted::element_type>());
        }
    };
}

}  // namespace Tarnwire::action_callbacks
