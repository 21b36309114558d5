#pragma once

#include <span>

#include "engine/scene/component.h"

namespace Thistlewake::WorldGen {

class BiomeData;
class BiomeZone;

/// A hand-built place within a generated world. Whatever the seed, it stands on its own biome with
/// nothing scattered over it, and has water next door. It draws no random number.
class StartingCamp : public engine::Component {
public:
    float radius = 10;
    /// Every zone that the camp touches becomes `land`, and the nearest other one `water`.
    const BiomeData* land = nullptr;
    const BiomeData* water = nullptr;

    void Describe(engine::Fields& fields) override;

    void ClaimZones(std::span<const engine::Ref<BiomeZone>> zones) const;
};

}  // namespace Thistlewake::WorldGen
