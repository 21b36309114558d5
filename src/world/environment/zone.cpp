/*
 * Passes trigger overlaps on as events and answers questions about the box around the volume: a
 * random point in it, or whether a point lies within. Zones can also be found by unique id.
 */
#include "world/environment/zone.h"

#include "engine/physics/collider.h"
#include "player/player_character.h"
#include "world/objects/uid_of.h"

namespace Thistlewake {

using engine::Vec3;

REGISTER_TYPE(Zone);

void Zone::OnCreate() {
    engine::Live<Zone>().Add(*this);
    // Without a collider the bounds stay as they were constructed.
    if (const auto* collide = Find<engine::Collider>()) bounds = collide->GetBounds();
}

void Zone::OnOverlapEnter(engine::Collider& other) {
    OnEnter(other.Find<PlayerCharacter>());
}

void Zone::OnOverlapExit(engine::Collider& other) {
    OnExit(other.Find<PlayerCharacter>());
}

// Each axis is drawn by itself within an axis-aligned box, so for a round or turned collider the
// point may lie outside the actual shape.
Vec3 Zone::PickRandomPosition() const {
    const float x = engine::Rng().Range(bounds.min.x, bounds.max.x);
    const float y = engine::Rng().Range(bounds.min.y, bounds.max.y);
    const float z = engine::Rng().Range(bounds.min.z, bounds.max.z);
    return {x, y, z};
}

bool Zone::IsInside(Vec3 pos) const {
    return IsInsideXZ(pos) && pos.y > bounds.min.y && pos.y < bounds.max.y;
}

// Ignores height.
bool Zone::IsInsideXZ(Vec3 pos) const {
    return pos.x > bounds.min.x && pos.x < bounds.max.x && pos.z > bounds.min.z &&
           pos.z < bounds.max.z;
}

const std::string& Zone::GetUID() const {
    return UidOf(Find<UniqueID>());
}

Zone* Zone::Get(const std::string& uid) {
    return FindByUid(GetAll(), uid);
}

}  // namespace Thistlewake
