#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/save/inventory_data.h"
#include "core/save/player_character_data.h"
#include "core/save/save_system.h"
#include "core/save/world_records.h"
#include "engine/base/date_time.h"

namespace Thistlewake {

class CloudSaveConfig;

/// The whole lasting state of one world. A device has at most one loaded, and everything in the
/// game reads and changes the world through it. Getters hand out the stored records themselves,
/// or null; removing what is not there does nothing.
class SaveData : public std::enable_shared_from_this<SaveData> {
public:
    static constexpr std::string_view kTypeName = "Thistlewake.SaveData";
    static constexpr char extension[] = ".world";
    static constexpr char last_save_id[] = "last_save_world";

    std::string filename;  ///< without the extension
    std::string version;   ///< of the application that last wrote it
    int versionCode = 0;   ///< how often it has been saved
    engine::DateTime last_save;
    bool valid = false;
    int world_seed = 0;  ///< 0 until a world has been generated
    std::string scene;
    std::string entry;  ///< the entrance at which players appear in `scene`
    int day = 0;
    float day_time = 0;    ///< in game hours
    float play_time = 0;   ///< in real seconds
    bool new_day = false;  ///< a day has begun that the game has yet to announce

    RecordMap<PlayerCharacterData, int> player_characters;
    RecordMap<InventoryData> inventories;
    engine::OrderedMap<std::string, int> unique_ids;
    engine::OrderedMap<std::string, float> unique_floats;
    engine::OrderedMap<std::string, std::string> unique_strings;
    engine::OrderedMap<std::string, int> removed_objects;
    RecordMap<DroppedItemData> dropped_items;
    RecordMap<BuiltConstructionData> built_constructions;
    RecordMap<SowedPlantData> sowed_plants;
    RecordMap<TrainedCharacterData> trained_characters;
    RecordMap<SpawnedData> spawned_objects;
    RecordMap<SceneObjectData> scene_objects;
    RecordMap<RegrowthData> world_regrowth;
    RecordMap<SpawnDelayData> spawn_delays;

    SaveData() = default;
    /// A world on its first morning. An empty version stands for the application's.
    explicit SaveData(std::string name, std::string app_version = "");

    // The loaded save.
    static SaveData* Get();
    static bool IsLoaded();
    static void Unload();
    /// Makes a world received from a peer the loaded one.
    static void Override(std::shared_ptr<SaveData> data);
    static std::shared_ptr<SaveData> NewGame();
    /// On a worker, which has no runtime, it makes the world and loads nothing.
    static std::shared_ptr<SaveData> NewGame(
        std::string filename, std::string scene = "",
        std::shared_ptr<PlayerCharacterData> characterData = nullptr, std::string version = "");
    /// Reads nothing when that name is loaded already. On failure no save is loaded.
    static std::shared_ptr<SaveData> Load(std::string filename);
    static std::shared_ptr<SaveData> LoadLast();
    /// The loaded save whatever its name, or else the file, or else a new world.
    static std::shared_ptr<SaveData> AutoLoad(std::string filename);
    /// The file, read afresh, or else a new world.
    static std::shared_ptr<SaveData> NewOrLoad(std::string filename, std::string scene);

    // Files. When saving fails it gives false, and the file and the record stay as they were.
    bool Save();
    bool Save(std::string name);
    /// Writes `data` and makes it the loaded save and the last one played.
    static bool Save(std::string filename, std::shared_ptr<SaveData> data);
    /// As Load and Save, but the loaded save stays: a guest writes home from a host's world.
    static std::shared_ptr<SaveData> ReadFromFile(const std::string& filename);
    static bool WriteToFile(const std::string& filename, SaveData& data);
    static void Delete(std::string filename);
    static bool HasSave(const std::string& filename);
    static bool HasLastSave();
    /// The right to write the world `name` on this machine: the one that this device holds
    /// already, shared, or else a new one (SaveSystem::OpenWorldForWriting says when there is
    /// none). Every write of a world takes it for as long as the write lasts.
    static SaveSystem::WorldHold HoldForWriting(const std::string& name);
    /// Keeps the loaded world open for writing here until it is unloaded or another takes its
    /// place. Refused, and nothing held, when it cannot be opened for writing.
    static SaveSystem::WorldHold HoldLoadedForWriting();
    static void SetLastSave(const std::string& filename);
    static std::string GetLastSave();

