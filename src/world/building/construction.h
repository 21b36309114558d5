#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data/construction_data.h"
#include "world/objects/craftable.h"

namespace Thistlewake {

struct BuiltConstructionData;

/// Something built. It enters the save when its build finishes, and leaves it when destroyed.
class Construction : public Craftable {
public:
    const ConstructionData* data = nullptr;

    void Describe(engine::Fields& fields) override;

    const ConstructionData* GetData() const override { return data; }
    /// None for one that was placed in the scene.
    std::shared_ptr<BuiltConstructionData> GetSData() const;

    void Kill();
    bool IsDead() const;
    /// Standing: neither a preview nor destroyed.
    bool IsBuilt() const;

    /// A copy for a preview: neither recorded nor spawned.
    static Construction* CreateBuildMode(const ConstructionData* data, engine::Vec3 pos);
    /// Builds one at once. None on a client.
    static Construction* Create(const ConstructionData* data, engine::Vec3 pos,
                                std::optional<engine::Quat> rot = {});
    /// Makes the construction of a saved record again; none unless the record is of this scene.
    static Construction* Spawn(const std::string& uid, engine::SceneObject* parent = nullptr);

    // These three include previews.
    static const engine::LiveList<Construction>& GetAll();
    static std::vector<Construction*> GetAllOf(const ConstructionData* data);
    static Construction* GetByUID(const std::string& uid);

    static Construction* GetNearest(engine::Vec3 pos, float range = 999);
    static int CountInRange(engine::Vec3 pos, float range);
    static int CountInRange(const ConstructionData* data, engine::Vec3 pos, float range);

private:
    void OnCreate() override;
    void OnReady() override;
    void OnBuild();
    void OnDeath();
};

}  // namespace Thistlewake
