/*
 * Makes, finds, replaces and removes the records of a world, which sit in maps under a uid, a
 * player id or a custom key. Objects made during play get their key from FreshUid, unless the
 * caller brings one, and are filed by Store. The maps hold shared pointers, so a change made
 * through a returned record changes the save at once, and replacing an entry leaves earlier
 * holders with a record that the save no longer knows. Whole inventories and players that are
 * handed in pass FixData before they are stored.
 */
#include "core/save/save_data.h"

#include "core/data/item_data.h"
#include "core/save/unique_id.h"
#include "core/version.h"

// The records of a world. Its files, formats and merging are in the other save_data_*.cpp.
namespace Thistlewake {
namespace {

constexpr float kHoursPerDay = 24;
constexpr float kFirstMorning = 6;
// Compared with play_time, which counts real seconds, so a world stops being new after a tenth of
// a millisecond of play.
constexpr float kNewGameSeconds = 0.0001f;

/// Generating a world reseeds the shared generator, so the ids of an earlier sitting do come round
/// again, and a record stored under one would replace something that the player has built.
template <class Record>
std::string FreshUid(const RecordMap<Record>& map) {
    std::string uid;
    // Only this map is asked, so the uid is unique among its records and not across the maps.
    // Nothing reserves it: the record has to be stored before the next uid is drawn.
    do {
        uid = UniqueID::GenerateUniqueID();
    } while (map.Contains(uid));
    return uid;
}

// The map alone decides the record type, which lets callers pass a bare braced list. Such a list
// fills the record by position and has to follow the order of its members.
template <class Record>
std::shared_ptr<Record> Store(RecordMap<Record>& map, Record record) {
    auto stored = std::make_shared<Record>(std::move(record));
    // The key is read from the stored record, as the parameter has been moved from. Key and uid
    // therefore agree, and a record already under that uid is replaced.
    map[stored->uid] = stored;
    return stored;
}

// An empty slot gives no item and so never blocks a move. Only a destination of type Bag refuses
// bags; other inventories take them.
bool IsBagIntoBag(const ItemData* item, const InventoryData& destination) {
    return item && item->IsBag() && destination.type == InventoryType::Bag;
}

// Reads every record without a null check, so it relies on the map holding none. The pointer is
// valid only while the record lives.
const PlayerCharacterData* FindUser(const SaveData& save, const std::string& username) {
    for (const auto& [id, player] : save.player_characters) {
        if (player->username == username) return player.get();
    }
    return nullptr;
}

}  // namespace

// The seed keeps its default of 0, so the new world counts as not yet generated. last_save starts
// at the present moment although nothing has been written.
SaveData::SaveData(std::string name, std::string app_version)
    : filename(std::move(name)),
      version(app_version.empty() ? std::string(kApplicationVersion) : std::move(app_version)),
      last_save(engine::DateTime::Now()),
      valid(true),
      day(1),
      day_time(kFirstMorning),
      new_day(true) {}

bool SaveData::IsVersionValid() const {
    return version == kApplicationVersion;
}

bool SaveData::IsNewGame() const {
    return play_time < kNewGameSeconds;
}

float SaveData::GetTotalTime() const {
    // Days count from 1, so the first one adds nothing: a new world stands at 6 hours, and day 3
    // at 12.5 gives 12.5 + 2 * 24 = 60.5.
    return day_time + (day - 1.0f) * kHoursPerDay;
}

std::shared_ptr<DroppedItemData> SaveData::AddDroppedItem(std::string item_id, std::string in_scene,
                                                          Vector3Data pos, int quantity,
                                                          float durability) {
    return AddDroppedItem(std::move(item_id), std::move(in_scene), pos, quantity, durability,
                          FreshUid(dropped_items));
}

// A uid given by the caller is not checked against the map: an item already stored under it is
// replaced.
std::shared_ptr<DroppedItemData> SaveData::AddDroppedItem(std::string item_id, std::string in_scene,
                                                          Vector3Data pos, int quantity,
                                                          float durability, std::string uid) {
    return Store(dropped_items, {std::move(uid), std::move(item_id), std::move(in_scene), pos,
                                 quantity, durability});
}

void SaveData::RemoveDroppedItem(const std::string& uid) {
    dropped_items.Remove(uid);
}

std::shared_ptr<DroppedItemData> SaveData::GetDroppedItem(const std::string& uid) const {
    return dropped_items.Get(uid);
}

std::shared_ptr<BuiltConstructionData> SaveData::AddConstruction(std::string construct_id,
                                                                 std::string in_scene,
                                                                 Vector3Data pos,
                                                                 QuaternionData rot,
                                                                 float durability) {
    return Store(built_constructions, {FreshUid(built_constructions), std::move(construct_id),
                                       std::move(in_scene), pos, rot, durability});
}

void SaveData::RemoveConstruction(const std::string& uid) {
    built_constructions.Remove(uid);
}

std::shared_ptr<BuiltConstructionData> SaveData::GetConstructed(const std::string& uid) const {
    return built_constructions.Get(uid);
}

std::shared_ptr<SowedPlantData> SaveData::AddPlant(std::string plant_id, std::string in_scene,
                                                   Vector3Data pos, QuaternionData rot, int stage) {
    return Store(sowed_plants, {FreshUid(sowed_plants), std::move(plant_id), std::move(in_scene),
                                pos, rot, stage});
}

// Sets the stage outright instead of adding to it, and ignores a plant that is not there.
void SaveData::GrowPlant(const std::string& plant_uid, int stage) {
    if (const auto plant = GetSowedPlant(plant_uid)) plant->growth_stage = stage;
}

void SaveData::RemovePlant(const std::string& uid) {
    sowed_plants.Remove(uid);
}

std::shared_ptr<SowedPlantData> SaveData::GetSowedPlant(const std::string& uid) const {
    return sowed_plants.Get(uid);
}

std::shared_ptr<TrainedCharacterData> SaveData::AddCharacter(std::string character_id,
                                                             std::string in_scene, Vector3Data pos,
                                                             QuaternionData rot) {
    return Store(trained_characters, {FreshUid(trained_characters), std::move(character_id),
                                      std::move(in_scene), pos, rot});
}

void SaveData::RemoveCharacter(const std::string& uid) {
    trained_characters.Remove(uid);
}

std::shared_ptr<TrainedCharacterData> SaveData::GetCharacter(const std::string& uid) const {
    return trained_characters.Get(uid);
}

void SaveData::SetCharacterPosition(const std::string& uid, const std::string& in_scene,
                                    Vector3Data pos, QuaternionData rot) {
    // Creatures made during play are looked up first. Any other uid is taken for an object of the
    // scene, whose record is made on the spot; an empty uid that matches nothing ends up null and
    // is skipped.
    if (const auto creature = GetCharacter(uid)) {
        creature->scene = in_scene;
        creature->pos = pos;
        creature->rot = rot;
    } else if (const auto placed = GetOrCreateSceneObject(uid, in_scene)) {
        placed->pos = pos;
        placed->rot = rot;
    }
}

std::shared_ptr<SpawnedData> SaveData::AddSpawnedObject(std::string id, std::string in_scene,
                                                        Vector3Data pos, QuaternionData rot,
                                                        float scale) {
    // SpawnedData takes its id before its uid, the reverse of the other records here. Both are
    // strings, so the wrong order would compile and file the object under its id.
    return Store(spawned_objects,
                 {std::move(id), FreshUid(spawned_objects), std::move(in_scene), pos, rot, scale});
}

void SaveData::RemoveSpawnedObject(const std::string& uid) {
    spawned_objects.Remove(uid);
}

std::shared_ptr<SpawnedData> SaveData::GetSpawnedObject(const std::string& uid) const {
    return spawned_objects.Get(uid);
}

void SaveData::AddWorldRegrowth(const std::string& uid, std::shared_ptr<RegrowthData> data) {
    // Refusing null keeps the map free of empty records. A regrowth already under this uid is
    // replaced.
    if (data) world_regrowth[uid] = data;
}

void SaveData::RemoveWorldRegrowth(const std::string& uid) {
    world_regrowth.Remove(uid);
}

std::shared_ptr<RegrowthData> SaveData::GetWorldRegrowth(const std::string& uid) const {
    return world_regrowth.Get(uid);
}

bool SaveData::HasWorldRegrowth(const std::string& uid) const {
    return world_regrowth.Contains(uid);
}

void SaveData::AddSpawnDelay(const std::string& id, float,
                             std::shared_ptr<SpawnDelayData> spawnDelayData) {
    if (!id.empty() && spawnDelayData) spawn_delays[id] = spawnDelayData;
}

void SaveData::RemoveSpawnDelay(const std::string& id) {
    spawn_delays.Remove(id);
}

std::shared_ptr<SpawnDelayData> SaveData::GetSpawnDelayData(const std::string& id) const {
    return spawn_delays.Get(id);
}

std::shared_ptr<SceneObjectData> SaveData::GetOrCreateSceneObject(const std::string& uid,
                                                                  const std::string& in_scene) {
    const auto stored = GetSceneObject(uid);
    // A record from another scene does not count as found. The new one that takes its place starts
    // with a default position and rotation, so nothing carries over from the old scene.
    if (stored && stored->scene == in_scene) return stored;
    return uid.empty() ? nullptr : Store(scene_objects, {uid, in_scene, {}, {}});
}

std::shared_ptr<SceneObjectData> SaveData::GetSceneObject(const std::string& uid) const {
    return scene_objects.Get(uid);
}

void SaveData::RemoveObject(const std::string& uid) {
    // Removal is remembered as a mark of 1 under the uid; the object's record in scene_objects, if
    // it has one, stays.
    if (!uid.empty()) OverrideObjectRemoved(uid, 1);
}

void SaveData::ClearRemovedObject(const std::string& uid) {
    removed_objects.Remove(uid);
}

bool SaveData::IsObjectRemoved(const std::string& uid) const {
    // A missing mark reads as 0, so an unknown object counts as present, as does one whose mark
    // was overridden with 0 or less.
    return removed_objects.Get(uid) > 0;
}

void SaveData::OverrideObjectRemoved(const std::string& uid, int val) {
    removed_objects[uid] = val;
}

// Ints, floats and strings live in separate maps, so one key can hold a value of each kind at the
// same time. RemoveAllCustom clears all three.
void SaveData::SetCustomInt(const std::string& unique_id, int val) {
    if (!unique_id.empty()) OverrideCustomInt(unique_id, val);
}

void SaveData::SetCustomFloat(const std::string& unique_id, float val) {
    if (!unique_id.empty()) OverrideCustomFloat(unique_id, val);
}

void SaveData::SetCustomString(const std::string& unique_id, std::string val) {
    if (!unique_id.empty()) OverrideCustomString(unique_id, std::move(val));
}

int SaveData::GetCustomInt(const std::string& unique_id) const {
    // A stored 0 and a missing value look the same here; HasCustomInt tells them apart.
    return unique_ids.Get(unique_id);
}

float SaveData::GetCustomFloat(const std::string& unique_id) const {
    return unique_floats.Get(unique_id);
}

std::string SaveData::GetCustomString(const std::string& unique_id) const {
    return unique_strings.Get(unique_id);
}

bool SaveData::HasCustomInt(const std::string& unique_id) const {
    return unique_ids.Contains(unique_id);
}

bool SaveData::HasCustomFloat(const std::string& unique_id) const {
    return unique_floats.Contains(unique_id);
}

bool SaveData::HasCustomString(const std::string& unique_id) const {
    return unique_strings.Contains(unique_id);
}

void SaveData::RemoveCustomInt(const std::string& unique_id) {
    unique_ids.Remove(unique_id);
}

void SaveData::RemoveCustomFloat(const std::string& unique_id) {
    unique_floats.Remove(unique_id);
}

void SaveData::RemoveCustomString(const std::string& unique_id) {
    unique_strings.Remove(unique_id);
}

void SaveData::RemoveAllCustom(const std::string& unique_id) {
    RemoveCustomString(unique_id);
    RemoveCustomFloat(unique_id);
    RemoveCustomInt(unique_id);
}

// Unlike the setters, the overrides take the key as it comes, even an empty one.
void SaveData::OverrideCustomInt(const std::string& uid, int value) {
    unique_ids[uid] = value;
}

void SaveData::OverrideCustomFloat(const std::string& uid, float value) {
    unique_floats[uid] = value;
}

void SaveData::OverrideCustomString(const std::string& uid, std::string value) {
    unique_strings[uid] = std::move(value);
}

// Player 2 gets "player_2" here and "player_equip_2" for the equipment. These strings are keys in
// the saved inventories, so changing a prefix would cut existing worlds off from what their
// players carry.
std::string SaveData::GetPlayerUID(int player_id) {
    return "player_" + std::to_string(player_id);
}

std::string SaveData::GetPlayerEquipUID(int player_id) {
    return "player_equip_" + std::to_string(player_id);
}

std::shared_ptr<InventoryData> SaveData::GetInventory(InventoryType type,
                                                      const std::string& inventory_uid) {
    if (inventory_uid.empty()) return nullptr;
    // The type matters only when an inventory has to be made. One that is stored already comes
    // back with the type it has, even if another was asked for.
    if (const auto stored = GetInventory(inventory_uid)) return stored;
    return Store(inventories, {type, inventory_uid});
}

std::shared_ptr<InventoryData> SaveData::GetInventory(InventoryType type, int player_id) {
    const bool worn = type == InventoryType::Equipment;
    return GetInventory(type, worn ? GetPlayerEquipUID(player_id) : GetPlayerUID(player_id));
}

std::shared_ptr<InventoryData> SaveData::GetInventory(const std::string& inventory_uid) const {
    return inventory_uid.empty() ? nullptr : inventories.Get(inventory_uid);
}

bool SaveData::HasInventory(const std::string& inventory_uid) const {
    // Goes through the lookup that makes nothing, so asking does not leave an empty inventory
    // behind.
    return GetInventory(inventory_uid) != nullptr;
}

bool SaveData::HasInventory(int player_id) const {
    return HasInventory(GetPlayerUID(player_id));
}

bool SaveData::HasEquipInventory(int player_id) const {
    return HasInventory(GetPlayerEquipUID(player_id));
}

void SaveData::OverrideInventory(const std::string& inventory_uid,
                                 std::shared_ptr<InventoryData> data) {
    if (!data) return;
    // Repairs the caller's own object, as the pointer is stored and not a copy. The entry goes
    // under the uid given here, whatever the data itself says.
    data->FixData();
    inventories[inventory_uid] = data;
}

void SaveData::SwapInventoryItems(InventoryData& inventory1, int slot1, InventoryData& inventory2,
                                  int slot2) {
    // Both directions are checked before either slot changes, so a refused swap leaves both
    // inventories as they were.
    if (IsBagIntoBag(inventory1.GetItem(slot1), inventory2)) return;
    if (IsBagIntoBag(inventory2.GetItem(slot2), inventory1)) return;
    // Has to be fetched before slot1 is overwritten, or the first item would be lost and the
    // second would be in both slots.
    const auto first = inventory1.GetInventoryItem(slot1);
    inventory1.SetInventoryItem(slot1, inventory2.GetInventoryItem(slot2));
    inventory2.SetInventoryItem(slot2, first);
}

void SaveData::CombineInventoryItems(InventoryData& inventory1, int slot1,
                                     InventoryData& inventory2, int slot2) {
    const auto from = inventory1.GetInventoryItem(slot1);
    const auto onto = inventory2.GetInventoryItem(slot2);
    // An empty slot on either side, or two different items, leaves both inventories alone.
    if (!from || !onto || from->item_id != onto->item_id) return;
    inventory1.RemoveItemAt(slot1, from->quantity);
    inventory2.AddItemAt(from->item_id, slot2, from->quantity, from->durability, from->uid);
}

std::shared_ptr<PlayerCharacterData> SaveData::GetPlayerCharacter(int player_id) {
    // Indexing adds a null entry for an unknown id, and the next line fills it at once through the
    // reference. Even a mere lookup therefore creates a player; HasPlayerID asks without doing so.
    auto& player = player_characters[player_id];
    if (!player) player = std::make_shared<PlayerCharacterData>(player_id);
    return player;
}

void SaveData::AddPlayerCharacter(std::shared_ptr<PlayerCharacterData> data) {
    if (data) OverridePlayer(data->player_id, data);
}

// The key should equal the record's own player_id, because FindPlayerID answers with the latter
// for a known user.
void SaveData::OverridePlayer(int player_id, std::shared_ptr<PlayerCharacterData> data) {
    if (!data) return;
    data->FixData();
    player_characters[player_id] = data;
}

bool SaveData::HasPlayerID(int playerId) const {
    return player_characters.Contains(playerId);
}

bool SaveData::HasPlayerID(const std::string& username, int max_players) const {
    // A known user gets in even when the world is full: with 4 records and max_players 4, only a
    // newcomer is refused. std::cmp_less compares the unsigned size with the int by value, so a
    // negative limit means no room instead of a huge one.
    return FindUser(*this, username) || std::cmp_less(player_characters.size(), max_players);
}

int SaveData::FindPlayerID(const std::string& username, int max_players) {
    if (const PlayerCharacterData* known = FindUser(*this, username)) return known->player_id;
    // Gaps are filled first: with ids 0 and 2 taken and max_players 4, a newcomer gets 1. With 0
    // and 1 taken and max_players 2, the loop runs out and gives -1.
    for (int id = 0; id < max_players; ++id) {
        if (HasPlayerID(id)) continue;
        // Making the record takes the id, and storing the name lets the next call find the same
        // user above instead of handing out a second id.
        GetPlayerCharacter(id)->username = username;
        return id;
    }
    return -1;
}

}  // namespace Thistlewake