    bool IsValid() const { return valid; }
    bool IsVersionValid() const;
    bool IsWorldGenerated() const { return world_seed != 0; }
    bool IsNewGame() const;
    /// Game hours since the first day began.
    float GetTotalTime() const;

    // Objects made during play, each under a fresh uid unless one is given.
    std::shared_ptr<DroppedItemData> AddDroppedItem(std::string item_id, std::string in_scene,
                                                    Vector3Data pos, int quantity,
                                                    float durability);
    std::shared_ptr<DroppedItemData> AddDroppedItem(std::string item_id, std::string in_scene,
                                                    Vector3Data pos, int quantity, float durability,
                                                    std::string uid);
    void RemoveDroppedItem(const std::string& uid);
    std::shared_ptr<DroppedItemData> GetDroppedItem(const std::string& uid) const;

    std::shared_ptr<BuiltConstructionData> AddConstruction(std::string construct_id,
                                                           std::string in_scene, Vector3Data pos,
                                                           QuaternionData rot, float durability);
    void RemoveConstruction(const std::string& uid);
    std::shared_ptr<BuiltConstructionData> GetConstructed(const std::string& uid) const;

    std::shared_ptr<SowedPlantData> AddPlant(std::string plant_id, std::string in_scene,
                                             Vector3Data pos, QuaternionData rot, int stage);
    void GrowPlant(const std::string& plant_uid, int stage);
    void RemovePlant(const std::string& uid);
    std::shared_ptr<SowedPlantData> GetSowedPlant(const std::string& uid) const;

    std::shared_ptr<TrainedCharacterData> AddCharacter(std::string character_id,
                                                       std::string in_scene, Vector3Data pos,
                                                       QuaternionData rot);
    void RemoveCharacter(const std::string& uid);
    std::shared_ptr<TrainedCharacterData> GetCharacter(const std::string& uid) const;
    /// Remembers where a creature is, whether it was made during play or placed in the scene.
    void SetCharacterPosition(const std::string& uid, const std::string& in_scene, Vector3Data pos,
                              QuaternionData rot);

    std::shared_ptr<SpawnedData> AddSpawnedObject(std::string id, std::string in_scene,
                                                  Vector3Data pos, QuaternionData rot, float scale);
    void RemoveSpawnedObject(const std::string& uid);
    std::shared_ptr<SpawnedData> GetSpawnedObject(const std::string& uid) const;

    void AddWorldRegrowth(const std::string& uid, std::shared_ptr<RegrowthData> data);
    void RemoveWorldRegrowth(const std::string& uid);
    std::shared_ptr<RegrowthData> GetWorldRegrowth(const std::string& uid) const;
    bool HasWorldRegrowth(const std::string& uid) const;

    /// The record carries its own delay; `delay` has no effect.
    void AddSpawnDelay(const std::string& id, float delay,
                       std::shared_ptr<SpawnDelayData> spawnDelayData);
    void RemoveSpawnDelay(const std::string& id);
    std::shared_ptr<SpawnDelayData> GetSpawnDelayData(const std::string& id) const;

    // Objects that were placed in a scene.
    /// Replaces a record of another scene. Null for an empty uid.
    std::shared_ptr<SceneObjectData> GetOrCreateSceneObject(const std::string& uid,
                                                            const std::string& in_scene);
    std::shared_ptr<SceneObjectData> GetSceneObject(const std::string& uid) const;
    void RemoveObject(const std::string& uid);
    void ClearRemovedObject(const std::string& uid);
    bool IsObjectRemoved(const std::string& uid) const;
    void OverrideObjectRemoved(const std::string& uid, int val);

