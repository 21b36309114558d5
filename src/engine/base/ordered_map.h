#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

/// A map that walks in insertion order and looks up in constant time.
///
/// Removing during a walk is safe. Adding may move the values and shift the walk, as it would
/// in a vector.
template <class Key, class Value>
class OrderedMap {
    using Item = std::pair<Key, Value>;
    using KeyView = std::conditional_t<std::is_same_v<Key, std::string>, std::string_view, Key>;

    template <class Map, class Yield>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Item;
        using difference_type = std::ptrdiff_t;
        using pointer = Yield*;
        using reference = Yield&;

        Iterator() = default;
        Iterator(Map* map, std::size_t index) : map(map), index(index) { SkipGaps(); }

        Yield& operator*() const { return *map->items[index]; }
        Yield* operator->() const { return &**this; }
        Iterator& operator++() { return *this = Iterator(map, index + 1); }
        Iterator operator++(int) { return std::exchange(*this, Iterator(map, index + 1)); }
        bool operator==(const Iterator&) const = default;

    private:
        void SkipGaps() {
            while (index < map->items.size() && !map->items[index]) ++index;
            if (index >= map->items.size()) index = kEnd;
        }

        Map* map = nullptr;
        std::size_t index = kEnd;
    };

public:
    OrderedMap() = default;
    OrderedMap(std::initializer_list<Item> list) {
        for (const auto& [key, value] : list) (*this)[key] = value;
    }

    std::size_t size() const { return items.empty() ? 0 : count; }  // also once moved from
    bool empty() const { return size() == 0; }
    auto begin() { return Iterator<OrderedMap, Item>(this, 0); }
    auto end() { return Iterator<OrderedMap, Item>(this, kEnd); }
    auto begin() const { return Iterator<const OrderedMap, const Item>(this, 0); }
    auto end() const { return Iterator<const OrderedMap, const Item>(this, kEnd); }

    bool Contains(KeyView key) const { return IndexOf(key) != kEnd; }
    Value* Find(KeyView key) { return const_cast<Value*>(std::as_const(*this).Find(key)); }
    const Value* Find(KeyView key) const {
        const std::size_t index = IndexOf(key);
        return index == kEnd ? nullptr : &items[index]->second;
    }
    /// A copy of the value, or `missing`.
    Value Get(KeyView key, Value missing = {}) const {
        const Value* value = Find(key);
        return value ? *value : missing;
    }

    /// The value of `key`; a new key goes to the end.
    Value& operator[](KeyView key) {
        if (Value* value = Find(key)) return *value;
        Key owned(key);  // `key` may point into an item that is about to move
        if (items.size() * 2 >= buckets.size()) Rebuild(size() + 1);
        items.emplace_back(std::in_place, std::move(owned), Value{});
        Link(items.size() - 1);
        ++count;
        return items.back()->second;
    }

    bool Remove(KeyView key) {
        const std::size_t index = IndexOf(key);
        if (index == kEnd) return false;
        items[index].reset();
        --count;
        return true;
    }
    void Clear() { *this = {}; }
    void Reserve(std::size_t capacity) {
        if (capacity * 2 > buckets.size()) Rebuild(capacity);
    }

private:
    static constexpr std::size_t kEnd = ~std::size_t{0};

    std::size_t FirstBucket(KeyView key) const {
        return (std::hash<KeyView>{}(key)*0x9E3779B97F4A7C15u >> 32) & (buckets.size() - 1);
    }
    std::size_t NextBucket(std::size_t bucket) const { return (bucket + 1) & (buckets.size() - 1); }

    std::size_t IndexOf(KeyView key) const {
        if (buckets.empty()) return kEnd;
        for (std::size_t b = FirstBucket(key); buckets[b] != 0; b = NextBucket(b)) {
            const auto& item = items[buckets[b] - 1];
            if (item && item->first == key) return buckets[b] - 1;
        }
        return kEnd;
    }

    void Link(std::size_t index) {
        std::size_t b = FirstBucket(items[index]->first);
        while (buckets[b] != 0) b = NextBucket(b);
        buckets[b] = static_cast<std::uint32_t>(index + 1);
    }

    /// Closes the gaps and leaves room for `capacity` items, and then some.
    void Rebuild(std::size_t capacity) {
        std::erase_if(items, [](const auto& item) { return !item; });
        count = items.size();
        std::size_t bucket_count = 8;
        while (bucket_count < capacity * 3) bucket_count *= 2;
        buckets.assign(bucket_count, 0);
        items.reserve(capacity);
        for (std::size_t i = 0; i < items.size(); ++i) Link(i);
    }

    std::vector<std::optional<Item>> items;  ///< A removed item leaves a gap.
    std::vector<std::uint32_t> buckets;      ///< An item's index plus one; 0 is free.
    std::size_t count = 0;
};

}  // namespace engine
