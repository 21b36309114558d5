#pragma once

#include <string>
#include <vector>

#include "core/data/craft_data.h"
#include "world/objects/s_object.h"

namespace Thistlewake {

class Buildable;
class Destructible;
class Selectable;
class UniqueID;

/// What a player can craft or come by: an item, a construction, a plant or a creature.
class Craftable : public SObject {
public:
    const CraftData* GetData() const override = 0;

    // The siblings; each may be none.
    Selectable* GetSelectable() const;
    Destructible* GetDestructible() const;
    Buildable* GetBuildable() const;

    /// Empty without a `UniqueID`.
    const std::string& GetUID() const;
    bool HasUID() const { return !GetUID().empty(); }
    /// Its data or its `Selectable` has the group.
    bool HasGroup(const GroupData* group) const;

    static const engine::LiveList<Craftable>& GetAll();
    static Craftable* GetNearest(engine::Vec3 pos, float range = 999);
    /// Neither previews nor the dead count.
    static int CountSceneObjects(const CraftData* data, engine::Vec3 pos = {},
                                 float range = kAnywhere);
    static int CountObjectInRadius(const CraftData* data, engine::Vec3 pos, float radius);
    static std::vector<engine::SceneObject*> GetAllObjectsOf(const CraftData* data);
    /// None on a client.
    static engine::SceneObject* Create(const CraftData* data, engine::Vec3 pos);

protected:
    void OnCreate() override;
    /// Placed in the scene, and marked as removed in the save.
    bool WasRemoved() const;

    engine::Ref<UniqueID> unique_id;

private:
    engine::Ref<Selectable> cselect;
    engine::Ref<Destructible> cdestruct;
    engine::Ref<Buildable> cbuildable;
};

}  // namespace Thistlewake
