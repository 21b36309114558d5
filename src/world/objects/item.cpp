#include "world/objects/item.h"

#include <utility>

#include "core/action_types.h"
#include "core/save/refresh_records.h"
#include "core/save/save_data.h"
#include "core/scene/physics_tool.h"
#include "core/scene/scene_nav.h"
#include "core/scene/the_audio.h"
#include "core/the_game.h"
#include "engine/assets/object_template.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/scene.h"
#include "net/time_tool.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "world/objects/selectable.h"
#include "world/objects/uid_of.h"

namespace Thistlewake {
namespace {

using engine::Vec3;

constexpr float kLeastCollectRange = 0.1f;
constexpr float kVerdictTime = 3;

/// Gives back to this copy of the world an item that a take had removed from it.
void UndoTake(SaveData& world, const std::string& uid,
              const std::shared_ptr<DroppedItemData>& record) {
    world.ClearRemovedObject(uid);
    if (record) world.dropped_items[record->uid] = record;
}

/// How far below `pos` the first solid surface lies, looking from `above` it to `below` it.
std::optional<float> DropToGround(Vec3 pos, float above, float below) {
    const auto hit =
        PhysicsTool::RaycastCollision(pos + Vec3::Up() * above, Vec3::Down() * (above + below));
    return hit ? std::optional(hit->distance - above) : std::nullopt;
}

}  // namespace

REGISTER_TYPE(Item);

void Item::Describe(engine::Fields& fields) {
    fields("data", data);
    fields("quantity", quantity);
    fields("auto_collect_range", auto_collect_range);
    fields("snap_to_ground", snap_to_ground);
    fields("take_audio", take_audio);
    fields("take_fx", take_fx);
}

void Item::OnCreate() {
    Craftable::OnCreate();
    engine::Live<Item>().Add(*this);
    Require<Selectable>().onUse.Subscribe(*this, &Item::OnUse);
}

void Item::OnActivate() {
    if (auto_collect_range > kLeastCollectRange && !collecting.IsRunning()) {
        collecting = StartRoutine(WaitForCollector());
    }
}

void Item::OnBegin() {
    if (!snap_to_ground) return;
    const Footing footing = DetectGrounded();
    if (!footing.is_grounded) Object().SetPosition(Position() + Vec3::Down() * footing.dist);
}

void Item::OnReady() {
    if (WasRemoved()) NetObject()->Destroy();
}

// A spawn carries only the uid, so the size of a dropped stack follows it.
void Item::OnSpawn() {
    if (NetObject()->IsSceneObject()) return;
    actions.RegisterRefresh(
        RefreshType::CustomInt, [this](const RefreshCustomInt& sent) { quantity = sent.value; },
        Tarnwire::DeliveryMode::Reliable);
}

void Item::OnDespawn() {
    awaits_verdict = false;  // the host has taken it away
    actions.Clear();
}

void Item::OnAnnounce() {
    if (NetObject()->IsSceneObject() || quantity == 1) return;
    actions.Refresh(RefreshType::CustomInt, RefreshCustomInt{GetUID(), quantity});
}

void Item::OnUse(PlayerCharacter& character) {
    character.Inventory().TakeItem(this);
}

engine::Routine Item::WaitForCollector() {
    while (!is_gone && IsEnabled()) {
        co_await engine::NextFrame();
        if (TheGame::Get()->IsPaused()) continue;
        if (PlayerCharacter* player = PlayerCharacter::GetNearest(Position(), auto_collect_range)) {
            player->Inventory().AutoTakeItem(this);
        }
    }
}

std::shared_ptr<DroppedItemData> Item::GetSData() const {
    return SaveData::Get()->GetDroppedItem(GetUID());
}

void Item::TakeItem() {
    if (is_gone) return;
    if (!IsServer()) AwaitVerdict();
    onTake.Raise();
    RemoveItem();
    TheAudio::SFX3D("item", take_audio, Position());
    engine::InstantiateIfSet(take_fx, Position(), engine::Quat{});
}

// A client foresees a take. If the host refuses it, the object stays spawned, and must come back.
void Item::AwaitVerdict() {
    awaits_verdict = true;
    taken_record = GetSData();
    Tarnwire::TimeTool::WaitFor(kVerdictTime, [self = engine::Ref(*this)] {
        if (!self || !std::exchange(self->awaits_verdict, false) || !self->IsSpawned()) return;
        self->is_gone = false;
        UndoTake(*SaveData::Get(), self->GetUID(), self->taken_record);
        engine::Live<Item>().Add(*self);
        engine::Live<Craftable>().Add(*self);
        self->NetObject()->UndoDestroy();
    });
}

// Still undecided, the object goes with its scene: the host changed scene before it took the item,
// since what it took before reaches this client ahead of the change. It will bring the item back,
// and kept here, the take would hide it from this client then.
void Item::OnEnd() {
    if (!std::exchange(awaits_verdict, false)) return;
    if (SaveData* world = SaveData::Get()) UndoTake(*world, GetUID(), taken_record);
}

void Item::RemoveItem() {
    if (is_gone) return;
    is_gone = true;
    if (unique_id && unique_id->WasCreated()) {
        SaveData::Get()->RemoveDroppedItem(GetUID());
    } else if (HasUID()) {
        SaveData::Get()->RemoveObject(GetUID());
    }
    engine::Live<Item>().Remove(*this);
    engine::Live<Craftable>().Remove(*this);
    onDestroy.Raise();
    NetObject()->Destroy();
}

void Item::SpoilItem() {
    if (is_gone) return;
    if (data) Create(data->container_data, Position(), quantity);
    RemoveItem();
}

void Item::EatItem() {
    --quantity;
    if (const auto record = GetSData()) record->quantity = quantity;
    if (quantity <= 0) RemoveItem();
}

Item::Footing Item::DetectGrounded() const {
    auto drop = DropToGround(Position(), 0.5f, 20);
    const bool is_grounded = drop && *drop <= 0.1f;
    if (!drop) drop = DropToGround(Position(), 5, 0.1f);
    return {is_grounded, drop.value_or(0)};
}

Item* Item::Create(const ItemData* data, Vec3 pos, int quantity) {
    return data ? Create(data, pos, quantity, data->durability, "") : nullptr;
}

Item* Item::Create(const ItemData* data, Vec3 pos, int quantity, float durability,
                   const std::string& uid) {
    if (!data || !data->CanBeDropped() || !IsHost()) return nullptr;
    SaveData& world = *SaveData::Get();
    const std::string& scene = SceneNav::GetCurrentScene();
    // Two items on the ground must never share a record, or one is lost with the next load.
    const bool keeps_uid = !uid.empty() && !world.GetDroppedItem(uid);
    const auto record = keeps_uid
                            ? world.AddDroppedItem(data->id, scene, pos, quantity, durability, uid)
                            : world.AddDroppedItem(data->id, scene, pos, quantity, durability);
    return Spawn(record->uid);
}

Item* Item::Spawn(const std::string& uid, engine::SceneObject* parent) {
    const auto record = SaveData::Get()->GetDroppedItem(uid);
    if (!record || record->scene != SceneNav::GetCurrentScene()) return nullptr;
    const ItemData* data = ItemData::Get(record->item_id);
    if (!data || !data->CanBeDropped()) return nullptr;

    Item& item = engine::Instantiate(*data->item_prefab, record->pos, {}, parent).Require<Item>();
    item.data = data;
    item.quantity = record->quantity;
    SpawnAs(item.Object(), uid);
    return &item;
}

const engine::LiveList<Item>& Item::GetAll() {
    return engine::Live<Item>();
}

std::vector<Item*> Item::GetAllOf(const ItemData* data) {
    return GetAll().FindAll([&](const Item& item) { return item.data == data; });
}

Item* Item::GetByUID(const std::string& uid) {
    return FindByUid(GetAll(), uid);
}

Item* Item::GetNearest(Vec3 pos, float range) {
    return GetAll().Nearest(pos, range);
}

int Item::CountInRange(Vec3 pos, float range) {
    return GetAll().CountInRange(pos, range);
}

int Item::CountInRange(const ItemData* data, Vec3 pos, float range) {
    return GetAll().CountInRange(pos, range, [&](const Item& item) { return item.data == data; });
}

}  // namespace Thistlewake