    // Custom values. A setter ignores the empty key; a missing value reads as zero or empty.
    void SetCustomInt(const std::string& unique_id, int val);
    void SetCustomFloat(const std::string& unique_id, float val);
    void SetCustomString(const std::string& unique_id, std::string val);
    int GetCustomInt(const std::string& unique_id) const;
    float GetCustomFloat(const std::string& unique_id) const;
    std::string GetCustomString(const std::string& unique_id) const;
    bool HasCustomInt(const std::string& unique_id) const;
    bool HasCustomFloat(const std::string& unique_id) const;
    bool HasCustomString(const std::string& unique_id) const;
    void RemoveCustomInt(const std::string& unique_id);
    void RemoveCustomFloat(const std::string& unique_id);
    void RemoveCustomString(const std::string& unique_id);
    void RemoveAllCustom(const std::string& unique_id);
    void OverrideCustomInt(const std::string& uid, int value);
    void OverrideCustomFloat(const std::string& uid, float value);
    void OverrideCustomString(const std::string& uid, std::string value);

    // Inventories.
    static std::string GetPlayerUID(int player_id);
    static std::string GetPlayerEquipUID(int player_id);
    /// Made with that type when missing. Null for an empty uid.
    std::shared_ptr<InventoryData> GetInventory(InventoryType type,
                                                const std::string& inventory_uid);
    /// The player's equipment for that type, and the main inventory for every other.
    std::shared_ptr<InventoryData> GetInventory(InventoryType type, int player_id);
    std::shared_ptr<InventoryData> GetInventory(const std::string& inventory_uid) const;
    bool HasInventory(const std::string& inventory_uid) const;
    bool HasInventory(int player_id) const;
    bool HasEquipInventory(int player_id) const;
    void OverrideInventory(const std::string& inventory_uid, std::shared_ptr<InventoryData> data);
    /// Does nothing when it would put a bag into a bag.
    static void SwapInventoryItems(InventoryData& inventory1, int slot1, InventoryData& inventory2,
                                   int slot2);
    /// Moves the first stack onto the second when both are of one item, however large the sum.
    static void CombineInventoryItems(InventoryData& inventory1, int slot1,
                                      InventoryData& inventory2, int slot2);

    // Players.
    /// Made when missing.
    std::shared_ptr<PlayerCharacterData> GetPlayerCharacter(int player_id);
    void AddPlayerCharacter(std::shared_ptr<PlayerCharacterData> data);
    void OverridePlayer(int player_id, std::shared_ptr<PlayerCharacterData> data);
    bool HasPlayerID(int playerId) const;
    /// The world knows this user, or has room for another.
    bool HasPlayerID(const std::string& username, int max_players) const;
    /// The user's id; for a newcomer the lowest free one, with a new record; -1 when all are taken.
    int FindPlayerID(const std::string& username, int max_players);

    /// Takes the players, the clock and the maps that `config` names (the inventories without one)
    /// from the cloud's copy. The records are then shared with it. It needs no runtime.
    void MergeFrom(const SaveData* other_data, const CloudSaveConfig* config);
    void OverridePlayerCharacters(const SaveData* other);
    void OverrideInventories(const SaveData* other);
    void OverrideDroppedItems(const SaveData* other);
    void OverrideBuiltConstructions(const SaveData* other);
    void OverrideSowedPlants(const SaveData* other);
    void OverrideTrainedCharacters(const SaveData* other);
    void OverrideSceneObjects(const SaveData* other);
    void OverrideSpawnedObjects(const SaveData* other);
    void OverrideWorldRegrowth(const SaveData* other);

    /// Run on whatever came from a file or a peer: afterwards no map holds a null record,
    /// and no place, time or amount is beyond what the game can compute with.
    void FixData();
    void Describe(engine::Fields& fields);
    void NetworkSerialize(engine::BufferSerializer& wire);
};

}  // namespace Thistlewake
