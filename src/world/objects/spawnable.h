#pragma once

#include <string>
#include <vector>

#include "core/data/spawn_data.h"
#include "world/objects/s_object.h"

namespace Thistlewake {

class UniqueID;

/// An object that the game can place and remember, but no player can craft: a tree, a rock.
class Spawnable : public SObject {
public:
    const SpawnData* data = nullptr;

    void Describe(engine::Fields& fields) override;

    const SpawnData* GetData() const override { return data; }
    const std::string& GetUID() const;

    static const engine::LiveList<Spawnable>& GetAll();
    static Spawnable* GetByUID(const std::string& uid);
    static std::vector<Spawnable*> GetAllOf(const SpawnData* data);
    static int CountInRange(const SpawnData* data, engine::Vec3 pos, float range);

    /// Makes one and records it in the save. None on a client.
    static engine::SceneObject* Create(const SpawnData* data, engine::Vec3 pos, engine::Quat rot,
                                       float scale);
    /// Turned to face the default camera.
    static engine::SceneObject* Create(const SpawnData* data, engine::Vec3 pos);
    /// Makes the object of a saved record again; none unless the record is of this scene.
    static engine::SceneObject* Spawn(const std::string& uid,
                                      engine::SceneObject* parent = nullptr);

private:
    void OnCreate() override;

    engine::Ref<UniqueID> unique_id;
};

}  // namespace Thistlewake
