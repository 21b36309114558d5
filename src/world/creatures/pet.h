#pragma once

#include "world/creatures/creature_behaviour.h"

namespace Thistlewake {

class DigSpot;
class PlayerCharacter;
class UniqueID;

enum class PetState { Idle = 0, Follow = 2, Attack = 5, Dig = 8, Pet = 10, MoveTo = 15, Dead = 20 };

/// What the server tells its clients of a pet.
struct PetSync {
    std::string uid;
    int master_player = -1;
    bool follow = false;
    PetState state = PetState::Idle;

    bool operator==(const PetSync&) const = default;
    void NetworkSerialize(engine::BufferSerializer& wire) {
        wire(uid, master_player, follow, state);
    }
};

/// A creature that a player can tame. It then follows its master, and on the way fights enemies
/// and digs up what is buried. After each such job it waits until it is told to follow again.
class Pet : public CreatureBehaviour {
public:
    float follow_range = 3;
    float detect_range = 5;  ///< How far it looks for work, and how near its master must be.
    float wander_range = 4;  ///< At 0.1 or less it idles on the spot.
    float action_duration = 10;
    bool can_attack = false;
    bool can_dig = false;

    void Describe(engine::Fields& fields) override;

    // Orders, for the server; on a client they do nothing.
    void TamePet(PlayerCharacter& player);
    void UntamePet();
    void Follow();
    void StopFollow() { StopAction(); }
    void PetPet();
    /// An attack that was ordered is not given up.
    void AttackTarget(Destructible* target);
    void MoveToTarget(engine::Vec3 pos);
    /// Drops whatever it does, following too.
    void StopAction();
    void ChangeState(PetState new_state);

    PetState GetState() const { return state; }
    bool IsFollow() const { return follow; }
    bool HasMaster() const { return master_player >= 0; }
    /// None also while the master is not in the game.
    PlayerCharacter* GetMaster() const;
    /// False for a pet without a master; a master who is not in the game is far.
    bool PlayerIsFar(float distance) const;

private:
    void OnCreate() override;
    void OnSpawn() override;
    void OnReady() override;
    void OnAnnounce() override;
    void OnFrame() override;

    void Think();
    void Idle();
    void KeepUp();
    void LookForWork();
    void Fight();
    void Dig();
    void SetMaster(int player_id);

    PetSync GetSync() const { return {GetUID(), master_player, follow, state}; }
    void SendSync();
    void ReceiveSync(const PetSync& sync);

    PetState state = PetState::Idle;
    engine::Ref<UniqueID> unique_id;
    engine::Ref<Destructible> attack_target;
    engine::Ref<DigSpot> action_target;
    engine::RoutineHandle digging;
    PetSync sent;
    int master_player = -1;
    bool follow = false;
    bool force_action = false;
};

/// Something buried, which a shovel or a pet digs up for the loot of its `Destructible`.
class DigSpot : public engine::Component {
public:
    void Dig();

    static const engine::LiveList<DigSpot>& GetAll() { return engine::Live<DigSpot>(); }
    static DigSpot* GetNearest(engine::Vec3 pos, float range = 999);

private:
    void OnCreate() override { engine::Live<DigSpot>().Add(*this); }
};

}  // namespace Thistlewake
