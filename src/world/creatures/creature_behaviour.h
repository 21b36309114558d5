#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/action_types.h"
#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"
#include "world/objects/game_timer.h"

namespace engine {
class Animator;
}

namespace Thistlewake {

class Character;
class Destructible;

enum class WanderBehavior {
    None = 0,
    WanderNear = 10,  ///< Around where it started.
    WanderFar = 20,   ///< Around wherever it is.
};
ENGINE_ENUM(WanderBehavior, None, WanderNear, WanderFar)

/// An order to walk or run somewhere.
struct AnimalMoveSync {
    engine::Vec3 pos;
    bool run = false;

    void NetworkSerialize(engine::BufferSerializer& wire) { wire(pos, run); }
};

/// What the minds of all creatures have in common. A mind sits beside a `Character` and gives it
/// orders. It thinks on the server; a client's copy is told the state, and shows it.
class CreatureBehaviour : public Tarnwire::SNetworkBehaviour {
public:
    engine::Event<> onAttack, onDamaged, onDeath;

    Character& GetCharacter() const;
    bool IsDead() const;
    bool IsMoving() const;
    const std::string& GetUID() const;
    /// Starts `state_timer` again, as a change of state does, so that whatever waits for it waits
    /// its full time.
    void RestartWait() { state_timer = 0; }

protected:
    /// Far more than any interval: what waits for `state_timer` happens at once.
    static constexpr float kLongAgo = 99;

    void OnCreate() override;
    void OnDespawn() override;

    /// Counts the frame into `state_timer`. False while time stands still for the creature.
    bool Tick();
    /// Starts `state_timer` at about zero, so that a herd does not act in step.
    void ScatterTimer();
    void TurnAtRandom();
    /// Within the cone of that width, or so near that the cone does not matter.
    bool Sees(engine::Vec3 point, float cone_angle, float all_round_range) const;
    /// The spawned things with hit points strictly within range, but for the creature itself.
    std::vector<Destructible*> FindDestructibles(float range) const;
    /// A creature that can attack and is not of this one's group.
    bool IsPredator(const Character& other) const;
    engine::Vec3 GetWanderCenter(WanderBehavior wander) const;

    void ShowGait(bool is_running);
    void Play(std::string_view trigger);

    /// Makes `handler` run on the clients for what the server passes to `Restate`.
    void RegisterRestate(auto handler) {
        actions.RegisterInt(RefreshType::RefreshObject, handler, engine::DeliveryMode::Reliable,
                            Tarnwire::NetworkActionTarget::Clients);
    }
    void Restate(int state) { actions.Trigger(RefreshType::RefreshObject, state); }
    /// Triggers one of the mind's own remote actions; on a client it does nothing.
    void Order(ActionType action, const auto&... payload) {
        if (IsServer()) actions.Trigger(action, payload...);
    }

    Tarnwire::NetworkActionHandler actions{this};
    engine::Ref<Character> character;
    engine::Ref<Destructible> destruct;
    engine::Ref<engine::Animator> animator;
    engine::Vec3 start_pos;
    float state_timer = 0;
    SlowTick slow_tick;  ///< Paces the scans.
};

// Two marks that a designer may put on a creature. They do nothing.
class Animal : public engine::Component {};
class AnimalAnim : public engine::Component {};

}  // namespace Thistlewake
