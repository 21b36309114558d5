/*
 * Takes a world's seed from the loaded save or draws a new one, and ties reseeding the shared
 * generator and pausing scripts to the lifetime of an object.
 */
#include "worldgen/world_seed.h"

#include <climits>

#include "core/save/save_data.h"
#include "core/the_game.h"

namespace Thistlewake::WorldGen {

int DrawSeed() {
    return engine::Rng().Range(INT_MIN, INT_MAX);
}

int DrawWorldSeed() {
    int seed = 0;
    while (seed == 0) seed = DrawSeed();
    return seed;
}

int SettleWorldSeed() {
    const SaveData* save = SaveData::Get();
    const int seed = save && save->IsWorldGenerated() ? save->world_seed : DrawWorldSeed();
    StoreWorldSeed(seed);
    return seed;
}

void StoreWorldSeed(int seed) {
    if (SaveData* save = SaveData::Get()) save->world_seed = seed;
}

// The copy is taken in the initialiser list, before the body reseeds; taken later, it would hold
// the new stream instead.
SeedScope::SeedScope(int seed) : interrupted(engine::Rng()) {
    engine::Rng().Seed(static_cast<std::uint32_t>(seed));
}

SeedScope::~SeedScope() {
    engine::Rng() = interrupted;
}

ScriptPause::ScriptPause() {
    if (TheGame* game = TheGame::Get()) game->PauseScripts();
}

ScriptPause::~ScriptPause() {
    if (TheGame* game = TheGame::Get()) game->UnpauseScripts();
}

}  // namespace Thistlewake::WorldGen
