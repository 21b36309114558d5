#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace engine {

/// A first-in, first-out queue that any thread may fill or drain. It never waits for an item.
template <class T>
class ConcurrentQueue {
public:
    void Push(T item) {
        const std::lock_guard lock(mutex);
        items.push_back(std::move(item));
    }

    std::optional<T> TryPop() {
        const std::lock_guard lock(mutex);
        if (items.empty()) return std::nullopt;
        std::optional<T> item(std::move(items.front()));
        items.pop_front();
        return item;
    }

    size_t Size() const {
        const std::lock_guard lock(mutex);
        return items.size();
    }

private:
    mutable std::mutex mutex;
    std::deque<T> items;
};

}  // namespace engine
