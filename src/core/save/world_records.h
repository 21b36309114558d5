#pragma once

#include <string>
#include <string_view>

#include "core/save/vector_data.h"

// What a save remembers of the objects in the world. The field names are the file format.
namespace Thistlewake {

/// An item lying in the world.
struct DroppedItemData {
    static constexpr std::string_view kTypeName = "Thistlewake.DroppedItemData";

    std::string uid;
    std::string item_id;
    std::string scene;
    Vector3Data pos;
    int quantity = 0;
    float durability = 0;

    void Describe(engine::Fields& fields);
};

/// A construction that a player built.
struct BuiltConstructionData {
    static constexpr std::string_view kTypeName = "Thistlewake.BuiltConstructionData";

    std::string uid;
    std::string construction_id;
    std::string scene;
    Vector3Data pos;
    QuaternionData rot;
    float durability = 0;

    void Describe(engine::Fields& fields);
};

/// A plant that a player sowed.
struct SowedPlantData {
    static constexpr std::string_view kTypeName = "Thistlewake.SowedPlantData";

    std::string uid;
    std::string plant_id;
    std::string scene;
    Vector3Data pos;
    QuaternionData rot;
    int growth_stage = 0;

    void Describe(engine::Fields& fields);
};

/// A creature made or tamed during play.
struct TrainedCharacterData {
    static constexpr std::string_view kTypeName = "Thistlewake.TrainedCharacterData";

    std::string uid;
    std::string character_id;
    std::string scene;
    Vector3Data pos;
    QuaternionData rot;

    void Describe(engine::Fields& fields);
};

/// An object made from spawn data.
struct SpawnedData {
    static constexpr std::string_view kTypeName = "Thistlewake.SpawnedData";

    std::string id;  ///< of the spawn data
    std::string uid;
    std::string scene;
    Vector3Data pos;
    QuaternionData rot;
    float scale = 0;

    void Describe(engine::Fields& fields);
};

/// Where an object that was placed in a scene has moved to.
struct SceneObjectData {
    static constexpr std::string_view kTypeName = "Thistlewake.SceneObjectData";

    std::string uid;
    std::string scene;
    Vector3Data pos;
    QuaternionData rot;

    void Describe(engine::Fields& fields);
};

/// An object waiting to grow back.
struct RegrowthData {
    static constexpr std::string_view kTypeName = "Thistlewake.RegrowthData";

    std::string data_id;
    std::string uid;
    std::string scene;
    Vector3Data pos;
    QuaternionData rot;
    int layer = 0;  ///< the mask of the ground it may grow on
    float scale = 0;
    float time = 0;  ///< game hours left
    float probability = 0;

    void Describe(engine::Fields& fields);
};

/// A destroyed object waiting to respawn.
struct SpawnDelayData {
    static constexpr std::string_view kTypeName = "SpawnDelayData";

    std::string id;  ///< the uid of the object
    std::string spawnDataId;
    std::string scene;
    Vector3Data pos;
    QuaternionData rot;
    float delayTime = 0;  ///< real seconds left

    void Describe(engine::Fields& fields);
};

}  // namespace Thistlewake
