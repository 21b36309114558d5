#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/runtime.h"

namespace engine {

/// The live components of one kind, in the order in which they were added. A destroyed one
/// leaves by itself. A walk skips what is removed meanwhile and does not reach what is added.
template <class T>
class LiveList {
    struct End {};
    struct Any {
        bool operator()(const T&) const { return true; }
    };

    class Walk {
    public:
        explicit Walk(const LiveList& list) : list(list), end(list.entries.size()) {
            ++list.walks;
            SkipGaps();
        }
        Walk(const Walk&) = delete;
        ~Walk() {
            if (--list.walks == 0 && met_gap) list.CloseGaps();
        }

        T& operator*() const { return *list.entries[index].Get(); }
        void operator++() {
            ++index;
            SkipGaps();
        }
        bool operator==(End) const { return index >= end; }

    private:
        void SkipGaps() {
            for (; index < end && !list.entries[index]; ++index) met_gap = true;
        }

        const LiveList& list;
        std::size_t index = 0;
        std::size_t end;
        bool met_gap = false;
    };

public:
    void Add(T& item) {
        if (walks == 0 && entries.size() == entries.capacity()) CloseGaps();
        entries.emplace_back(item);
    }
    /// Only for leaving early.
    void Remove(const T& item) {
        for (Ref<T>& entry : entries) {
            if (entry.Get() == &item) entry = nullptr;
        }
    }

    Walk begin() const { return Walk(*this); }
    End end() const { return {}; }
    bool empty() const { return Find() == nullptr; }

    template <class Filter = Any>
    T* Find(Filter accept = {}) const {
        for (T& item : *this) {
            if (accept(item)) return &item;
        }
        return nullptr;
    }

    template <class Filter = Any>
    std::vector<T*> FindAll(Filter accept = {}) const {
        std::vector<T*> found;
        for (T& item : *this) {
            if (accept(item)) found.push_back(&item);
        }
        return found;
    }

    template <class Filter = Any>
    int Count(Filter accept = {}) const {
        int count = 0;
        for (T& item : *this) count += accept(item) ? 1 : 0;
        return count;
    }

    /// The nearest one strictly within `range`; the first of equally near ones.
    template <class Filter = Any>
    T* Nearest(Vec3 position, float range, Filter accept = {}) const {
        T* nearest = nullptr;
        for (T& item : *this) {
            const float distance = Distance(item.Position(), position);
            if (distance < range && accept(item)) {
                range = distance;
                nearest = &item;
            }
        }
        return nearest;
    }

    /// How many are strictly within `range`.
    template <class Filter = Any>
    int CountInRange(Vec3 position, float range, Filter accept = {}) const {
        return Count(
            [&](T& item) { return Distance(item.Position(), position) < range && accept(item); });
    }

private:
    void CloseGaps() const {
        std::erase_if(entries, [](const Ref<T>& entry) { return !entry; });
    }

    mutable std::vector<Ref<T>> entries;
    mutable int walks = 0;
};

/// The current runtime's list of live `T`s: `Live<Beacon>().Add(*this)` in `OnCreate`.
template <class T>
LiveList<T>& Live() {
    return Local<LiveList<T>>();
}

}  // namespace engine
