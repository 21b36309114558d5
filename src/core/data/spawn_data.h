#pragma once

#include <string_view>
#include <vector>

#include "core/data/s_data.h"

namespace engine {
class ObjectTemplate;
}  // namespace engine

namespace Thistlewake {

/// A world object that the game can make, and remember in the save, but a player cannot craft.
class SpawnData : public IdData {
public:
    const engine::ObjectTemplate* prefab = nullptr;

    void Describe(engine::Fields& fields) override;

    static void Load(std::string_view folder);
    static const SpawnData* Get(std::string_view id);
    static const std::vector<const SpawnData*>& GetAll();
};

struct SpawnDataRef : DataRef {
    SpawnDataRef(const SpawnData* data = nullptr) : DataRef(data) {}

    const SpawnData* Get() const { return SpawnData::Get(id); }
};

}  // namespace Thistlewake
