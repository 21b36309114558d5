#include "core/save/save_data.h"
#include "engine/assets/fields.h"
#include "net/dictionary_encoding.h"

namespace Thistlewake {

void SaveData::Describe(engine::Fields& fields) {
    fields("filename", filename);
    fields("version", version);
    fields("versionCode", versionCode);
    fields("last_save", last_save);
    fields("valid", valid);
    fields("world_seed", world_seed);
    fields("scene", scene);
    fields("entry", entry);
    fields("day", day);
    fields("day_time", day_time);
    fields("play_time", play_time);
    fields("new_day", new_day);
    fields("player_characters", player_characters);
    fields("inventories", inventories);
    fields("unique_ids", unique_ids);
    fields("unique_floats", unique_floats);
    fields("unique_strings", unique_strings);
    fields("removed_objects", removed_objects);
    fields("dropped_items", dropped_items);
    fields("built_constructions", built_constructions);
    fields("sowed_plants", sowed_plants);
    fields("trained_characters", trained_characters);
    fields("spawned_objects", spawned_objects);
    fields("scene_objects", scene_objects);
    fields("world_regrowth", world_regrowth);
    fields("spawn_delays", spawn_delays);
}

void SaveData::NetworkSerialize(engine::BufferSerializer& wire) {
    using namespace Tarnwire::NetworkTool;
    wire(filename, version, versionCode, last_save.bits, world_seed, scene, entry);
    wire(day, day_time, play_time, valid);
    SerializeDictionaryNetObject(wire, player_characters);
    SerializeDictionaryNetObject(wire, inventories);
    SerializeDictionary(wire, unique_ids);
    SerializeDictionary(wire, unique_floats);
    SerializeDictionary(wire, unique_strings);
    SerializeDictionary(wire, removed_objects);
    SerializeDictionaryObject(wire, dropped_items);
    SerializeDictionaryObject(wire, built_constructions);
    SerializeDictionaryObject(wire, sowed_plants);
    SerializeDictionaryObject(wire, trained_characters);
    SerializeDictionaryObject(wire, spawned_objects);
    SerializeDictionaryObject(wire, scene_objects);
    SerializeDictionaryObject(wire, world_regrowth);
    SerializeDictionaryObject(wire, spawn_delays);
    if (wire.IsReader()) FixData();
}

void SaveData::FixData() {
    DropEmptyEntries(player_characters);
    DropEmptyEntries(inventories);
    DropEmptyEntries(dropped_items);
    DropEmptyEntries(built_constructions);
    DropEmptyEntries(sowed_plants);
    DropEmptyEntries(trained_characters);
    DropEmptyEntries(spawned_objects);
    DropEmptyEntries(scene_objects);
    DropEmptyEntries(world_regrowth);
    DropEmptyEntries(spawn_delays);
    for (const auto& [id, player] : player_characters) player->FixData();
    for (const auto& [uid, inventory] : inventories) inventory->FixData();
}

}  // namespace Thistlewake
