#pragma once

#include <memory>
#include <string>

#include "engine/physics/collider.h"
#include "engine/scene/component.h"

namespace Thistlewake {

class IdData;
struct RegrowthData;

enum class RegrowthType { OnDeath = 0, OnCreate = 10 };
ENGINE_ENUM(RegrowthType, OnDeath, OnCreate)

/// Plans, in the save, for another object like this one to grow nearby after some game hours.
class Regrowth : public engine::Component {
public:
    RegrowthType type = RegrowthType::OnDeath;
    const IdData* spawn_data = nullptr;  ///< None: the object's own data.
    float range = 10;
    int max = 5;  ///< Nothing is planned with this many within range, this one included.
    float probability = 0.5f;
    float duration = 48;  ///< Game hours.
    engine::LayerMask valid_floor = engine::LayerMask::Of(9);
    bool random_rotation = false;
    bool random_scale = false;

    void Describe(engine::Fields& fields) override;

    void CreateRegrowth();
    /// The first valid one of ten spots within range, or else the last.
    engine::Vec3 FindPosition() const;
    float FindYPosition(engine::Vec3 pos) const;
    bool IsPositionValid(engine::Vec3 pos) const;

    static std::shared_ptr<RegrowthData> CreateRegrowthData(
        const std::string& uid, const std::string& id, const std::string& scene, engine::Vec3 pos,
        engine::Quat rot, engine::LayerMask layer, float scale, float duration, float probability);
    /// Rolls the chance of a regrowth that is due, and makes its object. None on a client.
    static engine::SceneObject* SpawnRegrowth(const RegrowthData* data);

private:
    void OnCreate() override;
    void OnBegin() override;
};

/// Marks a scene's manager object; the game loop does the work.
class WorldRegrowth : public engine::Component {};

}  // namespace Thistlewake
