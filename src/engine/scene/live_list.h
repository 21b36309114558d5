#pragma once

#include <cstddef>
#include <unordered_map>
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
            // Closing them costs as much as the walk: only once gaps are half of what it walked.
            if (--list.walks == 0 && gaps_met * 2 > end) list.CloseGaps();
        }

        T& operator*() const { return *list.entries[index].Get(); }
        void operator++() {
            ++index;
            SkipGaps();
        }
        bool operator==(End) const { return index >= end; }

    private:
        void SkipGaps() {
            for (; index < end && !list.entries[index]; ++index) ++gaps_met;
        }

        const LiveList& list;
        std::size_t index = 0;
        std::size_t end;
        std::size_t gaps_met = 0;
    };

public:
    void Add(T& item) {
        if (walks == 0 && entries.size() == entries.capacity()) {
            CloseGaps();
            // Room to spare, so that a list that comes and goes is not closed at every add.
            if (entries.size() * 2 > entries.capacity()) entries.reserve(entries.capacity() * 2);
        }
        entries.emplace_back(item);
        if (indexed) Index(entries.size() - 1);
    }
    /// Only for leaving early, as a spawned object does at its despawn. In constant time, unless
    /// the item was added more than once.
    void Remove(const T& item) {
        if (!indexed) IndexAll();
        if (!has_repeats) {
            const auto found = places.find(&item);
            if (found == places.end()) return;
            if (entries[found->second].Get() == &item) entries[found->second] = nullptr;
            places.erase(found);
            return;
        }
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
        if (indexed) IndexAll();
    }

    /// Where each item stands, made at the first removal: most lists only lose what is destroyed.
    void IndexAll() const {
        indexed = true;
        has_repeats = false;
        places.clear();
        for (std::size_t i = 0; i < entries.size(); ++i) Index(i);
    }
    void Index(std::size_t i) const {
        const T* item = entries[i].Get();
        if (!item) return;
        const auto [place, is_new] = places.try_emplace(item, i);
        if (is_new) return;
        // The place of one destroyed since may have gone to a new item.
        if (entries[place->second].Get() == item) has_repeats = true;
        place->second = i;
    }

    mutable std::vector<Ref<T>> entries;
    mutable std::unordered_map<const T*, std::size_t> places;
    mutable int walks = 0;
    mutable bool indexed = false;
    mutable bool has_repeats = false;  ///< Some item was added twice, and is found by a search.
};

/// The current runtime's list of live `T`s: `Live<Beacon>().Add(*this)` in `OnCreate`.
template <class T>
LiveList<T>& Live() {
    return Local<LiveList<T>>();
}

}  // namespace engine
