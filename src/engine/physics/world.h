#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/grid.h"
#include "engine/physics/motion.h"
#include "engine/physics/overlap_tracker.h"
#include "engine/physics/rigid_body.h"

namespace engine::physics {

/// A runtime's colliders and bodies. The game reaches it through physics.h and the components.
///
/// Its work follows change alone: a collider only notes that it changed, and is filed anew at the
/// next query or step; a step visits the bodies that are awake and the colliders that changed.
class World final : public System {
public:
    using Visitor = FunctionRef<void(Proxy&)>;

    void NoteChange(Collider& collider);
    void Remove(Proxy& proxy);
    void Add(RigidBody& body);
    void Remove(RigidBody& body);
    void Enqueue(RigidBody& body);

    /// Files the colliders that changed.
    void Sync();
    /// Syncs, and names a search. Boxes searched under one name report no collider twice.
    std::uint64_t BeginSearch();
    void Search(const Bounds& box, std::uint64_t search, Visitor visit) const;

    void IgnoreLayerPair(int a, int b, bool ignore);

private:
    void OnInput() override;
    void OnSimulate() override;
    void OnPhysicsDone() override;

    void File(Collider& collider);
    void Unlink(Proxy& proxy);
    RigidBody* BodyOf(const SceneObject& object) const;
    void WakeBodiesNear(const Proxy& proxy);
    bool CanMeet(const Proxy& a, const Proxy& b) const;
    void FindOverlaps(const Proxy& proxy, std::vector<Proxy*>& found);

    void Step(RigidBody& body);
    void FindEncounters(const RigidBody& body, const Grid& grid, float reach);
    Vec3 Jostle(RigidBody& body, Vec3 motion);

    Grid scenery;  ///< Solid colliders without a body: nearly all.
    Grid actors;   ///< Triggers, and the colliders of bodies.
    std::vector<Ref<Collider>> changed;
    std::uint64_t colliders_seen = 0;
    std::uint64_t searches_made = 0;
    std::array<LayerMask, 32> ignored_layers{};

    std::unordered_map<const SceneObject*, RigidBody*> body_on;
    std::vector<Ref<RigidBody>> bodies_to_step;
    std::vector<Encounter> encounters;  ///< Of the body being stepped.
    Interpolator interpolator;
    OverlapTracker overlap_tracker;
};

}  // namespace engine::physics
