#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/data/character_data.h"
#include "net/actions/network_action_handler.h"
#include "world/creatures/character_state.h"
#include "world/objects/craftable.h"

namespace engine {
class AudioClip;
class RigidBody;
}  // namespace engine

namespace Thistlewake {

class AttackTarget;
struct NavMeshToolPath;
struct TrainedCharacterData;

/// The body of a creature. It knows how to walk, follow, flee and strike; a behaviour beside it
/// knows why. The server moves it and decides on every blow, and the clients' copies follow.
class Character : public Craftable {
public:
    using Vec3 = engine::Vec3;

    const CharacterData* data = nullptr;

    bool move_enabled = true;
    float move_speed = 2;
    float rotate_speed = 250;
    float moving_threshold = 0.15f;  ///< A speed; twice it is also the distance of arrival.
    bool avoid_obstacles = true;
    bool use_navmesh = false;

    float fall_speed = 20;  ///< At 0 the creature flies.
    float slope_angle_max = 45;
    float ground_detect_dist = 0.1f;
    engine::LayerMask ground_layer = engine::LayerMask::All();
    float ground_refresh_rate = 0.2f;

    bool attack_enabled = true;
    int attack_damage = 10;
    float attack_range = 1;  ///< Added to the target's hit range.
    float attack_cooldown = 3;
    float attack_windup = 0.5f;
    float attack_duration = 1;
    const engine::AudioClip* attack_audio = nullptr;
    float follow_distance = 3;

    float sync_refresh_rate_min = 0.2f;  ///< Seconds between state records, next to a player.
    float sync_refresh_rate_max = 0.8f;  ///< The same at the edge of the active range.

    engine::Event<> onAttack, onDamaged, onDeath;

    void Describe(engine::Fields& fields) override;

    const CharacterData* GetData() const override { return data; }
    /// None for a creature that was placed in the scene.
    std::shared_ptr<TrainedCharacterData> GetSData() const;
    std::string GetSubUID(const std::string& tag) const;
    /// Server: a creature that was placed in the scene gets a record and a uid of its own, as if
    /// it had been made during play.
    void Adopt();

    // Orders. The server gives them and every peer hears them; on a client they do nothing.

    void MoveTo(Vec3 pos);
    void Follow(Tarnwire::SNetworkObject* leader);
    void Escape(Tarnwire::SNetworkObject* threat);
    void Attack(AttackTarget* victim);
    void Stop();
    /// Damage from no attacker, such as a trap's.
    void Hurt(int damage);

    // These act on this peer alone.

    /// Straight there, without a path and without steering round anything.
    void DirectMoveTo(Vec3 pos);
    void DirectMoveToward(Vec3 dir);
    void FaceTorward(Vec3 pos);
    /// Stands still, but keeps its target.
    void StopMove();
    /// Something else moves the body at that velocity; the clients' copies keep up with it.
    void SetCarried(Vec3 velocity) { carried = velocity; }
    void Kill();

    bool IsDead() const;
    /// Spawned, placed and alive, in a game that is not paused: time passes for it.
    bool IsAwake() const;
    bool IsMoving() const { return moving.Flat().Length() > moving_threshold; }
    bool IsTryMoving() const { return is_moving; }
    /// Its victim is within reach.
    bool IsAttacking() const;
    bool HasTarget() const { return static_cast<bool>(target); }
    bool HasAttackTarget() const;
    float GetAttackTargetHitRange() const;
    bool HasReachedMoveTarget(float distance) const;
    bool HasReachedMoveTarget() const { return HasReachedMoveTarget(moving_threshold * 2); }
    Vec3 GetMove() const { return moving; }
    Vec3 GetFacing() const { return facing; }
    bool IsGrounded() const { return is_grounded; }
    bool IsFronted() const { return is_fronted_center || is_fronted_left || is_fronted_right; }
    bool IsFrontedLeft() const { return is_fronted_left; }
    bool IsFrontedRight() const { return is_fronted_right; }
    bool IsStuck() const { return is_stuck; }

