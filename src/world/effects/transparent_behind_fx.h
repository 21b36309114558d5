#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class Material;
class MeshRenderer;
struct RaycastHit;
}  // namespace engine

namespace Thistlewake {

class Selectable;
class SeeThroughGrid;

/// Turns its object see-through while it stands near the player, on the camera's side.
///
/// Only those near the camera's target look at it: the others sleep with their opaque look and
/// cost the frames nothing, filed by where they stand, until the target comes near them. On a peer
/// without a camera all of them sleep.
class TransparentBehindFX : public engine::Component {
public:
    float opacity = 0.5f;
    float distance = 5;
    float refresh_rate = 0.25f;

    void Describe(engine::Fields& fields) override;

    void SetMaterial(bool transparent);
    bool IsSeeThrough() const { return is_transparent; }

    /// A tap's ray goes through the volumes that stand for the look of a thing while it is drawn
    /// see-through, to the ground that shows through it. Its solid parts still stop the ray.
    static bool LetsTapThrough(const engine::RaycastHit& hit);

    static const engine::LiveList<TransparentBehindFX>& GetAll();

private:
    friend class SeeThroughGrid;

    /// The materials are made at the first need, which never comes for most of a forest.
    struct Look {
        engine::Ref<engine::MeshRenderer> renderer;
        std::shared_ptr<engine::Material> opaque, transparent;
    };

    void OnCreate() override;
    void OnFrame() override;
    void OnEnd() override;
    void OnTransformChanged() override;

    /// Too far from the target to turn see-through before the next frame.
    bool IsFarFrom(engine::Vec3 target) const;
    void Wake();

    engine::Ref<Selectable> select;
    std::vector<Look> renders;
    float timer = 0;
    bool is_transparent = false;
    bool awake = true;
    bool filed = false;
    bool moved = false;
    std::uint64_t cell = 0;
};

}  // namespace Thistlewake
