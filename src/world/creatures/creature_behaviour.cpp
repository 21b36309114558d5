/*
 * Gives creature minds their common ground: it links one object's character, hit points and
 * animator, shows attacks, damage and death, and passes those events on to the mind. `OnCreate`
 * comes first, since the other methods use the links it sets. A mind calls `Tick` once a frame,
 * goes on only if it returns true, and waits by comparing `state_timer` with its intervals. The
 * search and sight helpers only report; movement is ordered through `character`.
 */
#include "world/creatures/creature_behaviour.h"

#include <algorithm>

#include "core/the_game.h"
#include "engine/animation/animator.h"
#include "engine/physics/physics.h"
#include "world/building/buildable.h"
#include "world/creatures/character.h"
#include "world/objects/destructible.h"

namespace Thistlewake {

using engine::Rng;
using engine::Vec3;

REGISTER_TYPE(Animal);
REGISTER_TYPE(AnimalAnim);

void CreatureBehaviour::OnCreate() {
    SNetworkBehaviour::OnCreate();
    character = Require<Character>();
    destruct = Require<Destructible>();
    animator = Object().FindInChildren<engine::Animator>();
    start_pos = Position();

    character->onAttack.Subscribe(*this, [this] {
        Play("Attack");
        onAttack.Raise();
    });
    destruct->onDamaged.Subscribe(*this, [this] {
        // Damage to a creature already dead is neither shown nor passed on.
        if (IsDead()) return;
        // The blow that kills is shown as the death alone.
        if (destruct->hp > 0) Play("Damaged");
        onDamaged.Raise();
    });
    destruct->onDeath.Subscribe(*this, [this] {
        Play("Death");
        onDeath.Raise();
    });
    // Its home is where it is put down, not where its preview appeared.
    if (auto* buildable = Find<Buildable>()) {
        buildable->onBuild.Subscribe(*this, [this] { start_pos = Position(); });
    }
}

void CreatureBehaviour::OnDespawn() {
    // Minds register their actions when they spawn, as `Pet::OnSpawn` does, so a later spawn
    // starts from an empty set.
    actions.Clear();
}

Character& CreatureBehaviour::GetCharacter() const {
    return *character;
}

bool CreatureBehaviour::IsDead() const {
    return destruct->IsDead();
}

bool CreatureBehaviour::IsMoving() const {
    return character->IsMoving();
}

const std::string& CreatureBehaviour::GetUID() const {
    return character->GetUID();
}

bool CreatureBehaviour::Tick() {
    // Comes before the test for being awake, so that the animation of a sleeping creature also
    // stops and resumes with the game.
    if (animator && TheGame::Get()) animator->SetEnabled(!TheGame::Get()->IsPaused());
    if (!character->IsAwake()) return false;
    state_timer += engine::FrameTime();
    return true;
}

void CreatureBehaviour::ScatterTimer() {
    // For a wait of 5 s this spreads the next turn over 4 to 6 s.
    state_timer = Rng().Range(-1.f, 1.f);
}

void CreatureBehaviour::TurnAtRandom() {
    Object().SetRotation(engine::Quat::Yaw(Rng().Range(0.f, 360.f)));
    // The character turns toward its own `facing`, so without this it would swing back from the
    // random heading.
    character->FaceTorward(Position() + Object().Forward());
}

bool CreatureBehaviour::Sees(Vec3 point, float cone_angle, float all_round_range) const {
    const Vec3 toward = point - Position();
    // The cone is split about the forward direction: a width of 120 sees up to 60 to either side.
    return Angle(Object().Forward(), toward) < cone_angle / 2 || toward.Length() < all_round_range;
}

// Through the physics, which knows what is near without looking at the rest of the world.
std::vector<Destructible*> CreatureBehaviour::FindDestructibles(float range) const {
    std::vector<Destructible*> found;
    for (const engine::Collider* collider : engine::OverlapSphere(Position(), range)) {
        auto* other = collider->Object().FindInParents<Destructible>();
        // The sphere also meets colliders whose object lies farther off, so the distance is
        // measured again between positions. One thing may own several colliders, hence the search
        // for duplicates.
        if (other && other != destruct.Get() && other->IsSpawned() &&
            Distance(other->Position(), Position()) < range &&
            std::ranges::find(found, other) == found.end()) {
            found.push_back(other);
        }
    }
    return found;
}

bool CreatureBehaviour::IsPredator(const Character& other) const {
    const Destructible* theirs = other.GetDestructible();
    return other.attack_enabled && theirs && theirs->target_group != destruct->target_group;
}

Vec3 CreatureBehaviour::GetWanderCenter(WanderBehavior wander) const {
    // `None` gets the starting point too; whether to wander at all is left to the caller.
    return wander == WanderBehavior::WanderFar ? Position() : start_pos;
}

void CreatureBehaviour::ShowGait(bool is_running) {
    if (!animator) return;
    animator->SetBool("Move", IsMoving());
    // Tied to movement, so that a creature standing still in a running state does not run on the
    // spot.
    animator->SetBool("Run", IsMoving() && is_running);
}

void CreatureBehaviour::Play(std::string_view trigger) {
    if (animator) animator->SetTrigger(trigger);
}

}  // namespace Thistlewake