    /// Makes a creature and records it in the save. None on a client.
    static Character* Create(const CharacterData* data, Vec3 pos,
                             engine::Quat rot = engine::Quat::Yaw(180));
    static void Create(const CharacterData* data, Vec3 pos, engine::Quat rot, float delay);
    /// A copy for a preview: neither recorded nor spawned.
    static Character* CreateBuildMode(const CharacterData* data, Vec3 pos);
    /// Makes the creature of a saved record again; none unless the record is of this scene.
    static Character* Spawn(const std::string& uid, engine::SceneObject* parent = nullptr);

    static const engine::LiveList<Character>& GetAll();
    /// The spawned ones, which are those near a player.
    static const engine::LiveList<Character>& GetAllActive();
    static std::vector<Character*> GetAllOf(const CharacterData* data);
    static Character* GetByUID(const std::string& uid);
    static Character* GetNearest(Vec3 pos, float range = 999);
    // These two count the living.
    static int CountInRange(Vec3 pos, float range);
    static int CountInRange(const CharacterData* data, Vec3 pos, float range);

private:
    // Life and the save (character.cpp)
    void OnCreate() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnReady() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnBuild();
    void OnDeath();
    void OnRemove();
    void MeasureBounds();
    void Settle();
    void SavePlace();

    // Orders and blows (character_orders.cpp)
    void RegisterOrders();
    void DoMoveTo(Vec3 pos);
    void DoFollow(Tarnwire::SNetworkObject* leader);
    void DoEscape(Tarnwire::SNetworkObject* threat);
    void DoOrderAttack(AttackTarget* victim);
    void DoStop();
    void DoStartAttack();
    void DoAttackStrike(AttackTarget* victim);
    void SetOut(Vec3 destination, engine::SceneObject* new_target);
    void UpdateFollowEscape();
    void UpdateAttack();

    // Walking (character_locomotion.cpp)
    void StepServer();
    void UpdateMoveTarget();
    Vec3 FindMoveDirection() const;
    Vec3 FindAvoidMoveTarget(Vec3 destination) const;
    void TurnTowardFacing();
    void DetectStuck();
    void DetectGrounded();
    void DetectFronted();
    void CalculateAvoidObstacle();
    void CalculateNavmesh();
    void FinishCalculateNavmesh(const NavMeshToolPath& path);
    void Halt();

    // Keeping the clients in step (character_sync.cpp)
    void RegisterSync();
    void OnAnnounce() override;
    void SyncServer();
    void SyncClient();
    void StepClient();
    void SendState(bool reliably);
    void ReceiveSync(const CharacterState& state);

    Tarnwire::NetworkActionHandler actions{this};
    engine::Ref<engine::RigidBody> rigid;
    std::vector<engine::Ref<engine::Collider>> colliders;
    Vec3 bounds_extent;
    Vec3 bounds_center_offset;
    std::string current_scene;
    Vec3 saved_pos;
    engine::Quat saved_rot;

    Vec3 moving;
    Vec3 carried;
    Vec3 facing;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<AttackTarget> attack_target;
    Vec3 move_target;
    Vec3 move_target_avoid;  ///< The point that it actually steers toward.
    float move_timer = 0;
    float attack_timer = 0;
    bool is_moving = false;
    bool is_escaping = false;
    bool is_attacking = false;
    bool attack_hit = false;
    bool direct_move = false;

    Vec3 move_average;
    Vec3 prev_pos;
    Vec3 ground_normal = Vec3::Up();
    float ground_refesh_timer = 0;
    float front_dist = 0;
    float avoid_angle = 0;
    float avoid_side = 1;
    bool is_stuck = false;
    bool is_grounded = false;
    bool is_fronted_center = false;
    bool is_fronted_left = false;
    bool is_fronted_right = false;

    std::vector<Vec3> nav_paths;
    Vec3 path_destination;
    size_t path_index = 0;
    float navmesh_timer = 0;
    bool follow_path = false;
    bool calculating_path = false;

    CharacterState sync_state;
    float refresh_rate = 1;
    float refresh_timer = 0;
    bool has_state = false;  ///< On a client: a record has come since the last spawn.
};

}  // namespace Thistlewake
