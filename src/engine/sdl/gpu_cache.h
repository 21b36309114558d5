#pragma once

#include <memory>
#include <unordered_map>

namespace engine {

/// The driver's copies of things that never change, each kept for as long as its source lives.
template <class Source, class Copy>
class GpuCache {
public:
    /// `make` is called with the source when there is no copy yet.
    template <class Make>
    const Copy& Get(const std::shared_ptr<const Source>& source, Make make) {
        auto found = entries.find(source.get());
        if (found == entries.end() || found->second.source.expired()) {
            found = entries.insert_or_assign(source.get(), Entry{source, make(*source)}).first;
        }
        return found->second.copy;
    }

    void DropUnused() {
        std::erase_if(entries, [](const auto& entry) { return entry.second.source.expired(); });
    }

private:
    struct Entry {
        std::weak_ptr<const Source> source;
        Copy copy;
    };

    std::unordered_map<const Source*, Entry> entries;
};

}  // namespace engine
