#pragma once

// What the game loop does to the records of the loaded world as time passes. Every peer keeps its
// own copy up; only the server's creates objects.
namespace Thistlewake {

class SaveData;

/// Spoils food, wears out equipment and constructions, ends timed bonuses and lets things regrow.
void UpdateDurability(SaveData& world, float game_hours);

/// Counts the pending respawns down, and makes those of this scene that are due.
void UpdateSpawnDelayed(SaveData& world, float seconds);

/// Makes again what was built, tamed, sown, spawned or dropped in this scene. For the server.
void SpawnObjects(const SaveData& world);

}  // namespace Thistlewake
