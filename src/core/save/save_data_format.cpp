/*
 * Lists the fields of a world by name, packs them for the network, and repairs values that the
 * game could not work with. Worlds that arrive from a file or from a peer both end in FixData, so
 * later code can count on its guarantees. A new field has to be considered in each of the three
 * places.
 */
#include "core/save/sane_numbers.h"
#include "core/save/save_data.h"
#include "engine/assets/fields.h"
#include "net/dictionary_encoding.h"

namespace Thistlewake {
namespace {

// The day runs from 0 up to, but not including, this hour.
constexpr float kHoursPerDay = 24;

/// What a player has built or left is kept, if only at the origin.
template <class Record>
void FixRecords(RecordMap<Record>& records) {
    // Has to come first, since the loop dereferences each entry.
    DropEmptyEntries(records);
    for (const auto& [uid, stored] : records) {
        Record& record = *stored;
        MakeSane(record.pos);
        // Each check is compiled only for records that have such a member, so one template serves
        // all the maps. The fallback here is the rotation that turns nothing.
        if constexpr (requires { record.rot; }) MakeSane(record.rot, {0, 0, 0, 1});
        if constexpr (requires { record.durability; }) MakeSane(record.durability, 1.f);
        if constexpr (requires { record.time; }) MakeSane(record.time);
        if constexpr (requires { record.probability; }) MakeSane(record.probability, 1.f);
        if constexpr (requires { record.delayTime; }) MakeSane(record.delayTime);
        if constexpr (requires { record.scale; }) {
            // A factor has a tighter limit than a position. Its fallback of 1 leaves the size
            // unchanged.
            if (!IsSane(record.scale, kLargestFactor)) record.scale = 1;
        }
    }
}

}  // namespace

void SaveData::Describe(engine::Fields& fields) {
    // The quoted name stands apart from the member, so a member can be renamed while its string
    // stays the same.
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
    // The same calls write and read, so their order is the format: both peers must run the same
    // sequence, and a field moved or added on one side shifts everything after it.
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
    // Only the reader repairs, because its values come from a peer. The writer's own world is left
    // as it is.
    if (wire.IsReader()) FixData();
}

void SaveData::FixData() {
    // Both maps are cleared of empty entries before the loops below call into their records.
    DropEmptyEntries(player_characters);
    DropEmptyEntries(inventories);
    FixRecords(dropped_items);
    FixRecords(built_constructions);
    FixRecords(sowed_plants);
    FixRecords(trained_characters);
    FixRecords(spawned_objects);
    FixRecords(scene_objects);
    FixRecords(world_regrowth);
    FixRecords(spawn_delays);
    for (const auto& [id, player] : player_characters) player->FixData();
    for (const auto& [uid, inventory] : inventories) inventory->FixData();
    for (const auto& [key, value] : unique_floats) {
        if (!IsSane(value)) unique_floats.Remove(key);
    }
    // Written as a negated range so that NaN, which fails every comparison, is caught as well.
    // 23.5 stays, while 24, -1 and NaN become 0.
    if (!(day_time >= 0 && day_time < kHoursPerDay)) day_time = 0;
    MakeSane(play_time, 1.f);  // not 0, which would make it a new world again
}

}  // namespace Thistlewake
