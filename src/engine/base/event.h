#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/base/handle.h"

namespace engine {

/// Names one subscription of one event; 0 names none.
using SubscriptionId = std::uint32_t;

/// The part of an event that does not depend on its signature.
///
/// Subscribers run in the order in which they came. One added while the event is being raised
/// waits for the next time; one removed meanwhile is not called any more.
class Subscribers {
public:
    Subscribers() = default;
    Subscribers(Subscribers&&) = default;
    Subscribers& operator=(Subscribers&&) = default;

    void Unsubscribe(SubscriptionId id);
    /// Ends every subscription that `owner` made.
    void Unsubscribe(const Tracked& owner);
    void Clear();
    bool HasSubscribers() const;

protected:
    struct Entry {
        Handle owner;
        SubscriptionId id = 0;

        bool IsLive() const { return id != 0 && (!owner.slot || owner.Get()); }
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    SubscriptionId Add(Handle owner, std::shared_ptr<Entry> entry);

    /// Copied on write, so a walk that holds it survives any change, even the event's end.
    std::shared_ptr<List> entries;

private:
    SubscriptionId last_id = 0;
};

template <class Result, class... Args>
class Multicast : public Subscribers {
public:
    using Callback = std::function<Result(Args...)>;

    /// The subscription ends with `owner`.
    SubscriptionId Subscribe(const Tracked& owner, Callback callback) {
        return Add(owner.GetHandle(), MakeEntry(std::move(callback)));
    }
    template <class Owner, class Method>
        requires std::is_member_function_pointer_v<Method>
    SubscriptionId Subscribe(Owner& owner, Method method) {
        return Subscribe(owner, [&owner, method](Args... args) -> Result {
            return (owner.*method)(std::forward<Args>(args)...);
        });
    }
    /// The subscription lasts until it is ended by its id.
    SubscriptionId Subscribe(Callback callback) { return Add({}, MakeEntry(std::move(callback))); }

protected:
    template <class Visit>
    void ForEachCallback(Visit visit) const {
        const std::shared_ptr<List> walked = entries;
        if (!walked) return;
        for (const auto& entry : *walked) {
            if (entry->IsLive()) visit(static_cast<TypedEntry&>(*entry).callback);
        }
    }

private:
    struct TypedEntry : Entry {
        Callback callback;
    };

    static std::shared_ptr<Entry> MakeEntry(Callback callback) {
        auto entry = std::make_shared<TypedEntry>();
        entry->callback = std::move(callback);
        return entry;
    }
};

/// Something that happened. An exception from a subscriber reaches whoever raised it.
template <class... Args>
class Event : public Multicast<void, Args...> {
public:
    void Raise(Args... args) const {
        this->ForEachCallback([&](const auto& callback) { callback(args...); });
    }
};

template <class Signature>
class Hook;

/// A question for whoever subscribed: `checkReady.Ask().value_or(true)`.
template <class Result, class... Args>
class Hook<Result(Args...)> : public Multicast<Result, Args...> {
public:
    /// Calls every subscriber and gives the last one's answer; none without subscribers.
    std::optional<Result> Ask(Args... args) const {
        std::optional<Result> answer;
        this->ForEachCallback([&](const auto& callback) { answer.emplace(callback(args...)); });
        return answer;
    }
};

}  // namespace engine
