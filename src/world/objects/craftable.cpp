/*
 * Looks up a craftable's sibling components once, at creation, and answers searches and counts
 * from the list of live craftables that each one joins then. Creation from data goes the other
 * way: it picks the factory that fits the kind of data and returns the scene object of what was
 * made.
 */
#include "world/objects/craftable.h"

#include "core/save/save_data.h"
#include "world/building/buildable.h"
#include "world/building/construction.h"
#include "world/creatures/character.h"
#include "world/farming/plant.h"
#include "world/objects/destructible.h"
#include "world/objects/item.h"
#include "world/objects/selectable.h"
#include "world/objects/uid_of.h"

namespace Thistlewake {
namespace {

// A missing sibling counts in its favour: without a Destructible it cannot be dead, and without a
// Buildable it cannot be a preview.
bool IsStanding(const Craftable& craftable) {
    const Destructible* destruct = craftable.GetDestructible();
    const Buildable* buildable = craftable.GetBuildable();
    return !(destruct && destruct->IsDead()) && !(buildable && buildable->IsBuilding());
}

// The first kind that the data answers to wins, and whatever is none of the first three is handed
// on as a character. The plant gets stage -1, which is no real stage, whereas a plant dropped as
// loot starts at 0.
Craftable* CreateOfKind(const CraftData& data, engine::Vec3 pos) {
    if (const ItemData* item = data.GetItem()) return Item::Create(item, pos, 1);
    if (const ConstructionData* built = data.GetConstruction()) {
        return Construction::Create(built, pos);
    }
    if (const PlantData* plant = data.GetPlant()) return Plant::Create(plant, pos, -1);
    return Character::Create(data.GetCharacter(), pos);
}

}  // namespace

void Craftable::OnCreate() {
    SObject::OnCreate();
    engine::Live<Craftable>().Add(*this);
    cselect = Find<Selectable>();
    cdestruct = Find<Destructible>();
    cbuildable = Find<Buildable>();
    unique_id = Find<UniqueID>();
}

Selectable* Craftable::GetSelectable() const {
    return cselect;
}

Destructible* Craftable::GetDestructible() const {
    return cdestruct;
}

Buildable* Craftable::GetBuildable() const {
    return cbuildable;
}

const std::string& Craftable::GetUID() const {
    return UidOf(unique_id);
}

bool Craftable::HasGroup(const GroupData* group) const {
    // Either source is enough, so an object without data can still belong to a group through its
    // Selectable.
    return (GetData() && GetData()->HasGroup(group)) || (cselect && cselect->HasGroup(group));
}

bool Craftable::WasRemoved() const {
    return unique_id && !unique_id->WasCreated() && SaveData::Get()->IsObjectRemoved(GetUID());
}

const engine::LiveList<Craftable>& Craftable::GetAll() {
    return engine::Live<Craftable>();
}

Craftable* Craftable::GetNearest(engine::Vec3 pos, float range) {
    return GetAll().Nearest(pos, range);
}

int Craftable::CountSceneObjects(const CraftData* data, engine::Vec3 pos, float range) {
    // Without this test, a null `data` would match craftables that have no data of their own.
    if (!data) return 0;
    return GetAll().CountInRange(pos, range, [&](const Craftable& craftable) {
        return craftable.GetData() == data && IsStanding(craftable);
    });
}

int Craftable::CountObjectInRadius(const CraftData* data, engine::Vec3 pos, float radius) {
    return CountSceneObjects(data, pos, radius);
}

std::vector<engine::SceneObject*> Craftable::GetAllObjectsOf(const CraftData* data) {
    std::vector<engine::SceneObject*> objects;
    for (const Craftable& craftable : GetAll()) {
        // Unlike CountSceneObjects(), this keeps previews and the dead, so the two can differ in
        // number.
        if (data && craftable.GetData() == data) objects.push_back(&craftable.Object());
    }
    return objects;
}

engine::SceneObject* Craftable::Create(const CraftData* data, engine::Vec3 pos) {
    // Null data, a machine that is not the host and a factory that made nothing all end in null.
    const Craftable* made = data && IsHost() ? CreateOfKind(*data, pos) : nullptr;
    return made ? &made->Object() : nullptr;
}

}  // namespace Thistlewake
