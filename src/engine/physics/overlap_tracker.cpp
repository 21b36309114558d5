/*
 * Keeps, on both proxies of a pair, a list of the other, and turns differences between old and new
 * lists into enter and exit calls. Changed proxies wait in a queue until `Update`, which compares
 * them all first and announces afterwards. Game code thus runs only when the lists are settled.
 */
#include "engine/physics/overlap_tracker.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace engine::physics {
namespace {

bool IsStaying(const Collider* collider) {
    return collider && !collider->Object().IsDestroying();
}

}  // namespace

void OverlapTracker::NoteChange(Proxy& proxy) {
    // The flag keeps a proxy from being queued twice, however often it changes.
    if (!std::exchange(proxy.overlaps_are_stale, true)) pending.emplace_back(proxy.collider);
}

void OverlapTracker::Update(Finder find) {
    std::vector<Proxy*> now;
    for (Collider* collider : pending) {
        if (!collider) continue;
        Proxy& proxy = collider->GetProxy();
        proxy.overlaps_are_stale = false;
        now.clear();
        // A proxy that is in no grid finds nothing, so the comparison ends all its overlaps.
        if (proxy.grid) find(proxy, now);
        SortBySerial(now);
        Compare(proxy, now);
    }
    pending.clear();

    // The list is moved out first, so the calls cannot disturb the loop.
    for (const Change& change : std::exchange(changes, {})) Announce(change);
}

// Both lists of a pair are updated together. If the partner is queued as well, its own turn finds
// the pair already settled and records no second change.
void OverlapTracker::Compare(Proxy& proxy, const std::vector<Proxy*>& now) {
    std::erase_if(proxy.overlaps, [&](Collider* other) {
        if (!other) return true;
        if (std::ranges::count(now, &other->GetProxy()) > 0) return false;
        std::erase_if(other->GetProxy().overlaps, [&](Collider* c) { return c == proxy.collider; });
        changes.push_back({proxy.collider, other, false});
        return true;
    });
    for (Proxy* other : now) {
        if (std::ranges::count(proxy.overlaps, other->collider, &Ref<Collider>::Get) > 0) continue;
        std::erase_if(other->overlaps, [](Collider* known) { return !known; });
        other->overlaps.emplace_back(proxy.collider);
        proxy.overlaps.emplace_back(other->collider);
        changes.push_back({proxy.collider, other->collider, true});
    }
}

void OverlapTracker::Announce(const Change& change) {
    // An arrow that has destroyed itself on one target must not go on to hit a second.
    if (change.entered && !(IsStaying(change.a) && IsStaying(change.b))) return;

    for (const auto& [told, other] :
         {std::pair(change.a, change.b), std::pair(change.b, change.a)}) {
        if (told && other) told->Object().SendOverlap(*other, change.entered);
        // The call just made may have destroyed either collider, so both are looked at again
        // before going on.
        if (!told || !other) return;
        const RigidBody* body = told->GetProxy().body;
        // A body on the collider's own object has been told already.
        if (body && &body->Object() != &told->Object()) {
            body->Object().SendOverlap(*other, change.entered);
        }
    }
}

}  // namespace engine::physics
