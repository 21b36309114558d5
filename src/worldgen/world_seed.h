#pragma once

#include <cstdint>

#include "engine/assets/enum_info.h"
#include "engine/base/random.h"

namespace Thistlewake::WorldGen {

/// A `Runtime` generator works as its scene begins; an `Editor` one only when it is called.
enum class WorldGeneratorMode { Editor = 0, Runtime = 10 };
ENGINE_ENUM(WorldGeneratorMode, Editor, Runtime)

/// Any int but the largest, from the shared generator.
int DrawSeed();
/// Never 0, which in a save means that there is no world yet.
int DrawWorldSeed();
/// The loaded save's seed, which is drawn and stored now if it has none. Every peer builds its own
/// world from this number, so it has to be settled before the save travels.
int SettleWorldSeed();
/// Into the loaded save, if there is one.
void StoreWorldSeed(int seed);

/// Wraps round.
constexpr int AddSeeds(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

/// Seeds the shared generator while it lives. Then the old stream goes on: otherwise every load
/// would draw the same "random" uids again, and new records would replace saved ones.
class SeedScope {
public:
    explicit SeedScope(int seed);
    ~SeedScope();
    SeedScope(const SeedScope&) = delete;
    SeedScope& operator=(const SeedScope&) = delete;

private:
    engine::Random interrupted;
};

/// Pauses the game's scripts while it lives.
class ScriptPause {
public:
    ScriptPause();
    ~ScriptPause();
    ScriptPause(const ScriptPause&) = delete;
    ScriptPause& operator=(const ScriptPause&) = delete;
};

}  // namespace Thistlewake::WorldGen
