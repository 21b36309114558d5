/*
 * Starts a climb when the ladder is used, and tells the climbing code which side a player is on
 * and whether that side is obstructed.
 */
#include "world/objects/ladder.h"

#include "core/scene/physics_tool.h"
#include "player/movement/player_character_climb.h"
#include "player/player_character.h"
#include "world/objects/selectable.h"

namespace Thistlewake {

using engine::Vec3;

REGISTER_TYPE(Ladder);

void Ladder::Describe(engine::Fields& fields) {
    fields("top_jump_offset", top_jump_offset);
}

void Ladder::OnCreate() {
    collide = Object().FindInChildren<engine::Collider>();
    Require<Selectable>().onUse.Subscribe(*this, &Ladder::ClimbLadder);
}

// The vector's length is the probe's reach. Both sides are probed once, here, so an obstacle that
// appears later goes unnoticed.
void Ladder::OnBegin() {
    const Vec3 knee = Position() + Vec3::Up() * 0.5f;
    front_blocked = PhysicsTool::RaycastCollision(knee, Object().Forward()).has_value();
    back_blocked = PhysicsTool::RaycastCollision(knee, -Object().Forward()).has_value();
}

void Ladder::ClimbLadder(PlayerCharacter& player) {
    if (PlayerCharacterClimb* climbing = player.Climbing()) climbing->Climb(this);
}

engine::Bounds Ladder::GetBounds() const {
    return collide->GetBounds();
}

Vec3 Ladder::GetOffsetDir(Vec3 player_pos) const {
    const Vec3 forward = Object().Forward();
    // With forward (0, 0, 1), a player at (2, 0, -3) from the ladder gives (0, 0, -3).
    return forward * Dot(player_pos - Position(), forward);
}

bool Ladder::IsSideBlocked(Vec3 dir) const {
    // Only the sign counts, and a sideways direction, with a dot of 0, is taken as the back.
    return Dot(dir, Object().Forward()) > 0 ? front_blocked : back_blocked;
}

}  // namespace Thistlewake
