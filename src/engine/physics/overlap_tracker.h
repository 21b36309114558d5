#pragma once

#include <vector>

#include "engine/physics/proxy.h"

namespace engine::physics {

/// Remembers which colliders are inside which triggers, and tells the game when that changes.
class OverlapTracker {
public:
    /// Adds to the list everything that the proxy overlaps now.
    using Finder = FunctionRef<void(const Proxy&, std::vector<Proxy*>&)>;

    void NoteChange(Proxy& proxy);
    /// Looks again at the colliders that changed, and only then makes the calls, which may change
    /// anything they like.
    void Update(Finder find);

private:
    struct Change {
        Ref<Collider> a, b;
        bool entered;
    };

    void Compare(Proxy& proxy, const std::vector<Proxy*>& now);
    static void Announce(const Change& change);

    std::vector<Ref<Collider>> pending;
    std::vector<Change> changes;
};

}  // namespace engine::physics
