/*
 * Applies the passing of time to the loaded world's records, and puts saved objects back into a
 * scene that has just started. TheGame calls the decay with a frame's worth of game hours or with
 * a whole skipped span, and the respawn step with seconds. Most steps make one pass that both
 * counts a record down and picks out those that have run out, then a second that acts on them.
 * Time runs for records of every scene, but an effect that needs a scene waits until that scene is
 * the current one.
 */
#include "core/world_upkeep.h"

#include <ranges>
#include <string>
#include <vector>

#include "core/data/construction_data.h"
#include "core/data/item_data.h"
#include "core/data/spawn_data.h"
#include "core/save/save_data.h"
#include "core/scene/scene_nav.h"
#include "engine/scene/scene.h"
#include "world/building/construction.h"
#include "world/creatures/character.h"
#include "world/farming/plant.h"
#include "world/objects/item.h"
#include "world/objects/regrowth.h"
#include "world/objects/spawnable.h"

namespace Thistlewake {
namespace {

/// The keys of the records for which `test` holds. Acting on a record may add others to its map,
/// so each step below collects first and acts afterwards.
template <class Record, class Key, class Test>
std::vector<Key> KeysWhere(const RecordMap<Record, Key>& records, Test test) {
    // The map is const, but the records it points to are not, so a test may change them. Each
    // record is tested once per call, which lets a test subtract the elapsed time without counting
    // it twice.
    std::vector<Key> keys;
    for (const auto& [key, record] : records) {
        if (test(*record)) keys.push_back(key);
    }
    return keys;
}

template <class Record>
std::vector<std::string> Keys(const RecordMap<Record>& records) {
    return KeysWhere(records, [](const Record&) { return true; });
}

void SpoilDroppedItems(SaveData& world, float game_hours) {
    const auto spoiled = KeysWhere(world.dropped_items, [&](DroppedItemData& dropped) {
        const ItemData* data = ItemData::Get(dropped.item_id);
        if (!data) return false;
        // Only spoilage wears an item down with time here. Items of other types that have
        // durability are still collected below once theirs is at zero or less.
        if (data->durability_type == DurabilityType::Spoilage) dropped.durability -= game_hours;
        return data->HasDurability() && dropped.durability <= 0;
    });
    for (const std::string& uid : spoiled) {
        // An item with no object at present is passed over. Its record stays at or below zero, so
        // it is collected again on later calls until the object exists.
        if (Item* item = Item::GetByUID(uid)) item->SpoilItem();
    }
}

void WearConstructions(SaveData& world, float game_hours) {
    const auto ruined = KeysWhere(world.built_constructions, [&](BuiltConstructionData& built) {
        const ConstructionData* data = ConstructionData::Get(built.construction_id);
        // Without its data a construction's type is unknown, so it neither wears nor falls.
        if (!data) return false;
        if (data->durability_type == DurabilityType::UsageTime ||
            data->durability_type == DurabilityType::Spoilage) {
            built.durability -= game_hours;
        }
        return data->HasDurability() && built.durability <= 0;
    });
    for (const std::string& uid : ruined) {
        if (Construction* construction = Construction::GetByUID(uid)) construction->Kill();
    }
}

void ExpireBonuses(PlayerCharacterData& player, float game_hours) {
    const auto expired = KeysWhere(player.timed_bonus_effects, [&](TimedBonusData& bonus) {
        bonus.time -= game_hours;
        return bonus.time <= 0;
    });
    for (const BonusType type : expired) player.RemoveTimedBonus(type);
}

void Regrow(SaveData& world, float game_hours) {
    const auto grown = KeysWhere(world.world_regrowth, [&](RegrowthData& regrowth) {
        // The time goes on falling in other scenes and may drop below zero. With 5 hours left and
        // 8 spent elsewhere it stands at -3, and the regrowth happens on the first update back in
        // its own scene.
        regrowth.time -= game_hours;
        return regrowth.time <= 0 && regrowth.scene == SceneNav::GetCurrentScene();
    });
    for (const std::string& uid : grown) {
        // The record is passed as a raw pointer, so it is removed only after the spawn has used
        // it.
        Regrowth::SpawnRegrowth(world.GetWorldRegrowth(uid).get());
        world.RemoveWorldRegrowth(uid);
    }
}

}  // namespace

void UpdateDurability(SaveData& world, float game_hours) {
    SpoilDroppedItems(world, game_hours);
    for (const auto& [uid, inventory] : world.inventories) {
        inventory->UpdateAllDurability(game_hours);
    }
    WearConstructions(world, game_hours);
    for (const auto& [id, player] : world.player_characters) ExpireBonuses(*player, game_hours);
    Regrow(world, game_hours);
}

void UpdateSpawnDelayed(SaveData& world, float seconds) {
    const auto due = KeysWhere(world.spawn_delays, [&](SpawnDelayData& delay) {
        delay.delayTime -= seconds;
        return delay.delayTime <= 0 && delay.scene == SceneNav::GetCurrentScene();
    });
    // When several are due in the same call, they are created from the last key to the first.
    for (const std::string& id : due | std::views::reverse) {
        // `delay` keeps the record alive after its removal from the map, as its fields are still
        // read below.
        const auto delay = world.GetSpawnDelayData(id);
        world.RemoveSpawnDelay(id);
        // The record is already gone by now, so one whose spawn data can't be found is dropped
        // rather than tried again each frame.
        if (const SpawnData* data = SpawnData::Get(delay->spawnDataId)) {
            Spawnable::Create(data, delay->pos, delay->rot, 1);
        }
    }
}

void SpawnObjects(const SaveData& world) {
    engine::SceneObject* parent = &engine::NewObject("SaveFileSpawns");
    // Each loop walks a copied list of keys, so a spawn that adds records to the map can't
    // invalidate the iteration.
    for (const std::string& uid : Keys(world.built_constructions)) Construction::Spawn(uid, parent);
    for (const std::string& uid : Keys(world.trained_characters)) Character::Spawn(uid, parent);
    for (const std::string& uid : Keys(world.sowed_plants)) Plant::Spawn(uid, parent);
    for (const std::string& uid : Keys(world.spawned_objects)) Spawnable::Spawn(uid, parent);
    for (const std::string& uid : Keys(world.dropped_items)) Item::Spawn(uid, parent);
}

}  // namespace Thistlewake
