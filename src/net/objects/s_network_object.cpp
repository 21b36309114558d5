/*
 * Runs the life of a replicated object: it gets its ids when attached, becomes ready with the
 * network, and is then spawned and despawned. On the server, Spawn and Despawn change the state,
 * tell the spawner and then notify the listeners; on a client, SpawnLocal and DespawnLocal do the
 * same at the server's word. A scene object is spawned by SpawnOrDestroy once ready, unless it is
 * culled, while one made at run time waits for a call to Spawn. Every notification goes through
 * Notify, first to the event and then to the behaviours.
 */
#include "net/objects/s_network_object.h"

#include "engine/assets/object_template.h"
#include "net/network_ids.h"
#include "net/objects/network_spawner.h"
#include "net/objects/s_network_behaviour.h"
#include "net/objects/s_network_optimizer.h"
#include "net/the_network.h"
#include "net/time_tool.h"

namespace Tarnwire {
namespace {

constexpr float kShortestDelay = 0.01f;
constexpr float kUnlimitedRange = 99999;

// Climbs from the object to the root, which counts as on whatever its own state. The object must
// be the root or lie below it, or the climb would run out of parents.
bool IsSwitchedOnWithin(const engine::SceneObject& object, const engine::SceneObject& root) {
    return &object == &root ||
           (object.IsActiveSelf() && IsSwitchedOnWithin(*object.Parent(), root));
}

}  // namespace

REGISTER_TYPE(SNetworkObject);

void SNetworkObject::Describe(engine::Fields& fields) {
    fields("network_id", network_id);
    fields("prefab_id", prefab_id);
    fields("is_scene", is_scene);
}

const engine::LiveList<SNetworkObject>& SNetworkObject::GetAll() {
    return engine::Live<SNetworkObject>();
}

uint64_t SNetworkObject::PrefabIdOf(const engine::ObjectTemplate& prefab) {
    const auto* prototype = prefab.Find<SNetworkObject>();
    if (!prototype || prototype->is_scene) return 0;
    // The same rule as in OnAttach: an id set by hand wins over the template's own.
    return prototype->prefab_id != 0 ? prototype->prefab_id : prefab.Id();
}

// Ahead of every OnCreate of the object, so that those find its ids whatever their order.
void SNetworkObject::OnAttach() {
    engine::Live<SNetworkObject>().Add(*this);
    optimizer = Find<SNetworkOptimizer>();
    if (prefab_id == 0 && Object().Source()) prefab_id = Object().Source()->Id();
    if (Object().SceneId() != 0) is_scene = true;
    // A run-time object draws a new id even if one was set, so copies of one template do not share
    // it. A scene object keeps a set id or else takes its scene id, with no message needed to
    // agree on it.
    if (!is_scene) GenerateID();
    if (network_id == 0) network_id = Object().SceneId();
    if (network_id == 0) engine::LogInfo("Network ID is 0 {}", Object().name);
}

void SNetworkObject::OnBegin() {
    RegisterScene();
    // An object that was off while the network became ready has its spawn still to come.
    is_ready ? SpawnOrDestroy() : TriggerReady();
}

void SNetworkObject::AddBehaviour(SNetworkBehaviour& behaviour) {
    behaviours.emplace_back(behaviour);
    // Ids follow the order of attachment, so peers must build the object alike for them to match.
    // With three components, the second on a switched-off child, the ids are 0, kNoId and 1.
    if (IsSwitchedOnWithin(behaviour.Object(), Object()))
        behaviour.SetBehaviourId(next_behaviour_id++);
}

void SNetworkObject::GenerateID() {
    network_id = NetworkTool::GenerateRandomUInt64();
}

void SNetworkObject::RegisterScene() {
    NetworkSpawner* spawner = NetworkSpawner::Get();
    // The flag is set once a spawner exists, so a call that came too early can be repeated from
    // OnBegin or TriggerReady.
    if (!is_scene || registered || !spawner) return;
    registered = true;
    spawner->RegisterSceneObject(*this);
}

void SNetworkObject::TriggerReady() {
    const TheNetwork* network = TheNetwork::Get();
    if (is_ready || !network || !network->IsReady()) return;
    is_ready = true;
    RegisterScene();
    Notify(onReady, &SNetworkBehaviour::OnReady);
    // Comes after OnReady, so a scene object spawned here gets OnReady before OnSpawn.
    SpawnOrDestroy();
}

void SNetworkObject::Announce() {
    Notify(engine::Event<>(), &SNetworkBehaviour::OnAnnounce);
}

void SNetworkObject::SpawnOrDestroy() {
    if (!is_scene) return;
    if (!IsServer()) {
        // A client hides its own copy until the server's spawn record arrives.
        if (!is_spawned) SetActive(false);
        return;
    }
    // A culled object waits for a player: spawning a whole world just to despawn it again would
    // hold the spawner's queue up for many seconds.
    const bool is_culled = optimizer && optimizer->IsEnabled();
    if (!is_culled && IsActive()) Spawn();
}

void SNetworkObject::Spawn(uint64_t owner_id) {
    if (IsGone() || !IsServer() || is_spawned) return;
    if (network_id == 0) GenerateID();
    owner = owner_id;
    is_spawned = true;
    // The spawner takes its record before OnSpawn runs, so extra data set by a listener is too
    // late for the record queued here.
    if (NetworkSpawner* spawner = NetworkSpawner::Get()) spawner->Spawn(*this);
    Notify(onSpawn, &SNetworkBehaviour::OnSpawn);
}

void SNetworkObject::Despawn(bool destroy) {
    if (!IsServer() || !is_spawned) return;
    is_spawned = false;
    is_destroying |= destroy;
    if (NetworkSpawner* spawner = NetworkSpawner::Get()) spawner->Despawn(*this, destroy);
    Notify(onDespawn, &SNetworkBehaviour::OnDespawn);
    // Comes last, so that the listeners above still have a live object.
    if (destroy) Object().Destroy();
}

void SNetworkObject::Destroy() {
    // From here on Spawn refuses the object, until UndoDestroy clears the flag on a client.
    is_destroying = true;
    if (!is_spawned) {
        if (NetworkSpawner* spawner = NetworkSpawner::Get()) spawner->Discard(*this);
        Object().Destroy();
    } else if (IsServer()) {
        Despawn(true);
    } else {
        Object().SetActive(false);
    }
}

void SNetworkObject::Destroy(float delay) {
    if (delay <= kShortestDelay) return Destroy();
    // The reference turns null if the object goes away during the wait, and the callback then does
    // nothing.
    TimeTool::WaitFor(delay, [self = engine::Ref(*this)] {
        if (self) self->Destroy();
    });
}

void SNetworkObject::UndoDestroy() {
    if (IsServer() || !is_spawned) return;
    is_destroying = false;
    Object().SetActive(true);
}

void SNetworkObject::SpawnLocal(uint64_t owner_id, std::vector<uint8_t> extra_data) {
    if (is_spawned) return;
    owner = owner_id;
    is_spawned = true;
    // Stored before the listeners run, so that OnSpawn can read it.
    extra = std::move(extra_data);
    SetActive(true);
    Notify(onSpawn, &SNetworkBehaviour::OnSpawn);
}

void SNetworkObject::DespawnLocal(bool destroy) {
    // A copy that was not spawned gets no OnDespawn, but is still destroyed below if asked.
    if (std::exchange(is_spawned, false)) {
        SetActive(false);
        Notify(onDespawn, &SNetworkBehaviour::OnDespawn);
    }
    if (destroy) Object().Destroy();
}

void SNetworkObject::SetActive(bool active) {
    // Has no effect on the server or on an object without an optimizer.
    if (!IsServer() && optimizer) optimizer->SetActive(active);
}

void SNetworkObject::Notify(const engine::Event<>& event, void (SNetworkBehaviour::*call)()) {
    // One listener's failure must not leave the others, or the rest of a spawn list, out of step.
    engine::Guarded(Object().name, [&] { event.Raise(); });
    // Goes by index and reads the size anew each time, since a listener may add a behaviour and
    // make the vector reallocate.
    for (size_t i = 0; i < behaviours.size(); ++i) {
        if (SNetworkBehaviour* behaviour = behaviours[i]) {
            engine::Guarded(Object().name, [&] { (behaviour->*call)(); });
        }
    }
}

bool SNetworkObject::IsServer() const {
    return engine::NetworkManager::Get().IsServer();
}

bool SNetworkObject::IsClient() const {
    return engine::NetworkManager::Get().IsClient();
}

bool SNetworkObject::IsOwner() const {
    return engine::NetworkManager::Get().LocalClientId() == owner;
}

bool SNetworkObject::IsActive() const {
    return (!optimizer || optimizer->IsActive()) && Object().IsActiveSelf();
}

SNetworkBehaviour* SNetworkObject::GetBehaviour(uint16_t behaviour_id) const {
    // Several components can share kNoId, so it names none of them.
    if (behaviour_id == SNetworkBehaviour::kNoId) return nullptr;
    for (SNetworkBehaviour* behaviour : behaviours) {
        if (behaviour && behaviour->BehaviourId() == behaviour_id) return behaviour;
    }
    return nullptr;
}

float SNetworkObject::GetActiveRange() const {
    return optimizer ? optimizer->active_range : kUnlimitedRange;
}

float SNetworkObject::GetPlayerRange(float range_max) const {
    const SNetworkPlayer* player = SNetworkPlayer::GetNearest(Position(), range_max);
    return player ? Distance(player->GetPos(), Position()) : range_max;
}

float SNetworkObject::GetRangePercent() const {
    const float range = GetActiveRange();
    // With a range of 40 and the nearest player 10 away this gives 0.25. With no player found
    // GetPlayerRange returns the range itself, which gives 1; a range of 0 or less also gives 1
    // and avoids the division.
    return range > 0 ? engine::Clamp01(GetPlayerRange(range) / range) : 1;
}

}  // namespace Tarnwire
